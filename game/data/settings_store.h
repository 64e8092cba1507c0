// SettingsStore: the integer settings of the players and of the installation (the store's global
// table), as the menus and scripts set them. Each setting made during a run is held in memory for
// the run beside the preferences store, so it holds even where the store refuses it (a read-only
// folder, a full disk, another user's file); the store keeps it for the next run where it can. A
// player that is gone (deleted by another game over the same folder) has no settings.
#pragma once

#include <map>
#include <utility>

#include "engine/core/base/tstring.h"
#include "engine/core/prefs/prefs_db.h"
#include "game/data/player_list.h"

class SettingsStore {
public:
    // Nobody as an owner names the installation's global table.
    using Owner = TPrefsDB::PlayerId;

    SettingsStore(TPrefsDB& store, PlayerList& players) : store_(store), players_(players) {}

    // The value set this run, else the stored one, else the fallback (always for a player that is
    // gone).
    int Get(Owner owner, const TString& key, int fallback);
    // Holds the value for the run and stores it. False when the store did not take it (held all the
    // same) or the player is gone (nothing held).
    bool Set(Owner owner, const TString& key, int value);
    // Holds the value for the run only (for a player the store does not have).
    void Hold(Owner owner, const TString& key, int value);

private:
    bool Exists(Owner owner);

    TPrefsDB& store_;
    PlayerList& players_;
    std::map<std::pair<long long, TString>, int> held_;  // by owner id (0 the global table) and key
};
