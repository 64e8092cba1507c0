/*
 * Plays animation scripts on TAnimatedSprite under the test clock and checks frames, alpha, pause,
 * random, number clamping, script loading and how long coroutines and environments live. Each test
 * builds a sprite from a binary description carrying a Lua script, placed beside the shared blink
 * sheet, and calls Play with a function name. It then steps time with Advance, which moves the
 * test clock and runs the animation task list. TearDown clears that list before the real clock and
 * the script host state come back, so no coroutine outlives its test. Script frame numbers count
 * from 1, while GetCurrentFrame counts from 0: frames{1} shows frame 0.
 */
#include <string>

#include "engine/core/base/clock.h"
#include "engine/core/app/task.h"
#include "engine/graphics/animated_sprite.h"
#include "engine/script/lua.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/scripthost_state.h"
#include "platform/clock/clock.h"
#include "tests/engine/graphics/animation_fixture.h"

namespace {

// Animated sprites on the test clock; the test runs their task list.
class AnimatedSpriteTest : public AnimatedTextureTest {
protected:
    void SetUp() override {
        AnimatedTextureTest::SetUp();
        // The clock starts at 1000 and moves only through Advance, so every wait the tests trace
        // is counted from the moment Play is called.
        platform::SetTestClock(1000);
        platform::UseClockBackend(platform::ClockBackend::Test);
        // Added once here, the sheet serves every sprite the tests make in anim/.
        Add("anim/blink.png", Sheet());
    }
    void TearDown() override {
        // The list holds the coroutines and their environments; clearing it first keeps a live
        // script from running on the real clock or into the next test.
        AnimationTaskList().Clear();
        platform::UseClockBackend(platform::ClockBackend::Real);
        ResetScriptHostState();  // the sprites set the script search path
        AnimatedTextureTest::TearDown();
    }

    // A sprite showing "anim/<name>" whose description carries script.
    std::shared_ptr<TAnimatedSprite> Sprite(const std::string& name, const std::string& script) {
        Add("anim/" + name + ".anm", BlinkAnm(script));
        auto sprite = TAnimatedSprite::Create(0);
        // The name has no extension, and the lookup finds the .anm just added.
        sprite->SetTexture(TAnimatedTexture::Get("", "", ("anim/" + name).c_str()));
        return sprite;
    }

    // Moves the clock on by ms and runs the due tasks.
    void Advance(uint32_t ms) {
        platform::AdvanceTestClock(ms);
        // Only tasks whose wake time has come by the new clock value run; a wait that ends later
        // stays pending.
        AnimationTaskList().Run();
    }
};

TEST_F(AnimatedSpriteTest, FramesStepEvery16msAndAfterADelayAtThatPace) {
    // frames{} shows each listed frame and waits 16 ms, and delay(60) sets the wait for the frames
    // after it. So frame 3 (index 2) shows at 48 ms, frame 2 (index 1) at 108, and the coroutine
    // ends at 168.
    auto sprite = Sprite("steps", "function DoAnim() frames{1,2,3} delay(60) frames{3,2} end");
    ASSERT_NE(sprite->GetAnimation(), nullptr);
    EXPECT_EQ(sprite->GetFrameCount(), 3);
    sprite->Play("DoAnim");
    struct Step {
        uint32_t advance;
        int frame;
        bool playing;
    };
    // Each row advances from the previous one, giving 0, 15, 16, 32, 48, 107, 108, 167 and 168 ms
    // in all. Frame 1 appears exactly at 16 and not at 15, and playing turns false only at 168.
    const Step steps[] = {{0, 0, true},   {15, 0, true},  {1, 1, true},  {16, 2, true}, {16, 2, true},
                          {59, 2, true},  {1, 1, true},   {59, 1, true}, {1, 1, false}};
    uint32_t at = 0;
    for (const Step& step : steps) {
        at += step.advance;
        SCOPED_TRACE(testing::Message() << "at " << at << " ms");
        Advance(step.advance);
        EXPECT_EQ(sprite->GetCurrentFrame(), step.frame);
        EXPECT_EQ(sprite->IsPlaying(0), step.playing);
    }
}

TEST_F(AnimatedSpriteTest, DescriptionsWithoutScriptShowEveryFrameAt60ms) {
    // With an empty script, the description's made-up script steps through the frames 60 ms apart:
    // frame 1 at 60, frame 2 at 120.
    auto sprite = Sprite("plain", "");
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    Advance(59);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    Advance(1);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    Advance(60);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
}

TEST_F(AnimatedSpriteTest, AFadeTakesOneStepPerFrame) {
    // fadeout(4) lowers alpha by a quarter with each frame shown, from 0.75 on the first to 0 on
    // the fourth. fadein(2) raises it by a half, reaching 1.0 on its second frame and staying
    // there. Seven frames 16 ms apart end the coroutine.
    auto sprite = Sprite("fade", "function DoAnim() fadeout(4) frames{1,2,3,1} fadein(2) frames{1,2,3} end");
    sprite->Play("DoAnim");
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.5f, 1.0f, 1.0f};
    for (float alpha : expected) {
        EXPECT_FLOAT_EQ(sprite->GetState().alpha, alpha);
        Advance(16);
    }
    EXPECT_FALSE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, ASecondPlayStopsTheFirstCoroutine) {
    // A keeps showing index 1. B shows index 2, showFrame holds the current frame for one more 16
    // ms step, and frames{1} then shows index 0.
    auto sprite = Sprite("twice", "function A() frames{2,2,2,2} end function B() frames{3} showFrame() frames{1} end");
    sprite->Play("A");
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    sprite->Play("B");
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    Advance(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);  // A would have shown frame 1 again
    Advance(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    sprite->StopScript();
    EXPECT_FALSE(sprite->IsPlaying(0));
    Advance(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    sprite->Play("A");  // the environment stays after StopScript
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, AScriptMayKillItsOwnSprite) {
    // The count is taken before the parent exists, so before + 1 after the removal means only the
    // parent is still alive.
    int before = TSprite::LiveCount();
    auto parent = TSprite::Create(0);
    {
        auto child = Sprite("suicide", "function DoAnim() showFrame() RemoveSprite() SetCurrentFrame(2) showFrame() end");
        parent->AddChild(child);
        child->Play("DoAnim");
    }
    // The child's block has ended, so the parent's list holds the only reference the test made.
    EXPECT_EQ(parent->GetChildren().size(), 1u);
    Advance(16);  // the coroutine removes its sprite, the last reference, and carries on unbound
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(TSprite::LiveCount(), before + 1);
    Advance(100);
    // Once the sprite is gone, neither its coroutine nor its environment stays queued.
    EXPECT_EQ(AnimationTaskList().Count(), 0u);
}

TEST_F(AnimatedSpriteTest, DieDropsTheEnvironmentUntilTheNextPlay) {
    // The chunk's top level runs when an environment loads it, raising n. DoAnim shows frame n,
    // and die() ends the coroutine before showFrame, so SetCurrentFrame(0) is never reached.
    auto sprite = Sprite("die", "n = (n or 0) + 1 function DoAnim() SetCurrentFrame(n) die() showFrame() SetCurrentFrame(0) end");
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);  // the first environment ran the script once
    EXPECT_FALSE(sprite->IsPlaying(0));
    Advance(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);  // the dead coroutine is never resumed
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);  // a fresh environment: n is 1 again
    sprite->Play("DoAnim");
    sprite.reset();  // retired scripts go with the sprite
    EXPECT_EQ(AnimationTaskList().Count(), 0u);
}

TEST_F(AnimatedSpriteTest, PauseAndIsPlayingReachDescendants) {
    // The parent shows index 0 and then index 1, ending at 32 ms. The child's six frames are still
    // running then, at index 2.
    auto parent = Sprite("parent", "function DoAnim() frames{1,2} end function Hold() WaitLuaNextFrame() SetCurrentFrame(2) end");
    auto child = Sprite("child", "function DoAnim() frames{1,2,3,1,2,3} end");
    parent->AddChild(child);
    parent->Play("DoAnim");
    child->Play("DoAnim");
    Advance(16);
    Advance(16);
    EXPECT_FALSE(parent->IsPlaying(0));
    // With -1 the children count too, and the child still plays.
    EXPECT_TRUE(parent->IsPlaying(-1));
    EXPECT_EQ(child->GetCurrentFrame(), 2);

    // A finished coroutine still passes the pause on to the children.
    parent->Pause(true, -1);
    Advance(16);
    EXPECT_EQ(child->GetCurrentFrame(), 2);

    parent->Play("Hold");  // waits with no wake time
    EXPECT_TRUE(parent->IsPlaying(0));
    Advance(100);
    // Pausing holds Hold at its wait, so the frame is still the last one frames{1,2} showed.
    EXPECT_EQ(parent->GetCurrentFrame(), 1);
    parent->Pause(false, -1);  // both wake 1 ms from now
    Advance(1);
    // Hold's SetCurrentFrame(2) has run, and the child, held since 32 ms, moves on to its fourth
    // frame, 1, which shows as index 0.
    EXPECT_EQ(parent->GetCurrentFrame(), 2);
    EXPECT_EQ(child->GetCurrentFrame(), 0);

    // A sprite that never played has no coroutine: its pause reaches nobody.
    auto idle = TAnimatedSprite::Create(0);
    idle->AddChild(child);
    idle->Pause(true, -1);
    Advance(16);
    // The child was never paused by idle, so it steps on to its fifth frame, index 1.
    EXPECT_EQ(child->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, RandomAnswersTheLowerBoundForEmptyRanges) {
    auto sprite = Sprite("dice",
                         "function Same() SetCurrentFrame(random(2, 2)) end "
                         "function Reversed() SetCurrentFrame(random(2, -5)) end "
                         "function Range() for i = 1, 50 do local r = random(1, 3) "
                         "if r ~= 1 and r ~= 2 then SetCurrentFrame(-2) return end end SetCurrentFrame(0) end");
    // random answers its lower bound when the upper one is not above it, and the upper bound is
    // never drawn, so fifty draws from (1, 3) give only 1 or 2. A draw of 3 returns before
    // SetCurrentFrame(0), which leaves the frame at the 1 set before Play.
    const std::pair<const char*, int> cases[] = {{"Same", 2}, {"Reversed", 2}, {"Range", 0}};
    for (const auto& [function, frame] : cases) {
        SCOPED_TRACE(function);
        sprite->SetCurrentFrame(1);
        sprite->Play(function);
        EXPECT_EQ(sprite->GetCurrentFrame(), frame);
    }
}

// Numbers past the int range are held to it (NaN 0): a frame past the last is kept, one before the first ignored.
TEST_F(AnimatedSpriteTest, NumbersPastTheIntRangeAreHeldToIt) {
    auto sprite = Sprite("far",
                         "function Far() SetCurrentFrame(1e12) end "
                         "function Before() SetCurrentFrame(-1e12) end "
                         "function NoNumber() SetCurrentFrame(0/0) end "
                         "function Reversed() SetCurrentFrame(random(1e12, 0)) end "
                         "function Wide() local r = random(-1e12, 1e12) "
                         "SetCurrentFrame(r >= -2147483648 and r < 2147483647 and 0 or -2) end");
    // 1e12 is held to 2147483647 and kept, and -1e12 is held to the lowest int. random(1e12, 0)
    // answers its held lower bound, and Wide checks that a draw across the held range stays inside
    // it.
    const std::pair<const char*, int> cases[] = {
        {"Far", 2147483647}, {"Before", 1}, {"NoNumber", 0}, {"Reversed", 2147483647}, {"Wide", 0}};
    for (const auto& [function, frame] : cases) {
        SCOPED_TRACE(function);
        sprite->SetCurrentFrame(1);
        sprite->Play(function);
        EXPECT_EQ(sprite->GetCurrentFrame(), frame);
    }
}

TEST_F(AnimatedSpriteTest, RunLoadsAnotherAnimationAndPlaysItsDoAnim) {
    // It is added before any play, so run can find anim/other, swap the sprite's animation for it
    // and play its DoAnim, which shows index 2.
    Add("anim/other.anm", BlinkAnm("function DoAnim() frames{3} end"));
    auto sprite = Sprite("runner", "function Go() run{\"anim/other\"} end function Lost() "
                                   "if not Load(\"anim/missing\", \"\", \"\") then SetCurrentFrame(1) end end");
    sprite->Play("Go");
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_EQ(sprite->GetScript(), TString("function DoAnim() frames{3} end"));
    // The failed Load returns false and leaves the sprite with no animation, yet the function
    // still sets frame 1.
    sprite->Play("Lost");
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    EXPECT_EQ(sprite->GetAnimation(), nullptr);
}

TEST_F(AnimatedSpriteTest, ResumeErrorsAreLoggedAndNothingWithoutAnAnimationPlays) {
    // frames(nil) raises an error inside the coroutine. Play logs it under the resume error text
    // and does not leave the coroutine playing.
    auto sprite = Sprite("broken", "function DoAnim() frames(nil) end");
    sprite->Play("DoAnim");
    EXPECT_TRUE(Logged("TAnimatedSprite::Play: lua_resume error: "));
    EXPECT_FALSE(sprite->IsPlaying(0));

    // Without a texture there is no animation, so Play starts nothing and the frame count reads 1.
    auto bare = TAnimatedSprite::Create(0);
    bare->Play("DoAnim");
    EXPECT_FALSE(bare->IsPlaying(-1));
    EXPECT_EQ(bare->GetFrameCount(), 1);
}

TEST_F(AnimatedSpriteTest, WaitsAreMeasuredOnTheTimeSource) {
    TClock clock;  // paused at 0
    auto sprite = Sprite("clocked", "function DoAnim() frames{1,2} end");
    // The coroutine's 16 ms wait is now measured on this clock, so moving the test clock 100 ms
    // does not step it. Setting the clock to 16 lets the next run step once.
    sprite->SetTimeSource(&clock);
    sprite->Play("DoAnim");
    Advance(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    clock.SetTime(16);
    AnimationTaskList().Run();
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, BoundsFollowTheFramesRegistrationPoint) {
    auto sprite = Sprite("bounds", "");
    MoveTo(*sprite, 20, 20);
    sprite->SetCurrentFrame(1);  // 4 x 4, registration point (1, 2)
    // Left and top are 20 minus the registration point, giving (19, 18); right and bottom add the
    // 4 x 4 size.
    EXPECT_EQ(sprite->GetRect(TSpriteState(), -1), TRect(19, 18, 23, 22));
    EXPECT_FALSE(sprite->GetState().flags & TSpriteState::kUseAnchor);
    sprite->GetState().flags = TSpriteState::kMirrorX;
    // Mirrored, the point's x becomes 4 - 1 = 3, so the box starts at 20 - 3 = 17.
    EXPECT_EQ(sprite->GetRect(TSpriteState(), -1), TRect(17, 18, 21, 22));
    EXPECT_TRUE(sprite->HitTest(TPoint{17, 18}, TSpriteState(), 1, -1));
    // The right edge, x 21, lies outside the hit area.
    EXPECT_FALSE(sprite->HitTest(TPoint{21, 18}, TSpriteState(), 1, -1));
}

// Counts every run of CountClosing during the test.
int closedStates = 0;
int CountClosing(lua_State*) {
    ++closedStates;
    return 0;
}

// Anchors in the registry of L's state a value whose finaliser counts the closing of that state.
void WatchClosing(lua_State* L) {
    lua_pushstring(L, "closing watch");
    lua_newuserdata(L, 1);
    // The metatable's __gc is CountClosing, and closing a state runs the finalisers of what it
    // still holds, so the close adds one to closedStates.
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, CountClosing);
    lua_settable(L, -3);
    lua_setmetatable(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
}

TEST_F(AnimatedSpriteTest, SpritesOutliveTheirTaskListsScripts) {
    auto sprite = Sprite("shutdown", "function DoAnim() frames{1,2,3} end");
    sprite->Play("DoAnim");
    sprite->StopScript();
    sprite->Play("DoAnim");  // a retired thread, a running one and the environment
    // A thread shares its main state's registry, so the watch fires only when that whole state
    // closes.
    WatchClosing(sprite->GetThread()->GetState());
    // It is reset after anchoring, so only closes from here on count.
    closedStates = 0;
    EXPECT_EQ(AnimationTaskList().Count(), 2u);  // the environment and the running thread
    AnimationTaskList().Clear();  // as the application does at its end: the scripts go first
    EXPECT_EQ(closedStates, 1);   // the environment went with the list, closing its state
    sprite.reset();               // and the sprite deletes only what it still owns
    // Deleting the sprite closes no state a second time.
    EXPECT_EQ(closedStates, 1);
}

TEST_F(AnimatedSpriteTest, AnAnimationScriptDyingWhileItLoadsStopsPlay) {
    // die() runs at the chunk's top level as the environment loads, before DoAnim is called, so
    // the frame stays 0.
    auto sprite = Sprite("stillborn", "function DoAnim() SetCurrentFrame(2) end die()");
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_FALSE(sprite->IsPlaying(0));
}

}  // namespace
