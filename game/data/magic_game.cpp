#include "game/data/magic_game.h"

dtMagicGame::dtMagicGame(const TString& path) : dtGame(path) {}

dtMagicGame::~dtMagicGame() = default;

void dtMagicGame::LoadTables() {
    GetGameTables().Load(*this);
    tablesLoaded_ = true;
}

TString dtMagicGame::Unplayable() const {
    if (!FileDamage().IsEmpty()) return Path() + " " + FileDamage();
    return GetGameTables().levelCount > 0 ? TString() : Path() + " defines no levels";
}

ReadOutcome dtMagicGame::LoadUserRecord(const TString& text) {
    userRecord_.reset();
    ReadOutcome outcome;
    userRecord_ = UserRecord::Parse(text, &outcome);
    newUser_ = !userRecord_;
    if (newUser_) ResetUserRecord();
    return outcome;
}

void dtMagicGame::ResetUserRecord() {
    userRecord_ = std::make_unique<UserRecord>();
    userRecord_->Init();
    newUser_ = true;
}
