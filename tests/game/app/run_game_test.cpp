// The game's main function, recorded step by step over scripted events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/app/game_steps.h"
#include "game/app/game_window_types.h"

namespace {

// Records each call RunGame makes as a line in steps and answers queries from the fields set by
// each test, so a test compares what the game did against a list of lines.
class RecordingSteps : public GameSteps {
public:
    void SetUpPlayLog() override { Note("SetUpPlayLog"); }
    void SetRendererOption(const char* name, const char* value) override {
        Note(std::string("SetRendererOption ") + name + "=" + value);
    }
    void SetWindowTitle() override { Note("SetWindowTitle"); }
    void CreateGameManager() override { Note("CreateGameManager"); }
    // Empty by default, which lets the start-up in the first test go on past CreateGameManager.
    TString UnplayableGameData() override { return unplayable.c_str(); }
    void ApplyDisplaySettings() override { Note("ApplyDisplaySettings"); }
    void StartSession() override { Note("StartSession"); }
    void LoadUserData() override { Note("LoadUserData"); }
    // Window types go to typeNames and not to steps, so they never shift the start-up order the
    // tests compare.
    void AddWindowType(const char* name, TWindowFactory) override { typeNames.push_back(name); }
    bool RunScript(const char* file) override {
        Note(std::string("RunScript ") + file);
        // Only the main loop script answers with mainScriptRuns; every other script, such as
        // scripts/quitverify.lua, answers with scriptsRun.
        return std::string(file) == "scripts/mainloop.lua" ? mainScriptRuns : scriptsRun;
    }
    TString ScriptRunError() override { return mainScriptError.c_str(); }
    void DoLuaString(const TString& text) override { Note(std::string("DoLuaString ") + text.CStr()); }
    // RunGame hands the scripts one less: 5 becomes setLevelOfPlant(4) in kStartUp and 8 becomes
    // setLevelOfPhoenix(7).
    int LevelOfPlant() override { return 5; }
    int LevelOfPhoenix() override { return 8; }
    void InsideGame(bool on) override {
        insideGame = on;
        Note(on ? "InsideGame true" : "InsideGame false");
    }
    bool AreInsideGame() override { return insideGame; }
    // With flowFailsAfter at 1, this is empty before the first dispatch and fails right after it;
    // the default SIZE_MAX never fails.
    TString ScriptFailure() override { return dispatched >= flowFailsAfter ? "flow.lua:3: boom" : ""; }
    void Refuse(const TString& why) override { Note(std::string("Refuse ") + why.CStr()); }

    // Start-up ends by calling InsideGame(false), so a level is entered only here, on the first
    // event fetched after start-up.
    void NextEvent(TAppEvent& event) override {
        // The scripts start a level once the start-up is over.
        if (enterLevel) insideGame = true;
        enterLevel = false;
        if (events.empty()) {
            // Once the scripted events run out, a quit ends the loop; the first test shows this
            // quit is never dispatched.
            MakeAppEvent(event, kEventQuit);
            return;
        }
        event = events.front();
        events.pop_front();
    }
    void StoreFullScreenSetting() override { Note("StoreFullScreenSetting"); }
    void DispatchEvent(const TAppEvent& event) override {
        ++dispatched;
        Note("DispatchEvent " + std::to_string(event.type) + "/" + std::to_string(event.param));
    }
    void PostQuit() override { Note("PostQuit"); }

    // These counts reach the shut-down as LevelsWon=2 and LevelsFailed=1 in kShutDown.
    int LevelsWon() override { return 2; }
    int LevelsLost() override { return 1; }
    void RecordPlayLog(const char* name, int value) override {
        Note(std::string("RecordPlayLog ") + name + "=" + std::to_string(value));
    }
    void SendPlayLog() override { Note("SendPlayLog"); }
    void DeleteSession() override { Note("DeleteSession"); }
    void DestroyGameManager() override { Note("DestroyGameManager"); }
    void DeleteTrophyTracker() override { Note("DeleteTrophyTracker"); }
    void FinishPlayLog() override { Note("FinishPlayLog"); }

    void Add(int type, int param = 0) {
        TAppEvent event;
        // Only the type and the parameter vary; the other fields of the event are left at 0.
        MakeAppEvent(event, type, 0, 0, param);
        events.push_back(event);
    }
    void Note(const std::string& step) { steps.push_back(step); }
    // The steps of the main loop: those after the start-up and before the shut-down.
    std::vector<std::string> LoopSteps() const {
        return std::vector<std::string>(steps.begin() + static_cast<long>(kStartUp.size()),
                                        steps.end() - static_cast<long>(kShutDown.size()));
    }

    // UnplayableGameData is asked between CreateGameManager and ApplyDisplaySettings, and the
    // window types are added before the main script, but neither leaves a line here.
    static inline const std::vector<std::string> kStartUp = {
        "SetUpPlayLog",
        "SetRendererOption new_subtractive=1",
        "SetRendererOption new_render_blend=1",
        "SetRendererOption texture_rectangle=1",
        "SetRendererOption fps=0",
        "SetWindowTitle",
        "CreateGameManager",
        "ApplyDisplaySettings",
        "StartSession",
        "LoadUserData",
        "RunScript scripts/mainloop.lua",
        "DoLuaString setLevelOfPlant(4)",
        "DoLuaString setLevelOfPhoenix(7)",
        "InsideGame false",
    };
    // The shut-down runs in full after a normal quit and after each refusal alike.
    static inline const std::vector<std::string> kShutDown = {
        "RecordPlayLog Alembria: LevelsWon=2",
        "RecordPlayLog Alembria: LevelsFailed=1",
        "SendPlayLog",
        "DeleteSession",
        "DestroyGameManager",
        "DeleteTrophyTracker",
        "FinishPlayLog",
    };

    std::deque<TAppEvent> events;
    std::vector<std::string> steps;
    std::vector<std::string> typeNames;
    bool insideGame = false;
    bool enterLevel = false;
    bool scriptsRun = true;  // other than the main script
    bool mainScriptRuns = true;
    std::string mainScriptError;  // why the main script failed, as the script host says
    std::string unplayable;
    size_t dispatched = 0;
    // Compared with dispatched, the number of DispatchEvent calls so far.
    size_t flowFailsAfter = SIZE_MAX;  // dispatched events
};

TEST(RunGameTest, StartsUpInOrderAndShutsDownAfterAnUndispatchedQuit) {
    RecordingSteps steps;
    // No events are added, so the first event fetched is the quit and the loop leaves no line.
    EXPECT_EQ(RunGame(steps), 0);
    std::vector<std::string> expected = RecordingSteps::kStartUp;
    expected.insert(expected.end(), RecordingSteps::kShutDown.begin(), RecordingSteps::kShutDown.end());
    EXPECT_EQ(steps.steps, expected);
}

TEST(RunGameTest, RegistersThirtyFourTypesOfThirtyThreeNamesBeforeTheMainScript) {
    RecordingSteps steps;
    RunGame(steps);
    // ASSERT stops the test here, so the indexing below cannot run past a shorter list.
    ASSERT_EQ(steps.typeNames.size(), 34u);
    EXPECT_EQ(std::set<std::string>(steps.typeNames.begin(), steps.typeNames.end()).size(), 33u);
    // The later registration of a name wins: the credits of row 32, the game's own text edit last.
    EXPECT_EQ(steps.typeNames[5], "CreditsWindow");
    // Index 31 is row 32; both CreditsWindow registrations count once in the 33 names.
    EXPECT_EQ(steps.typeNames[31], "CreditsWindow");
    EXPECT_EQ(steps.typeNames.front(), "ShopGameWindow");
    EXPECT_EQ(steps.typeNames.back(), "TextEdit");
}

// Over damaged game data, without its main script, or once its scripts' flow has ended in an error, the
// game would show nothing or empty days: it says why, shuts down and ends with its own status.
TEST(RunGameTest, RefusesToStartOrGoOnWhereNothingCouldShow) {
    const std::vector<std::string>& startUp = RecordingSteps::kStartUp;
    // Gives the start-up prefix up to and including step; step must be in kStartUp, since find
    // would otherwise return end and the +1 would run past it.
    auto upTo = [&](const char* step) {
        return std::vector<std::string>(startUp.begin(), std::find(startUp.begin(), startUp.end(), step) + 1);
    };
    struct Case {
        const char* name;
        std::function<void(RecordingSteps&)> damage;
        std::vector<std::string> steps;  // before the shut-down
    };
    std::vector<std::string> flowFailed = startUp;
    // Both idle events are queued, but only the first is dispatched: after it ScriptFailure is no
    // longer empty and the game refuses.
    flowFailed.insert(flowFailed.end(), {"DispatchEvent 1/0",
                                         "Refuse The game's scripts stopped: flow.lua:3: boom. The game cannot go on."});
    // Unplayable data is refused right after CreateGameManager, before any display setting or
    // session.
    std::vector<std::string> unplayable = upTo("CreateGameManager");
    unplayable.push_back("Refuse config.xml defines no levels. The game cannot start.");
    std::vector<std::string> noMainScript = upTo("RunScript scripts/mainloop.lua");
    // Without an error text from the script host the message names only the file.
    noMainScript.push_back("Refuse scripts/mainloop.lua cannot be loaded or run. The game cannot start.");
    std::vector<std::string> mainScriptFailed = noMainScript;
    // With an error text, it follows the file name after a colon, as in scripts/mainloop.lua:2:
    // boom.
    mainScriptFailed.back() = "Refuse scripts/mainloop.lua cannot be loaded or run: scripts/mainloop.lua:2: boom. "
                              "The game cannot start.";
    const Case cases[] = {
        {"unplayable data", [](RecordingSteps& s) { s.unplayable = "config.xml defines no levels"; }, unplayable},
        {"no main script", [](RecordingSteps& s) { s.mainScriptRuns = false; }, noMainScript},
        {"main script failed at its line",
         [](RecordingSteps& s) {
             s.mainScriptRuns = false;
             s.mainScriptError = "scripts/mainloop.lua:2: boom";
         },
         mainScriptFailed},
        {"flow failed", [](RecordingSteps& s) { s.flowFailsAfter = 1; }, flowFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSteps steps;
        // Two idle events give the loop something to dispatch; in the three start-up cases neither
        // is ever fetched.
        steps.Add(kEventIdle);
        steps.Add(kEventIdle);
        // Each case changes only the answers of its own fields, so the runs differ in one cause
        // each.
        c.damage(steps);
        // Every case, at start-up or inside the loop, ends with the same refusal status.
        EXPECT_EQ(RunGame(steps), kExitGameRefused);
        std::vector<std::string> expected = c.steps;
        expected.insert(expected.end(), RecordingSteps::kShutDown.begin(), RecordingSteps::kShutDown.end());
        EXPECT_EQ(steps.steps, expected);
    }
}

struct LoopCase {
    const char* name;
    std::vector<std::pair<int, int>> events;  // type, parameter
    bool insideLevel;                         // a level is being played
    // Copied into scriptsRun, so it is the answer of scripts/quitverify.lua.
    bool quitVerifyRuns;
    std::vector<std::string> loop;
};

// gtest prints a failing parameter through this, so only the case name is shown.
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class RunGameLoopTest : public testing::TestWithParam<LoopCase> {};

TEST_P(RunGameLoopTest, HandlesEachEventThenDispatchesIt) {
    const LoopCase& c = GetParam();
    RecordingSteps steps;
    for (auto [type, param] : c.events) steps.Add(type, param);
    // Set after the events are queued; NextEvent turns it into being inside a level at the first
    // fetch.
    steps.enterLevel = c.insideLevel;
    steps.scriptsRun = c.quitVerifyRuns;
    RunGame(steps);
    EXPECT_EQ(steps.LoopSteps(), c.loop);
}

const char kPause[] = "DoLuaString DoModal('scripts/pause.lua');";

// Each event is handled before it is dispatched: a close runs quitverify.lua and posts a quit only
// when it fails, a full-screen switch is stored, and only the first loss of activation inside a
// level leaves the game and opens the pause script, since it turns insideGame off for the second.
INSTANTIATE_TEST_SUITE_P(
    Events, RunGameLoopTest,
    testing::Values(
        LoopCase{"Close", {{kEventClose, 0}}, false, true, {"RunScript scripts/quitverify.lua", "DispatchEvent 3/0"}},
        LoopCase{"CloseWithoutQuitVerify", {{kEventClose, 0}}, false, false,
                 {"RunScript scripts/quitverify.lua", "PostQuit", "DispatchEvent 3/0"}},
        LoopCase{"FullScreen", {{kEventFullScreen, 1}}, false, true, {"StoreFullScreenSetting", "DispatchEvent 19/1"}},
        LoopCase{"TwoLossesOfActivationInALevel", {{kEventActivation, 0}, {kEventActivation, 0}}, true, true,
                 {"InsideGame false", kPause, "DispatchEvent 18/0", "DispatchEvent 18/0"}},
        LoopCase{"LossOfActivationInAMenu", {{kEventActivation, 0}}, false, true, {"DispatchEvent 18/0"}},
        LoopCase{"ActivationInALevel", {{kEventActivation, 1}}, true, true, {"DispatchEvent 18/1"}},
        LoopCase{"Idle", {{kEventIdle, 0}, {kEventLeftDown, 0}}, true, true, {"DispatchEvent 1/0", "DispatchEvent 5/0"}}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
