// The screens' preload lists in the order the loading screen asks for them: the shop, the collapse
// game, the bazaar, the shop background, the tutorial panel, the tutorials (their pointers; the rest
// of what they show is the shop's, asked with it). Of the eight shops' backgrounds only the level's
// own is loaded: all eight (full-screen pictures, with the rest) do not fit the 256 MB of video memory
// of a small card, and a texture that does not fit breaks the display.
#include "game/app/preload_order.h"

#include "game/modes/bazaar/bazaar.h"
#include "game/modes/collapse/collapse_game.h"
#include "game/modes/tutorials/gui_wizard.h"
#include "game/modes/tutorials/tutorial.h"
#include "game/session/game_session.h"
#include "game/session/preload_lists.h"
#include "game/shop/background/shop_background.h"
#include "game/shop/screen/shop_game.h"

namespace {

void PreloadShopBackground(iGameAssets& assets) { PreloadLevelShopBackground(assets, GetLevelFlow().currentLevel); }

}  // namespace

void InstallPreloadOrder() {
    SetPreloadLists({&clsShopGame::PreloadAssets, &clsCollapseGame::PreloadCollapseGameAssets,
                     &clsBazaar::PreloadAssets, &PreloadShopBackground, &clsGuiWizard::PreloadAssets,
                     &clsTutorial::PreloadPointers});
}
