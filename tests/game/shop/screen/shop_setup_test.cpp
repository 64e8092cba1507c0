/*
 * Opens the shop screen over configs built here and checks, through the game probe, where the
 * level's objects stand, which tune plays, how stored potions are put back, how a missing tune or
 * level is handled, the item offsets, and the order of the preload list. Each screen test calls
 * StartGame with a config before Open, and Close before opening again. The cases are level
 * indices, so a level count of 2 gives levels 0 and 1 only.
 */
#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "game/data/game_manager.h"
#include "game/shop/screen/shop_game.h"
#include "tests/game/data/log_capture.h"
#include "tests/game/shop/recording_assets.h"
#include "tests/game/shop/screen/shop_screen_fixture.h"

namespace {

// 24 levels of one kind; the recipes use A, B and F (boxes 0, 1 and 5), the phoenix's K (no box) and
// an L outside the boxes.
std::string Config(int levelOfPlant, int levelOfPhoenix, int levels = 24, const std::string& customers = "M") {
    // The expectations below show plant and phoenix from the level whose index plus one reaches
    // their setting. For example, index 2 with levelOfPlant 3 shows the plant, and index 6 with
    // levelOfPhoenix 8 does not. A setting of 99 keeps both away on all 24 levels.
    std::string config = "<config><game><maxSecsElapsed>0.05</maxSecsElapsed><initDelay>0.5</initDelay>"
                         "<numberOfIngredients>10</numberOfIngredients><levelOfPlant>" +
                         std::to_string(levelOfPlant) + "</levelOfPlant><levelOfPhoenix>" +
                         std::to_string(levelOfPhoenix) + "</levelOfPhoenix></game><levels multiple=\"true\">";
    // Every level is the same except for the customers sequence, so only levelOfPlant and
    // levelOfPhoenix vary between levels.
    for (int level = 0; level < levels; ++level)
        config += "<level id=\"" + std::to_string(level) +
                  "\"><timeMinutes>0.5</timeMinutes><customersAtTime>1</customersAtTime><goal>20</goal>"
                  "<expertGoal>40</expertGoal><potions>0,1,2</potions><customersSequence>" +
                  customers + "</customersSequence>"
                  "<potionsTypes>0,1</potionsTypes><timeCreationClient>1000,1000</timeCreationClient></level>";
    // Three recipes over ingredients A, B, F, K and L. The setup test expects exactly the boxes 0,
    // 1 and 5.
    config += "</levels><potions multiple=\"true\">"
              "<potion id=\"p0\"><ingredients>A,B</ingredients></potion>"
              "<potion id=\"p1\"><ingredients>B,K,F</ingredients></potion>"
              "<potion id=\"p2\"><ingredients>A,L</ingredients></potion>"
              "</potions><addons multiple=\"true\"><addon id=\"0\"><costPerLevel>0</costPerLevel>"
              "<paramPerLevel>8</paramPerLevel></addon></addons></config>";
    return config;
}

// Expected probe fields for one level: "none" where the object is absent, and the table as
// "count:x,y".
struct SetUpCase {
    const char* name;
    int level;
    int levelOfPlant;
    int levelOfPhoenix;
    const char* plant;
    const char* phoenix;
    const char* table;
    const char* music;
};

// Makes gtest print a failing case by its name rather than its raw bytes.
void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

const char kMusic[] = "audio/music/magicshopmusic.ogg";
const char kMusic2[] = "audio/music/magicshopmusic2.ogg";

// The music column differs only for level 3.
const SetUpCase kSetUpCases[] = {
    {"FirstLevelWithoutPlantOrPhoenix", 0, 99, 99, "none", "none", "1:210.9,408.9", kMusic},
    {"PlantFromItsOwnLevel", 2, 3, 4, "740.9,420.6", "none", "1:210.9,408.9", kMusic},
    {"PhoenixFromItsOwnLevelPlantNotYet", 3, 5, 4, "none", "133.5,230.1", "2:227.9,408.9", kMusic2},
    {"PlantAfterItsLevelPhoenixNotYet", 6, 6, 8, "740.9,420.6", "none", "3:227.9,397.4", kMusic},
    {"LastLevelWithBoth", 23, 1, 1, "740.9,420.6", "133.5,230.1", "8:227.9,397.4", kMusic},
};

class ShopSetUpTest : public ShopScreenTest, public ::testing::WithParamInterface<SetUpCase> {};

// Both tunes are added so that either one the level picks exists. With a fresh player and no
// upgrades, the harp is absent and all three stored spots are empty.
TEST_P(ShopSetUpTest, TheLevelsObjectsStandWhereTheShopPutsThem) {
    const SetUpCase& c = GetParam();
    StartGame(Config(c.levelOfPlant, c.levelOfPhoenix));
    AddMusic(kMusic);
    AddMusic(kMusic2);
    Open(c.level);
    EXPECT_EQ(Field("heroine"), "300,300");
    EXPECT_EQ(Field("boxes"), "0:578,200;1:578,162;5:485,200");
    EXPECT_EQ(Field("cauldrons"), "462,496");
    EXPECT_EQ(Field("harp"), "none");
    EXPECT_EQ(Field("plant"), c.plant);
    EXPECT_EQ(Field("phoenix"), c.phoenix);
    EXPECT_EQ(Field("table"), c.table);
    EXPECT_EQ(Field("music"), c.music);
    EXPECT_EQ(Field("state"), "1");
    EXPECT_EQ(Field("stored"), "-;-;-");
}

// The case name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Levels, ShopSetUpTest, ::testing::ValuesIn(kSetUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved record is changed before Open because the screen reads it while opening. Cauldron
// levels 1, 0 and 2 give two cauldrons, and harp level 2 places the harp.
TEST_F(ShopScreenTest, UpgradesBoughtShowTheirObjects) {
    StartGame(Config(99, 99));
    SavedLevelRecord& saved = GameManager::Get()->GetCurrentSavedLevel();
    saved.cauldronLevels = {1, 0, 2};
    saved.harpLevel = 2;
    Open(0);
    EXPECT_EQ(Field("cauldrons"), "462,496;682,496");
    EXPECT_EQ(Field("harp"), "367,458");
}

// Stored potions go back on their open spots when their id names a potion (or the fruit); anything
// else leaves the spot empty.
// The stored spots as "-" (empty) or "p" (a potion; without pictures its id does not show).
std::string Placed(const std::string& stored) {
    // Any piece other than "-" counts as "p", including an empty one. For example, "-;x;-" gives
    // "-;p;-".
    std::string placed;
    size_t start = 0;
    // Uses <= so that the piece after the last ';', even an empty one, is still read.
    while (start <= stored.size()) {
        size_t end = std::min(stored.find(';', start), stored.size());
        if (!placed.empty()) placed += ';';
        placed += stored.substr(start, end - start) == "-" ? "-" : "p";
        start = end + 1;
    }
    return placed;
}

// From these cases, the drawer level is the number of open spots: 1 opens the first, 2 the first
// two and 3 all three. Ids -1, 99 and -7 stay empty, while -1000, 0, 1 and 2 show on an open spot.
TEST_F(ShopScreenTest, OnlyRealPotionsGoBackOnOpenSpots) {
    struct StoredCase {
        int drawer;
        std::array<int, 3> stored;
        const char* shown;
    };
    const StoredCase cases[] = {
        {3, {-1, -1000, 1}, "-;p;p"},
        {3, {99, -7, 2}, "-;-;p"},      // no potion 99, no id -7
        {1, {0, 1, 2}, "p;-;-"},        // two spots still covered
        {2, {3, 0, -1000}, "-;p;-"},    // no potion 3; the third spot covered
    };
    // Each case starts the game again and closes the screen, so no saved record or placed potion
    // carries into the next case.
    for (const StoredCase& c : cases) {
        StartGame(Config(99, 99));
        SavedLevelRecord& saved = GameManager::Get()->GetCurrentSavedLevel();
        saved.drawerLevel = c.drawer;
        saved.storedPotions = c.stored;
        Open(0);
        // Names the drawer level so a failure points at its case.
        EXPECT_EQ(Placed(Field("stored")), c.shown) << "drawer " << c.drawer;
        Close();
    }
}

// No tune is added. Running five frames checks that the warning is given once, not once per frame.
// rfind with 0 tests whether the line starts with the text.
TEST_F(ShopScreenTest, AMissingTunePlaysNothingAndSaysSoOnce) {
    StartGame(Config(99, 99));
    LogCapture log;
    Open(0);
    Run(5);
    Close();
    int warnings = 0;
    for (const std::string& line : log.Messages()) warnings += line.rfind("[WARN] The shop plays without music", 0) == 0;
    EXPECT_EQ(warnings, 1);
}

// Only levels 0 and 1 exist. The shop stays constructed, the probe is empty, and later frames do
// not advance it.
TEST_F(ShopScreenTest, ALevelTheGameDoesNotHaveIsRefused) {
    StartGame(Config(99, 99, 2));
    LogCapture log;
    Open(2);
    EXPECT_EQ(shop->GetState(), clsShopGame::kConstructed);
    EXPECT_EQ(Field("heroine"), "");
    Run(3);
    EXPECT_EQ(shop->GetState(), clsShopGame::kConstructed);
    bool refused = false;
    for (const std::string& line : log.Messages()) refused |= line.rfind("[ERROR] There is no level 2", 0) == 0;
    EXPECT_TRUE(refused);
}

// Slots 0 to 8 have offsets. Any other index gives the zero vector.
TEST(ShopLayoutTest, ItemOffsetsCoverNineSlotsOnly) {
    EXPECT_EQ(clsShopGame::GetItemOffset(0), TVec2(-36, -100));
    EXPECT_EQ(clsShopGame::GetItemOffset(4), TVec2(36, -52));
    EXPECT_EQ(clsShopGame::GetItemOffset(8), TVec2(92, 0));
    EXPECT_EQ(clsShopGame::GetItemOffset(9), TVec2());
    EXPECT_EQ(clsShopGame::GetItemOffset(-1), TVec2());
}

// The level's list as the loading screen receives it; it loads the list from its end. Of the customers only
// the kinds the day's sequence names come, each once (a letter in either case names one kind).
TEST_F(ShopScreenTest, ThePreloadListNamesTheLevelsAssetsInOrder) {
    // Five letters name three kinds, because m and M, and w and W, are the same kind. Level 1 is
    // made current so the preload follows its sequence.
    StartGame(Config(99, 99, 2, "W,m,A,w,M"));
    GetLevelFlow().currentLevel = 1;
    RecordingAssets assets;
    clsShopGame::PreloadAssets(assets);
    // Where a name was added last (pieces share some names); the list's size when it is missing.
    auto at = [&](const std::string& name) {
        // Reverse search finds the last entry. For a list {a,b,a}, at("a") is 3 - 0 - 1 = 2.
        auto found = std::find(assets.preload.rbegin(), assets.preload.rend(), name);
        return found == assets.preload.rend() ? static_cast<long>(assets.preload.size())
                                              : static_cast<long>(assets.preload.rend() - found - 1);
    };
    // The last entry is the one the loading screen loads first.
    EXPECT_EQ(assets.preload.back(), "gui/open_closed_changes");
    const std::vector<std::string> inOrder = {
        "anim/medusa/medusa_appear", "anim/witch/witch_appear", "anim/mage/mage_appear",
        "anim/tessa/tessa_stand", "gui/gui_score_goal_time", "anim/cauldron/cauldron_01_stand",
        "anim/bucket/bucket_stand", "anim/fenix/fenix_stand", "anim/radaduvoz/tentacle_action_item",
        "anim/potions/potion1", "anim/ingredients/ingredient_box_a", "anim/artifacts/artifact_1", "anim/drawer_01",
        "gui/magicbook/anim_gui_paper", "anim/numbers",
        "anim/palo_fenix", "anim/anim_check", "effects/stars_stand", "items/item_money", "effects/money_stand",
        "items/charms/charm1", "items/charms/charm4", "items/charms/charm5",
        "audio/sfx/mainchar-pick?group=1000", "audio/sfx/mainchar-pickpot?group=1000",
        "audio/sfx/mainchar-pickmoney?group=1000", "audio/sfx/mainchar-drop?group=1000",
        "audio/sfx/fire_ignite?group=1000", "audio/sfx/boots_upgrade?group=1000", "audio/sfx/pot_upgrade?group=1000",
        "audio/sfx/staff_upgrade?group=1000", "audio/sfx/clients_complain?group=1000",
        "audio/sfx/messages-refuse?group=1000",
        "anim/harp/harp_stand01", "anim/plant/plant",
        "effects/fx_fire", "effects/fx_ingredient", "anim/goal_reached", "anim/expert_goal_reached",
        "gui/open_closed_appears", "gui/open_closed_changes",
    };
    // Presence is asserted first, because a missing name maps to the list's size and would pass
    // the order check against earlier names.
    for (size_t i = 1; i < inOrder.size(); ++i) {
        ASSERT_LT(at(inOrder[i]), static_cast<long>(assets.preload.size())) << inOrder[i] << " is not in the list";
        EXPECT_LT(at(inOrder[i - 1]), at(inOrder[i])) << inOrder[i - 1] << " before " << inOrder[i];
    }
    for (const char* absent : {"anim/shadow/shadow_appear", "anim/2head/2head_appear", "anim/druid/druid_appear",
                               "anim/vampire/vampire_appear"})
        EXPECT_EQ(std::count(assets.preload.begin(), assets.preload.end(), absent), 0) << absent;
    // Medusa is named by both m and M yet is listed once.
    EXPECT_EQ(std::count(assets.preload.begin(), assets.preload.end(), "anim/medusa/medusa_appear"), 1);
}

}  // namespace
