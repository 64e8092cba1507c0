/*
 * Lists the store's players first and the run's held players after them, so a row at or past
 * GetUserCount indexes held_. Each lookup by id tries held_ before the store, because a held id is
 * negative and the store knows nothing of it.
 */
#include "game/data/player_list.h"

#include <algorithm>

int PlayerList::Count() { return store_.GetUserCount() + static_cast<int>(held_.size()); }

// A row past the held players gives the default Id, nobody. For example, with 3 stored and 1 held,
// row 5 is held index 2, which is out of range.
PlayerList::Id PlayerList::At(int row) {
    int stored = store_.GetUserCount();
    if (row < stored) return store_.PlayerAt(row);
    size_t held = static_cast<size_t>(row - stored);
    return held < held_.size() ? held_[held].id : Id{};
}

int PlayerList::IndexOf(Id player) {
    // A held player's row is the stored count plus its place in held_, taken from the pointer's
    // distance to the vector's start.
    if (const Held* held = FindHeld(player)) return store_.GetUserCount() + static_cast<int>(held - held_.data());
    return store_.IndexOf(player);
}

TString PlayerList::Name(Id player) {
    if (const Held* held = FindHeld(player)) return held->name;
    return store_.GetValue(TPrefsDB::kNameKey, TString(), player);
}

// A held player is renamed in memory only. Nobody, the null id, is neither held nor sent to the
// store.
void PlayerList::Rename(Id player, const TString& name) {
    if (Held* held = FindHeld(player))
        held->name = name;
    else if (player)
        store_.SetValue(TPrefsDB::kNameKey, name, player, true);
}

PlayerList::Id PlayerList::Hold(const TString& name) {
    // Ids count down: -1, -2 and so on. Each held player therefore gets an id no earlier one had,
    // even after a delete.
    held_.push_back({Id{--lastHeldId_}, name});
    return held_.back().id;
}

void PlayerList::Delete(int row) {
    int stored = store_.GetUserCount();
    if (row < stored) {
        store_.DeleteUser(row);
        return;
    }
    size_t held = static_cast<size_t>(row - stored);
    if (held < held_.size()) held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(held));
}

PlayerList::Held* PlayerList::FindHeld(Id player) {
    auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return held.id == player; });
    return found == held_.end() ? nullptr : &*found;
}
