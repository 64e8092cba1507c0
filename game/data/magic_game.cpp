/*
 * Adds the game's tables and the player's progress to the definition store. LoadTables fills the
 * tables that Unplayable checks.
 */
#include "game/data/magic_game.h"

#include "game/data/level_ranges.h"

dtMagicGame::dtMagicGame(const TString& path) : dtGame(path) {}

dtMagicGame::~dtMagicGame() = default;

void dtMagicGame::LoadTables() {
    GetGameTables().Load(*this);
    tablesLoaded_ = true;
}

TString dtMagicGame::Unplayable() const {
    if (!FileDamage().IsEmpty()) return Path() + " " + FileDamage();
    int levelCount = GetGameTables().levelCount;
    if (levelCount == 0) return Path() + " defines no levels";
    TString unplayable = FindUnplayableValue(*this, GetGameTables());
    return unplayable.IsEmpty() ? TString() : Path() + " has " + unplayable;
}

ReadOutcome dtMagicGame::LoadUserRecord(const TString& text) {
    userRecord_.reset();
    ReadOutcome outcome;
    userRecord_ = UserRecord::Parse(text, &outcome);
    // A text that yields no record gets a fresh, initialized record and marks the player new. So
    // the record is set after every call.
    newUser_ = !userRecord_;
    if (newUser_) ResetUserRecord();
    return outcome;
}

void dtMagicGame::ResetUserRecord() {
    userRecord_ = std::make_unique<UserRecord>();
    userRecord_->Init();
    newUser_ = true;
}
