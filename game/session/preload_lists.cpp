/*
 * Stores one static list of preload callbacks, replaced whole, and calls each in order against the
 * given assets.
 */
#include "game/session/preload_lists.h"

#include <utility>

namespace {

std::vector<PreloadList>& PreloadListsSet() {
    static std::vector<PreloadList> lists;
    return lists;
}

}  // namespace

void SetPreloadLists(std::vector<PreloadList> lists) { PreloadListsSet() = std::move(lists); }

void FillPreloadLists(iGameAssets& assets) {
    for (PreloadList list : PreloadListsSet()) list(assets);
}
