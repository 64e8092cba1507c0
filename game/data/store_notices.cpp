#include "game/data/store_notices.h"

#include <algorithm>

#include "game/data/value_lists.h"

namespace {

const char kNotices[] = "notices";
constexpr int kGlobals = -1;  // the global table's user in the store

TString Join(const std::vector<TString>& labels) {
    TString joined;
    for (const TString& label : labels) {
        if (!joined.IsEmpty()) joined += ',';
        joined += label;
    }
    return joined;
}

// The first notice of the list, taken off it; empty when the list is empty.
TString TakeFirst(std::vector<TString>& notices) {
    if (notices.empty()) return TString();
    TString first = notices.front();
    notices.erase(notices.begin());
    return first;
}

}  // namespace

std::vector<TString>& StoreNotices::Kept(Owner owner) {
    auto found = kept_.find(owner.value);
    if (found != kept_.end()) return found->second;
    std::vector<TString>& notices = kept_[owner.value];
    TString stored = owner ? store_.GetValue(kNotices, TString(), owner) : store_.GetValue(kNotices, TString(), kGlobals);
    SplitString(notices, stored, ',');
    return notices;
}

void StoreNotices::Store(Owner owner, bool commit) {
    TString joined = Join(Kept(owner));
    if (owner)
        store_.SetValue(kNotices, joined, owner, commit);
    else
        store_.SetValue(kNotices, joined, kGlobals, commit);
}

void StoreNotices::Keep(Owner owner, const char* label, bool commit) {
    std::vector<TString>& notices = Kept(owner);
    if (std::find(notices.begin(), notices.end(), TString(label)) == notices.end()) notices.push_back(label);
    Store(owner, commit);
}

void StoreNotices::HoldForRun(const char* label) {
    if (heldThisRun_.insert(label).second) run_.push_back(label);
}

TString StoreNotices::Take(Owner player) {
    TString notice = TakeKept(Owner{});
    if (!notice.IsEmpty()) return notice;
    if (!run_.empty()) return TakeFirst(run_);
    return player ? TakeKept(player) : TString();
}

TString StoreNotices::TakeKept(Owner owner) {
    TString notice = TakeFirst(Kept(owner));
    if (!notice.IsEmpty()) Store(owner, true);
    return notice;
}
