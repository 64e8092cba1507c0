#include <gtest/gtest.h>

#include <cmath>

#include "game/data/game_tables.h"
#include "game/shop/cauldron/cauldron.h"
#include "game/shop/cauldron/combo_display.h"
#include "game/shop/hud/status_bar.h"
#include "game/shop/items/ingredient_graph.h"
#include "game/shop/items/potion_graph.h"
#include "tests/game/shop/shop_fixture.h"

namespace {

// Most expected positions are fixed offsets from here; for example, the ingredient effect at (462,
// 476) sits 20 above.
const TVec2 kAt(462, 496);
// 5.5 seconds is exactly 704 frames of 1/128 s, so the frame count in the first test is compared
// with ==.
constexpr float kFrameSeconds = 1.0f / 128;  // exact in binary: boil times add up without drift

class CauldronTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        savedTables = GetGameTables();
        GameTables& tables = GetGameTables();
        tables.cauldronMaxCombo = 5;
        tables.numberOfIngredients = 10;
        AddonRecord boiling;
        // The full boil is 11 s at level 1, 5.5 s at level 2 and 2.75 s at level 3. Spread over
        // the 11 bar segments, that is 1 s a segment at level 1.
        boiling.paramPerLevel = {11.0f, 5.5f, 2.75f};  // half a second a bar segment at level 2
        tables.addons = {boiling};
        // 0: A; 1: C, C, G; 2: A, B, C; 3: A, B, C, D
        tables.potions.clear();
        // Ingredient ids are 0-based, with A = 0 through G = 6. Potion ids are the indices 0 to 3.
        for (std::vector<int> recipe : std::vector<std::vector<int>>{{0}, {2, 2, 6}, {0, 1, 2}, {0, 1, 2, 3}}) {
            PotionRecord potion;
            potion.ingredientCount = static_cast<int>(recipe.size());
            potion.ingredients = recipe;
            tables.potions.push_back(potion);
        }
        // The count is kept apart from the vector and has to match it.
        tables.potionCount = static_cast<int>(tables.potions.size());
        // Four icon pictures for the four potions, scrolls a to g for ingredient ids 0 to 6, and
        // 11 bar frames for the 11 segments.
        for (int id = 1; id <= 4; ++id) AddPicture("anim/potions/icons/potion" + std::to_string(id), 8, 12);
        for (char letter = 'a'; letter <= 'g'; ++letter)
            AddPicture(std::string("anim/ingredients/ingredient_scroll_") + letter, 6, 6);
        for (int frame = 1; frame <= 11; ++frame)
            AddPicture(TString::Format("anim/stats/cauldron_bar_%02d", frame).CStr(), 20, 4);
    }
    void TearDown() override {
        ShopTest::TearDown();
        // The saved tables are restored after the base teardown.
        GetGameTables() = savedTables;
    }

    // Every ingredient the recipe asks for.
    static void Deliver(clsCauldron& cauldron) {
        // Adds each icon's own ingredient id, which fills the recipe exactly whatever its order.
        for (int index = 0; index < cauldron.GetIngredientCount(); ++index)
            cauldron.AddIngredient(cauldron.GetIcon(index)->GetIngredientId(), true);
    }

    // One whole brew; answers the seconds from the fire to the finished potion.
    float Brew(clsCauldron& cauldron, int potionId) {
        cauldron.StartPotion(potionId);
        Deliver(cauldron);
        EXPECT_EQ(cauldron.GetState(), clsCauldron::kReadyForFire);
        cauldron.HideBalloon();
        cauldron.Ignite();
        size_t stars = scene->stars.size();
        int frames = 0;
        // A new entry in scene->stars marks the finished potion. The 100000-frame cap stops a brew
        // that never ends.
        while (scene->stars.size() == stars && frames < 100000) {
            Step(kFrameSeconds, cauldron);
            ++frames;
        }
        return static_cast<float>(frames) * kFrameSeconds;
    }

    // Where a sprite stands from another.
    static TVec2 From(const clsObjectGraph& parent, const clsObjectGraph* child) {
        return child->GetPosition() - parent.GetPosition();
    }

    GameTables savedTables;
};

TEST_F(CauldronTest, ABrewAsksForTheRecipeWaitsForTheFireBoilsAndHandsOverThePotion) {
    clsCauldron cauldron(2, scene.get(), kAt);
    Step(0, cauldron);
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kIdle);

    cauldron.StartPotion(2);
    Step(0, cauldron);
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kRequesting);
    // The ingredient effect is registered 20 above the cauldron.
    EXPECT_EQ(scene->Count("RegisterObject"), 1);  // the ingredient effect
    EXPECT_EQ(static_cast<clsAnimatedSprite*>(scene->registered.at(0))->GetPosition(), TVec2(462, 476));
    EXPECT_TRUE(cauldron.GetBalloon()->IsVisible());
    ASSERT_EQ(cauldron.GetIngredientCount(), 3);
    const clsObjectGraph& balloon = *cauldron.GetBalloon();
    // The three icons lie in the balloon as two on top and one below.
    EXPECT_EQ(From(balloon, cauldron.GetIcon(0)->GetIcon()), TVec2(-20, -18));
    EXPECT_EQ(From(balloon, cauldron.GetIcon(1)->GetIcon()), TVec2(26, -18));
    EXPECT_EQ(From(balloon, cauldron.GetIcon(2)->GetIcon()), TVec2(4, 13));

    // Id 5 is not in the recipe and is ignored. Id 1 (B) marks its icon, which then reads -1.
    cauldron.AddIngredient(5, true);  // not in the recipe
    cauldron.AddIngredient(1, true);
    Step(0, cauldron);
    EXPECT_EQ(cauldron.GetIngredientId(1), -1);
    // Index 3 is past the three icons and also reads -1.
    EXPECT_EQ(cauldron.GetIngredientId(0), 0);
    EXPECT_EQ(cauldron.GetIngredientId(3), -1);
    // The two icons still wanted (A and C) move into one row at -4.
    EXPECT_EQ(From(balloon, cauldron.GetIcon(0)->GetIcon()), TVec2(-18, -4));
    EXPECT_EQ(From(balloon, cauldron.GetIcon(2)->GetIcon()), TVec2(19, -4));
    EXPECT_FALSE(cauldron.GetFireIcon()->IsVisible());

    cauldron.AddIngredient(2, true);
    cauldron.AddIngredient(0, true);
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kReadyForFire);
    EXPECT_TRUE(cauldron.GetFireIcon()->IsVisible());
    // A busy cauldron ignores Empty, so the state stays ready for fire.
    cauldron.SetBusy();  // the heroine lights the fire: the cauldron is not emptied meanwhile
    cauldron.Empty();
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kReadyForFire);

    cauldron.HideBalloon();
    cauldron.Ignite();
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kBoiling);
    EXPECT_FALSE(cauldron.GetBalloon()->IsVisible());
    EXPECT_TRUE(cauldron.GetFireEffect()->IsVisible());
    EXPECT_EQ(scene->assets.sounds, std::vector<std::string>{"loop audio/sfx/cauldron_loop0"});
    // Neither Empty nor an ingredient changes a boiling cauldron.
    cauldron.Empty();
    cauldron.AddIngredient(0, true);  // a boiling cauldron takes nothing
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kBoiling);

    int frames = 0;
    while (scene->stars.empty()) {
        Step(kFrameSeconds, cauldron);
        ASSERT_LT(++frames, 1000);
    }
    // Level 2 boils for 5.5 s, which is 704 frames.
    EXPECT_EQ(frames, 5.5f / kFrameSeconds);
    ASSERT_EQ(scene->stars.size(), 1u);
    EXPECT_EQ(scene->stars[0].potionId, 2);
    EXPECT_EQ(scene->stars[0].cauldron, &cauldron);
    clsAnimatedSprite* potion = scene->stars[0].sprite;
    // The potion appears 60 above the cauldron, held by nothing, and the cauldron is back to idle
    // with no ingredients.
    EXPECT_EQ(potion->GetPosition(), TVec2(462, 436));
    EXPECT_TRUE(potion->IsVisible());
    EXPECT_EQ(potion->GetHolder(), nullptr);
    EXPECT_EQ(cauldron.GetPotion(), nullptr);
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kIdle);
    EXPECT_EQ(cauldron.GetIngredientCount(), 0);
    EXPECT_FALSE(cauldron.GetFireEffect()->IsVisible());
    EXPECT_EQ(scene->assets.sounds, (std::vector<std::string>{"loop audio/sfx/cauldron_loop0",
                                                              "stop audio/sfx/cauldron_loop0",
                                                              "play audio/sfx/cauldron_potion"}));
    // The progress bar was reset, so one more frame adds no second potion.
    Step(kFrameSeconds, cauldron);  // the bar was reset: no second potion
    EXPECT_EQ(scene->stars.size(), 1u);
}

TEST_F(CauldronTest, RepeatsBuildACombo) {
    clsCauldron cauldron(1, scene.get(), kAt);
    const clsComboDisplay& combo = *cauldron.GetComboDisplay();
    // The first brew only records the potion; the combo display stays hidden.
    Brew(cauldron, 0);
    EXPECT_FALSE(combo.IsVisible());
    for (int count = 1; count <= 4; ++count) {
        Brew(cauldron, 0);
        EXPECT_EQ(cauldron.GetComboCount(), count);
        EXPECT_TRUE(combo.IsVisible());
        EXPECT_STREQ(combo.GetLabelText().CStr(), "x");
        EXPECT_EQ(combo.GetCountText(), TString::Format("%d", count));
    }
    ASSERT_NE(combo.GetPotion(), nullptr);
    EXPECT_EQ(combo.GetPotion()->GetPotionId(), 0);
    // The combo's potion sprite sits at (445, 579), below and left of the cauldron.
    EXPECT_EQ(combo.GetPotion()->GetSprite()->GetPosition(), TVec2(445, 579));
    for (int atLimit = 0; atLimit < 2; ++atLimit) {
        // At the table's maximum of 5 the count stops, and the display shows "max" with an empty
        // count.
        Brew(cauldron, 0);
        EXPECT_EQ(cauldron.GetComboCount(), 5);
        EXPECT_STREQ(combo.GetLabelText().CStr(), "max");
        EXPECT_STREQ(combo.GetCountText().CStr(), "");
    }

    // A different potion resets the count to 0, and repeating that potion counts 1.
    Brew(cauldron, 1);  // another potion
    EXPECT_EQ(cauldron.GetComboCount(), 0);
    EXPECT_FALSE(combo.IsVisible());
    Brew(cauldron, 1);
    EXPECT_EQ(cauldron.GetComboCount(), 1);
    EXPECT_EQ(combo.GetPotion()->GetPotionId(), 1);

    cauldron.StartPotion(1);
    // Emptying a started brew clears both the combo and the last potion (-1), so the next brew
    // counts as a first one (combo 0).
    cauldron.Empty();
    EXPECT_EQ(cauldron.GetComboCount(), 0);
    EXPECT_FALSE(combo.IsVisible());
    EXPECT_EQ(cauldron.GetLastPotion(), -1);
    Brew(cauldron, 1);
    EXPECT_EQ(cauldron.GetComboCount(), 0);
}

// The boil takes the level's time, a tenth less per combo step, never less than a tenth of it.
TEST_F(CauldronTest, TheComboShortensTheBoil) {
    struct Case {
        int combo, level, maxCombo;
        float seconds;
    };
    // Each step takes a tenth of the level's time. Combo 1 at level 1 gives 11 × 0.9 = 9.9; 4 at
    // level 2 gives 5.5 × 0.6 = 3.3; 5 at level 3 gives 2.75 × 0.5 = 1.375. Combo 7 is capped at
    // 5. With a maximum of 12, combo 9 gives 11 × 0.1 = 1.1, and 10 stays at the one-tenth floor.
    const Case cases[] = {
        {0, 1, 5, 11.0f}, {1, 1, 5, 9.9f}, {4, 2, 5, 3.3f}, {5, 3, 5, 1.375f}, {7, 3, 5, 1.375f},
        {9, 1, 12, 1.1f}, {10, 1, 12, 1.1f}, {12, 2, 12, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "combo " << c.combo << ", level " << c.level);
        GetGameTables().cauldronMaxCombo = c.maxCombo;
        clsCauldron cauldron(c.level, scene.get(), kAt);
        for (int repeat = 0; repeat < c.combo; ++repeat) Brew(cauldron, 0);
        float seconds = Brew(cauldron, 0);
        EXPECT_EQ(cauldron.GetComboCount(), std::min(c.combo, c.maxCombo));
        // Each of the 11 segments ends on the first frame at or past its time.
        EXPECT_GE(seconds, c.seconds - 1e-3f);
        // Each of the 11 segments can overrun by up to one frame.
        EXPECT_LE(seconds, c.seconds + 11 * kFrameSeconds);
    }
}

TEST_F(CauldronTest, ZonesFollowThePositionAndTheLevel) {
    struct Case {
        int level;
        TVec2 at;
        TRect mouth, empty, fire;
    };
    // Levels 1, 2 and 3 differ only in where the mouth ends and the fire begins (19, 24 and 33
    // below the position). Level 7 matches level 1. At (50.7, 30.9) each offset is added in floats
    // and then truncated toward zero: 30.9 − 40 = −9.1 gives −9, and 50.7 + 40 = 90.7 gives 90.
    const Case cases[] = {
        {1, kAt, {422, 456, 502, 515}, {506, 440, 524, 482}, {417, 515, 507, 566}},
        {2, kAt, {422, 456, 502, 520}, {506, 440, 524, 482}, {417, 520, 507, 566}},
        {3, kAt, {422, 456, 502, 529}, {506, 440, 524, 482}, {417, 529, 507, 566}},
        {7, kAt, {422, 456, 502, 515}, {506, 440, 524, 482}, {417, 515, 507, 566}},  // looks as level 1
        {1, {50.7f, 30.9f}, {10, -9, 90, 49}, {94, -25, 112, 16}, {5, 49, 95, 100}},  // truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        clsCauldron cauldron(c.level, scene.get(), c.at);
        EXPECT_EQ(cauldron.GetMouthZone(), c.mouth);
        EXPECT_EQ(cauldron.GetEmptyZone(), c.empty);
        EXPECT_EQ(cauldron.GetFireZone(), c.fire);
    }
    clsCauldron cauldron(2, scene.get(), kAt);
    cauldron.SetPosition(100, 200);
    // After a Step the zones and attached sprites follow the new position. The mouth keeps its
    // level-2 offsets (−40, −40, +40, +24), the fire effect sits 30 below, the overlay 25 above,
    // the bar 50 below, and the balloon at (+20, −50).
    Step(0, cauldron);
    EXPECT_EQ(cauldron.GetMouthZone(), TRect(60, 160, 140, 224));
    EXPECT_EQ(cauldron.GetFireEffect()->GetPosition(), TVec2(100, 230));
    EXPECT_EQ(cauldron.GetBrewingOverlay()->GetPosition(), TVec2(100, 175));
    EXPECT_EQ(cauldron.GetProgressBar()->GetSprite()->GetPosition(), TVec2(100, 250));
    EXPECT_EQ(cauldron.GetBalloon()->GetPosition(), TVec2(120, 150));
}

TEST_F(CauldronTest, RepeatedIngredientsAreMarkedOnePerDropLastFirst) {
    clsCauldron cauldron(1, scene.get(), kAt);
    cauldron.StartPotion(1);  // C, C, G
    // The first C marks the recipe's second C (index 1), so marking runs last-first.
    cauldron.AddIngredient(2, true);
    EXPECT_EQ(cauldron.GetIngredientId(0), 2);
    EXPECT_EQ(cauldron.GetIngredientId(1), -1);
    EXPECT_EQ(cauldron.FindIngredient(2), cauldron.GetIcon(1));
    cauldron.AddIngredient(2, true);
    EXPECT_EQ(cauldron.GetIngredientId(0), -1);
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kRequesting);
    // Both Cs are marked, so a third C changes nothing and G is still wanted.
    cauldron.AddIngredient(2, true);  // none left to mark
    EXPECT_EQ(cauldron.GetIngredientId(2), 6);
    cauldron.AddIngredient(6, true);
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kReadyForFire);
    cauldron.AddIngredient(6, true);  // ignored while waiting for the fire
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kReadyForFire);

    cauldron.Empty();
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kIdle);
    EXPECT_EQ(cauldron.GetIngredientCount(), 0);
    EXPECT_FALSE(cauldron.GetBalloon()->IsVisible());
    EXPECT_FALSE(cauldron.GetFireIcon()->IsVisible());
    // Emptying leaves the cauldron busy. StartPotion clears that, as the next lines show.
    EXPECT_TRUE(cauldron.IsBusy());
    cauldron.AddIngredient(6, true);  // an idle cauldron takes nothing
    EXPECT_EQ(cauldron.GetState(), clsCauldron::kIdle);
    cauldron.StartPotion(0);
    EXPECT_FALSE(cauldron.IsBusy());
    // The cauldron is no longer idle, so potion 3 is ignored and potion 0's single ingredient
    // remains.
    cauldron.StartPotion(3);  // only an idle cauldron starts a potion
    EXPECT_EQ(cauldron.GetIngredientCount(), 1);
}

TEST_F(CauldronTest, HoverWhileBoilingShowsThePotion) {
    clsCauldron cauldron(1, scene.get(), kAt);
    cauldron.StartPotion(0);
    // Highlighting shows nothing while the cauldron is requesting.
    cauldron.SetHighlight(true);
    EXPECT_FALSE(cauldron.GetBrewingOverlay()->IsVisible());
    EXPECT_FALSE(cauldron.GetPotion()->GetSprite()->IsVisible());
    cauldron.AddIngredient(0, true);
    cauldron.Ignite();
    cauldron.SetHighlight(true);
    EXPECT_TRUE(cauldron.GetBrewingOverlay()->IsVisible());
    EXPECT_TRUE(cauldron.GetPotion()->GetSprite()->IsVisible());
    // While boiling, the highlight shows the potion 25 above the cauldron.
    EXPECT_EQ(cauldron.GetPotion()->GetSprite()->GetPosition(), TVec2(462, 471));
    cauldron.SetHighlight(false);
    EXPECT_FALSE(cauldron.GetBrewingOverlay()->IsVisible());
    EXPECT_FALSE(cauldron.GetPotion()->GetSprite()->IsVisible());
}

TEST_F(CauldronTest, TheBoilingSoundFollowsItsIndexAndPausesOnlyWhilePlaying) {
    clsCauldron cauldron(1, scene.get(), kAt);
    cauldron.SetLoopSound(4);
    EXPECT_STREQ(cauldron.GetLoopSoundName().CStr(), "audio/sfx/cauldron_loop1");
    // With no boil under way there is nothing playing to pause, so no sound event is recorded.
    cauldron.PauseLoopSound(true);
    EXPECT_TRUE(scene->assets.sounds.empty());
    cauldron.StartPotion(0);
    cauldron.AddIngredient(0, true);
    cauldron.Ignite();
    cauldron.PauseLoopSound(true);
    cauldron.PauseLoopSound(false);
    EXPECT_EQ(scene->assets.sounds,
              (std::vector<std::string>{"loop audio/sfx/cauldron_loop1", "pause audio/sfx/cauldron_loop1",
                                        "resume audio/sfx/cauldron_loop1"}));
}

TEST_F(CauldronTest, PreloadListsTheLooksBarsEffectsAndSounds) {
    PreloadCauldronAnims(scene->assets);
    PreloadNumberAnims(scene->assets);
    const std::vector<std::string>& names = scene->assets.preload;
    // Nine cauldron looks (indices 0–8), two more entries, 11 bar frames (11–21), five entries
    // ending with fire_unlit and fx_ingredient (22–26), four sounds with the "?group=1000" suffix
    // (27–30), and the numbers from PreloadNumberAnims at 31.
    ASSERT_EQ(names.size(), 9u + 2 + 11 + 5 + 4 + 1);
    EXPECT_EQ(names[0], "anim/cauldron/cauldron_01_stand");
    EXPECT_EQ(names[8], "anim/cauldron/cauldron_03_request");
    EXPECT_EQ(names[11], "anim/stats/cauldron_bar_01");
    EXPECT_EQ(names[21], "anim/stats/cauldron_bar_11");
    EXPECT_EQ(names[25], "anim/cauldron/fire_unlit");
    EXPECT_EQ(names[26], "effects/fx_ingredient");
    EXPECT_EQ(names[27], "audio/sfx/cauldron_loop0?group=1000");
    EXPECT_EQ(names[30], "audio/sfx/cauldron_potion?group=1000");
    EXPECT_EQ(names[31], "anim/numbers");
}

}  // namespace
