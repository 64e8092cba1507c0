// What a shop level loads before its screen is made. The loading screen loads the list from its end,
// so the names below load in the reverse of this order.
#include "game/shop/assistants/phoenix.h"
#include "game/shop/assistants/radaduvoz.h"
#include "game/shop/cauldron/cauldron.h"
#include "game/session/game_session.h"
#include "game/shop/customers/roster.h"
#include "game/shop/heroine/player.h"
#include "game/shop/hud/score_panel.h"
#include "game/shop/items/artifact.h"
#include "game/shop/items/ingredient_graph.h"
#include "game/shop/items/potion_graph.h"
#include "game/shop/items/shelf.h"
#include "game/shop/props/bucket.h"
#include "game/shop/props/harp.h"
#include "game/shop/props/magic_book_paper.h"
#include "game/shop/props/plant.h"
#include "game/shop/screen/shop_game.h"

namespace {

// Animations for the screen as a whole, queued after the number animations and before the action
// sounds.
constexpr const char* kScreenAnims[] = {
    "anim/palo_fenix",      "anim/anim_check",      "effects/stars_stand",  "items/item_money",
    "effects/money_stand",  "items/charms/charm1",  "items/charms/charm4",  "items/charms/charm5",
};
constexpr const char* kActionSounds[] = {
    "audio/sfx/mainchar-pick",  "audio/sfx/mainchar-pickpot", "audio/sfx/mainchar-pickmoney",
    "audio/sfx/mainchar-drop",  "audio/sfx/fire_ignite",      "audio/sfx/boots_upgrade",
    "audio/sfx/pot_upgrade",    "audio/sfx/staff_upgrade",    "audio/sfx/clients_complain",
    "audio/sfx/messages-refuse",
};
// Queued last of all, so by the reversed load order these are the first names to load.
constexpr const char* kMessageAnims[] = {
    "effects/fx_fire",           "effects/fx_ingredient",   "anim/goal_reached",
    "anim/expert_goal_reached",  "gui/open_closed_appears", "gui/open_closed_changes",
};

}  // namespace

// Only the kinds of customer the day brings: each kind's pictures are large.
void clsShopGame::PreloadAssets(iGameAssets& assets) {
    // Without a current level record no customers are queued. Customers are queued before every
    // screen asset, so they are the last to load.
    if (const LevelRecord* level = clsGameSession::Instance()->GetCurrentLevelRecord())
        PreloadLevelCustomers(assets, *level);
    PreloadScreenAssets(assets);
}

// The player animations are queued first and load last; the message animations at the end load
// first.
void clsShopGame::PreloadScreenAssets(iGameAssets& assets) {
    PreloadPlayerAnims(assets);
    PreloadGuiScoreGoalTimeAnims(assets);
    PreloadCauldronAnims(assets);
    PreloadBucketAnims(assets);
    PreloadFenixAnims(assets);
    PreloadRadaduvozAnims(assets);
    PreloadPotionAnims(assets);
    PreloadIngredientAnims(assets);
    PreloadArtifactAnims(assets);
    PreloadShelfAnims(assets);
    PreloadMagicBookAnims(assets);
    PreloadNumberAnims(assets);
    for (const char* name : kScreenAnims) assets.AddPreloadAnim(name);
    for (const char* name : kActionSounds) assets.AddPreloadSound(name);
    // The harp and plant animations are queued whatever the level, even where CreateProps makes no
    // harp or plant.
    PreloadHarpAnims(assets);
    PreloadPlantAnims(assets);
    for (const char* name : kMessageAnims) assets.AddPreloadAnim(name);
}
