// The game-state bridge as window scripts meet it: the built-in layer's SetState and the queries.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/app/game_state.h"
#include "tests/engine/ui/window_script_fixture.h"

namespace {

// Notes each SetState as "name=value;" and answers level with 7, any other name with its fallback,
// and mute with true.
class HostStates : public TGameStateHandler {
public:
    explicit HostStates(std::string& seen) : seen_(seen) {}
    bool SetState(const TString& name, const TString& value) override {
        seen_ += std::string(name.CStr()) + "=" + value.CStr() + ";";
        return true;
    }
    int GetState(const TString& name, int fallback) override { return name == "level" ? 7 : fallback; }
    bool QueryMuteGame() override { return true; }

private:
    std::string& seen_;
};

class WindowScriptBridgeTest : public WindowScriptTest {
protected:
    // Destroys the game-state instance before the base teardown, so the next test starts without a
    // bridge.
    void TearDown() override {
        TGameState::DestroyInstance();
        WindowScriptTest::TearDown();
    }
};

TEST_F(WindowScriptBridgeTest, SetStateAndTheQueriesReachTheBridge) {
    std::string seen;
    TGameState::CreateInstance()->AddHandler(std::make_unique<HostStates>(seen));
    Run("return function() SetState(kPause, true); SetState('score', 1200);"
        " gMute, gRestart = QueryMuteGame(), QueryRestartMode();"
        " gLevel, gUnheld = GetState('level', 3), GetState('nobody', 4) end");

    EXPECT_EQ(windowScript->CoroutineError(), TString());
    // kPause arrives under the name pause with true written as 1; the numbers keep their text.
    EXPECT_EQ(seen, "pause=1;score=1200;");
    EXPECT_EQ(Global("gMute"), "true");
    EXPECT_EQ(Global("gRestart"), "false");
    EXPECT_EQ(Global("gLevel"), "7");
    // A name the handler does not hold answers its own fallback, 4.
    EXPECT_EQ(Global("gUnheld"), "4");
}

TEST_F(WindowScriptBridgeTest, WithoutABridgeStatesAreIgnoredAndQueriesAnswerTheirDefaults) {
    // No instance is created here, so SetState goes nowhere and the queries give false and the
    // fallback 3.
    Run("return function() SetState(kPause, false); gJump = QueryJumpToMenu(); gLevel = GetState('level', 3) end");

    EXPECT_EQ(windowScript->CoroutineError(), TString());
    EXPECT_EQ(Global("gJump"), "false");
    EXPECT_EQ(Global("gLevel"), "3");
}

}  // namespace
