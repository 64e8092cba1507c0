/*
 * Keeps each owner's notice labels in a list read from the store on first use and cached. After
 * every change the whole list is written back, joined by commas. Next and Drop walk the same
 * order: the global table's notices, then the run's, then the player's.
 */
#include "game/data/store_notices.h"

#include <algorithm>

#include "game/data/value_lists.h"

namespace {

const char kNotices[] = "notices";

// Labels are joined with ',' and no trailing separator: {a, b} gives "a,b", and an empty list
// gives the empty text.
TString Join(const std::vector<TString>& labels) {
    TString joined;
    for (const TString& label : labels) {
        if (!joined.IsEmpty()) joined += ',';
        joined += label;
    }
    return joined;
}

TString FirstOf(const std::vector<TString>& notices) {
    return notices.empty() ? TString() : notices.front();
}

// False when the list does not hold the label.
bool Remove(std::vector<TString>& notices, const TString& label) {
    auto found = std::find(notices.begin(), notices.end(), label);
    if (found == notices.end()) return false;
    notices.erase(found);
    return true;
}

}  // namespace

std::vector<TString>& StoreNotices::Kept(Owner owner) {
    auto found = kept_.find(owner.value);
    if (found != kept_.end()) return found->second;
    // The entry is made before the store is read, so later calls reuse this cached list rather
    // than reading the store again.
    std::vector<TString>& notices = kept_[owner.value];
    TString stored = owner ? store_.GetValue(kNotices, TString(), owner)
                           : store_.GetValue(kNotices, TString(), TPrefsDB::kGlobalUser);
    SplitString(notices, stored, ',');
    return notices;
}

void StoreNotices::Store(Owner owner, bool commit) {
    TString joined = Join(Kept(owner));
    if (owner)
        store_.SetValue(kNotices, joined, owner, commit);
    else
        store_.SetValue(kNotices, joined, TPrefsDB::kGlobalUser, commit);
}

void StoreNotices::Keep(Owner owner, const char* label, bool commit) {
    std::vector<TString>& notices = Kept(owner);
    // A label already kept is not added twice, but the list is still written back and committed as
    // asked.
    if (std::find(notices.begin(), notices.end(), TString(label)) == notices.end()) notices.push_back(label);
    Store(owner, commit);
}

void StoreNotices::HoldForRun(const char* label) {
    // The set keeps every label ever held this run. A label held again after it was dropped is
    // therefore not shown twice.
    if (heldThisRun_.insert(label).second) run_.push_back(label);
}

TString StoreNotices::Next(Owner player) {
    TString notice = FirstOf(Kept(Owner{}));
    if (notice.IsEmpty()) notice = FirstOf(run_);
    if (notice.IsEmpty() && player) notice = FirstOf(Kept(player));
    return notice;
}

void StoreNotices::Drop(Owner player, const TString& label) {
    // Only the first list that holds the label loses it. The player's list is tried only when
    // neither the global list nor the run's held it.
    if (DropKept(Owner{}, label) || Remove(run_, label)) return;
    if (player) DropKept(player, label);
}

bool StoreNotices::DropKept(Owner owner, const TString& label) {
    if (!Remove(Kept(owner), label)) return false;
    Store(owner, true);
    return true;
}
