// PlayerList: the players as the menus list them: the rows of the preferences store, then the
// players made during the run that the store would not take (a read-only folder, a full disk), held
// for the run by name. A held player's id is below 0, which the store never gives, so the store
// reads nothing for it and takes nothing.
#pragma once

#include <vector>

#include "engine/core/base/tstring.h"
#include "engine/core/prefs/prefs_db.h"

class PlayerList {
public:
    using Id = TPrefsDB::PlayerId;

    explicit PlayerList(TPrefsDB& store) : store_(store) {}

    int Count();
    // The player of the row; nobody outside the rows.
    Id At(int row);
    // The row of the player; -1 for nobody and for a player that is gone.
    int IndexOf(Id player);
    TString Name(Id player);
    void Rename(Id player, const TString& name);
    // A new player held for the run, after the store's rows and the players held before it.
    Id Hold(const TString& name);
    // Removes the row; any row outside the list does nothing.
    void Delete(int row);

private:
    struct Held {
        Id id;
        TString name;
    };
    // The held player, or null.
    Held* FindHeld(Id player);

    TPrefsDB& store_;
    std::vector<Held> held_;
    long long lastHeldId_ = 0;
};
