/*
 * Tests the shop's score panel against a recording scene. The clock's frame follows the time used
 * against the limit, and the shop is closed once when time runs out, with the time-over sound. A
 * step far past the limit, a zero limit or a missing owner still end the time. The numbers and
 * captions move with the panel, the numbers keep fixed text sizes, and the panel lists what it
 * preloads.
 */
#include "game/shop/hud/score_panel.h"

#include "engine/graphics/animated_sprite.h"
#include "engine/graphics/text_sprite.h"
#include "tests/game/shop/shop_fixture.h"

namespace {

class ScorePanelTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // 61 frames let the cases reach frame 60 at the limit: with 120 s, 60 s used shows frame
        // 30 and 119.5 s shows frame 59.
        AddAnimation("anim/clock", 61);
        AddPicture("gui/gui_score_goal_time", 40, 30);
    }

    static TString Text(TSprite& label) { return static_cast<TTextSprite&>(label).GetBlock().text; }
    static int Size(TSprite& label) { return static_cast<TTextSprite&>(label).GetBlock().size; }
    // Entries 6 and 7 of the state transform give where the sprite ends up, so the expected places
    // include the panel's offset of 10, 20.
    static TVec2 Place(TSprite& sprite) {
        return TVec2(sprite.GetState().transform.m[6], sprite.GetState().transform.m[7]);
    }
};

TEST_F(ScorePanelTest, TheClockFramesFollowTheTimeUsedAndTheDayClosesOnce) {
    clsGuiScoreGoalTime panel(scene.get(), 120.0f, 1);
    struct Case {
        float dt;
        int frame;
        int closed;
    };
    // The steps add up: 0, 60, 119.5, 120 and 150 seconds used. The last case shows the frame
    // stays at 60 after the limit.
    const Case cases[] = {{0.0f, 0, 0}, {60.0f, 30, 0}, {59.5f, 59, 0}, {0.5f, 60, 1}, {30.0f, 60, 1}};
    for (const Case& c : cases) {
        panel.UpdateClock(c.dt);
        EXPECT_EQ(panel.GetClock().GetAnimation().GetCurrentFrame(), c.frame) << panel.GetElapsedSeconds();
        // The scene's count is cumulative, so a count of 1 after the 0.5 s and 30 s steps proves
        // the shop is closed only once.
        EXPECT_EQ(scene->Count("CloseShop"), c.closed) << panel.GetElapsedSeconds();
    }
    EXPECT_TRUE(panel.IsTimeOver());
    EXPECT_EQ(scene->assets.sounds, std::vector<std::string>{"play audio/sfx/time_over"});
}

TEST_F(ScorePanelTest, AStepPastTheLimitOrNoTimeAtAllClosesAtOnce) {
    struct Case {
        float limit;
        float dt;
    };
    // A single 500 s step overshoots a 120 s limit. A zero limit closes on the first short step.
    for (Case c : {Case{120.0f, 500.0f}, Case{0.0f, 0.016f}}) {
        RecordingScene day;
        clsGuiScoreGoalTime panel(&day, c.limit, 1);
        panel.UpdateClock(c.dt);
        EXPECT_EQ(day.Count("CloseShop"), 1) << "limit " << c.limit;
        EXPECT_TRUE(panel.IsTimeOver());
    }
}

TEST_F(ScorePanelTest, WithoutAnOwnerTheClockStillRunsOut) {
    // With no owner there is nothing to tell, but the time still runs out.
    clsGuiScoreGoalTime panel(nullptr, 1.0f, 1);
    panel.UpdateClock(2.0f);
    EXPECT_TRUE(panel.IsTimeOver());
}

TEST_F(ScorePanelTest, NumbersFollowThePanelAndCaptionsStay) {
    clsGuiScoreGoalTime panel(scene.get(), 120.0f, 1);
    panel.SetPosition(10.0f, 20.0f);
    panel.SetScore(42);
    panel.SetGoal(-5);
    panel.SetDay(3);
    EXPECT_EQ(Text(panel.GetScoreValue()), "42");
    EXPECT_EQ(Text(panel.GetGoalValue()), "-5");
    EXPECT_EQ(Text(panel.GetDayValue()), "3");
    EXPECT_EQ(Text(panel.GetGoalCaption()), "lblGuiGoal") << "no string table: the label itself";
    panel.SetGoalCaption("Expert");
    EXPECT_EQ(Text(panel.GetGoalCaption()), "Expert");
    EXPECT_EQ(Place(panel.GetScoreValue()), TVec2(189.0f, 52.0f));
    EXPECT_EQ(Place(panel.GetGoalValue()), TVec2(180.0f, 82.0f));
    EXPECT_EQ(Place(panel.GetScoreCaption()), TVec2(122.0f, 26.0f));
    EXPECT_EQ(Place(panel.GetGoalCaption()), TVec2(110.0f, 57.0f));
    EXPECT_EQ(Place(panel.GetDayValue()), TVec2(46.0f, 99.0f));
    EXPECT_EQ(Place(panel.GetDayCaption()), TVec2(45.3f, 135.6f));
    EXPECT_EQ(panel.GetClock().GetPosition(), TVec2(59.0f, 66.5f));
}

// However long a number, it keeps its size: the money at 28, the goal at 19, the day at 30.
TEST_F(ScorePanelTest, LongNumbersKeepTheirSize) {
    clsGuiScoreGoalTime panel(scene.get(), 120.0f, 1);
    panel.SetGoalCaption("Expert");
    for (int number : {7, 1050, 1500, 99999}) {
        panel.SetScore(number);
        panel.SetGoal(number);
        panel.SetDay(number);
        EXPECT_EQ(Size(panel.GetScoreValue()), 28) << number;
        EXPECT_EQ(Size(panel.GetGoalValue()), 19) << number;
        EXPECT_EQ(Size(panel.GetDayValue()), 30) << number;
    }
}

TEST_F(ScorePanelTest, PreloadsThePanelTheClockAndTheBell) {
    PreloadGuiScoreGoalTimeAnims(scene->assets);
    // The time-over sound is preloaded with its group query.
    EXPECT_EQ(scene->assets.preload, (std::vector<std::string>{"gui/gui_score_goal_time", "anim/clock",
                                                               "audio/sfx/time_over?group=1000"}));
}

}  // namespace
