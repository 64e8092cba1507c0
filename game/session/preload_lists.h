// The screens' preload lists: each adds the names its screen wants loaded before the next scene is
// built. The game's start-up sets them, in the order the loading screen asks for them; the screens
// above hand theirs down this way, so the loading screen needs to know none of them.
#pragma once

#include <vector>

class iGameAssets;

using PreloadList = void (*)(iGameAssets& assets);

// Replaces the lists (none before the first call).
void SetPreloadLists(std::vector<PreloadList> lists);
// Asks every list for its names, in the order they were set.
void FillPreloadLists(iGameAssets& assets);
