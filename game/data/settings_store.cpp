/*
 * Reads each setting from the run's held values before the store. Each write goes into both, keyed
 * by owner id and key.
 */
#include "game/data/settings_store.h"

// Nobody, the global table, always exists. A player exists only while the player list still has a
// row for it.
bool SettingsStore::Exists(Owner owner) { return !owner || players_.IndexOf(owner) >= 0; }

int SettingsStore::Get(Owner owner, const TString& key, int fallback) {
    if (!Exists(owner)) return fallback;
    auto held = held_.find({owner.value, key});
    if (held != held_.end()) return held->second;
    return owner ? store_.GetInt(key, fallback, owner) : store_.GetInt(key, fallback, TPrefsDB::kGlobalUser);
}

bool SettingsStore::Set(Owner owner, const TString& key, int value) {
    if (!Exists(owner)) return false;
    Hold(owner, key, value);
    return owner ? store_.SetInt(key, value, owner, true) : store_.SetInt(key, value, TPrefsDB::kGlobalUser, true);
}

void SettingsStore::Hold(Owner owner, const TString& key, int value) { held_[{owner.value, key}] = value; }
