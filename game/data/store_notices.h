// StoreNotices: what the player is still to be told about the profiles, each notice once. A notice
// about the installation's profiles or about a player's progress is kept in the store (key
// "notices" of the global table or of the player's: the labels joined by ',') until it is dropped,
// once the player has closed it, so that a run that ends before (closed at the start panel, killed
// while it shows) leaves it to the next start. A notice about this run alone (its saves are refused)
// is held in memory, once a run.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/tstring.h"
#include "engine/core/prefs/prefs_db.h"

class StoreNotices {
public:
    // Nobody as an owner names the installation's global table.
    using Owner = TPrefsDB::PlayerId;

    explicit StoreNotices(TPrefsDB& store) : store_(store) {}

    // Keeps the notice (a label of strings.xml) for owner until it is taken; commits when asked.
    void Keep(Owner owner, const char* label, bool commit);
    // Holds the notice for this run, unless it was held already.
    void HoldForRun(const char* label);
    // The next notice for the player: the installation's first, then the run's, then the player's;
    // empty when none is left. It stays next until it is dropped.
    TString Next(Owner player);
    // The notice has been told: the first list that holds it, in Next's order, no longer does.
    void Drop(Owner player, const TString& label);

private:
    // The owner's notices not yet dropped, read from the store the first time.
    std::vector<TString>& Kept(Owner owner);
    void Store(Owner owner, bool commit);
    // The notice dropped from the owner's, committed; false when the owner keeps no such notice.
    bool DropKept(Owner owner, const TString& label);

    TPrefsDB& store_;
    std::map<long long, std::vector<TString>> kept_;  // by owner id (0 the global table)
    std::vector<TString> run_;
    std::set<std::string> heldThisRun_;
};
