// dtMagicGame: the game's definition data ("config.xml") and the current player's progress.
#pragma once

#include <memory>

#include "game/data/game_store.h"
#include "game/data/game_tables.h"
#include "game/data/saved_progress.h"

class dtMagicGame : public dtGame {
public:
    explicit dtMagicGame(const TString& path = "config.xml");
    ~dtMagicGame() override;

    // Copies the store into the process-wide GameTables.
    void LoadTables();
    bool AreTablesLoaded() const { return tablesLoaded_; }
    // Why the game cannot be played over the loaded tables, naming the file: its damage, that it
    // defines no levels ("config.xml defines no levels"), or a value it cannot play (out of range, or not a
    // whole number), with the value as written; empty when it can.
    TString Unplayable() const;

    // Takes the player's progress from its saved text, as much of it as can be read; a text of
    // which nothing can be read gives fresh progress and marks the player as new.
    ReadOutcome LoadUserRecord(const TString& text);
    // Fresh progress for a new player.
    void ResetUserRecord();

    bool IsNewUser() const { return newUser_; }
    // Cleared once the player's progress has been saved.
    void SetNewUser(bool isNew) { newUser_ = isNew; }
    // Null until a player's progress is loaded.
    UserRecord* GetUserRecord() const { return userRecord_.get(); }

private:
    bool newUser_ = false;
    std::unique_ptr<UserRecord> userRecord_;
    bool tablesLoaded_ = false;
};
