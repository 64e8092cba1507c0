// Scenarios of headless runs: the file format, the waits on the probe, and the steps played pass by pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/app/scenario.h"
#include "game/app/scenario_player.h"

namespace {

namespace fs = std::filesystem;

// A scenario file of the given text in a folder of the test's own.
class ScenarioFile {
public:
    // Names the file after the process id in the system temp folder, so test processes running
    // side by side do not share a file. Within one process each Read builds and removes its file
    // before the next one, so a single name serves them all.
    explicit ScenarioFile(const std::string& text)
        : path_(fs::temp_directory_path() / ("alembria-scenario-" + std::to_string(::getpid()) + ".scenario")) {
        // The unnamed stream is closed at the end of this statement, so the text is flushed to
        // disk before ReadScenario opens the path.
        std::ofstream(path_) << text;
    }
    // Removing the file on scope exit leaves nothing behind for the next Read, which reuses the
    // same name.
    ~ScenarioFile() { fs::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

// Writes the text to a scratch file, parses it and returns its steps. On a refused file the steps
// are cleared, so an empty result stands for a refused file or one with no steps, whatever
// ReadScenario put into the vector. The file lives only for this call.
std::vector<ScenarioStep> Read(const std::string& text, std::string& error) {
    ScenarioFile file(text);
    std::vector<ScenarioStep> steps;
    if (!ReadScenario(file.Path(), steps, error)) steps.clear();
    return steps;
}

TEST(ScenarioFormatTest, ReadsEveryStepWithItsLine) {
    std::string error;
    std::vector<ScenarioStep> steps = Read(
        "# brew\n"
        "\n"
        "  wait until cauldron0 != idle  \n"
        "wait until money >= 20\n"
        "click 462 470\n"
        "right-click 300 -5\n"
        "move 578 200\n"
        "key p\n"
        "key 27\n"
        "lua  onPotionSelected(0); print('a b')\n"
        "drag 1 2 3 -4\n"
        "type O'Brien \\  test\n"
        "shot lost\n"
        "tap 12 34\n",
        error);
    // Streaming the error shows the parser's message if it refused the text. ASSERT stops before
    // the indexing below could run past the end.
    ASSERT_EQ(steps.size(), 12u) << error;
    EXPECT_EQ(steps[0].kind, ScenarioStep::kWait);
    EXPECT_EQ(steps[0].line, 3);
    // The step's text is the line with its outer blanks trimmed, which is the form quoted in
    // failure messages.
    EXPECT_EQ(steps[0].text, "wait until cauldron0 != idle");
    EXPECT_EQ(steps[0].field, "cauldron0");
    EXPECT_EQ(steps[0].compare, ProbeCompare::kNotEqual);
    EXPECT_EQ(steps[0].value, "idle");
    EXPECT_EQ(steps[1].compare, ProbeCompare::kGreaterOrEqual);
    EXPECT_EQ(steps[1].value, "20");
    EXPECT_EQ(steps[2].kind, ScenarioStep::kClick);
    EXPECT_EQ(steps[2].x, 462);
    EXPECT_EQ(steps[2].y, 470);
    EXPECT_EQ(steps[3].kind, ScenarioStep::kRightClick);
    // Negative coordinates are accepted.
    EXPECT_EQ(steps[3].y, -5);
    EXPECT_EQ(steps[4].kind, ScenarioStep::kMove);
    EXPECT_EQ(steps[5].key, 'P');  // letters name their keys as key events carry them, in upper case
    EXPECT_EQ(steps[6].key, 27);
    EXPECT_EQ(steps[7].kind, ScenarioStep::kLua);
    // The blanks after the word are dropped, but the rest of the line is kept whole, with its
    // semicolons, quotes and inner blanks.
    EXPECT_EQ(steps[7].argument, "onPotionSelected(0); print('a b')");
    EXPECT_EQ(steps[7].line, 10);
    EXPECT_EQ(steps[8].kind, ScenarioStep::kDrag);
    EXPECT_EQ(steps[8].x, 1);
    EXPECT_EQ(steps[8].y, 2);
    EXPECT_EQ(steps[8].toX, 3);
    EXPECT_EQ(steps[8].toY, -4);
    EXPECT_EQ(steps[9].kind, ScenarioStep::kType);
    EXPECT_EQ(steps[9].argument, "O'Brien \\  test");  // as typed, blanks and all
    EXPECT_EQ(steps[10].kind, ScenarioStep::kShot);
    EXPECT_EQ(steps[10].argument, "lost");
    EXPECT_EQ(steps[11].kind, ScenarioStep::kTap);
    EXPECT_EQ(steps[11].x, 12);
    EXPECT_EQ(steps[11].y, 34);
}

// name becomes the instantiated test's name, and line is the one scenario line that must be
// refused.
struct BadLine {
    const char* name;
    const char* line;
};

class ScenarioBadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(ScenarioBadLineTest, IsRefusedWithItsLineNumber) {
    std::string error;
    EXPECT_TRUE(Read(std::string("click 1 2\n") + GetParam().line + "\n", error).empty());
    EXPECT_NE(error.find(".scenario:2: expected"), std::string::npos) << error;
}

// The name generator uses each case's name, so names must stay unique and be made of letters,
// digits and underscores. The cases cover an unknown word, waits without until or with an unknown
// operator, ordering against text, trailing words, wrong counts or words for coordinates, and key
// values that are words, fractions, out of int range, NaN or infinite. They also cover empty lua,
// type and shot steps, and a shot name with two words or a path.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioBadLineTest,
    testing::Values(BadLine{"UnknownStep", "jump 1 2"}, BadLine{"WaitWithoutUntil", "wait money = 1"},
                    BadLine{"UnknownComparison", "wait until money == 1"},
                    BadLine{"OrderingWithText", "wait until carry > potion0"},
                    BadLine{"WaitWithMore", "wait until money = 1 2"}, BadLine{"ClickWithOneNumber", "click 4"},
                    BadLine{"ClickWithText", "click four 5"}, BadLine{"ClickWithMore", "click 4 5 6"},
                    BadLine{"DragWithThreeNumbers", "drag 1 2 3"},
                    BadLine{"KeyWord", "key Escape"}, BadLine{"KeyFraction", "key 2.5"},
                    BadLine{"KeyPastAnInt", "key 1e10"}, BadLine{"KeyNotANumber", "key nan"},
                    BadLine{"KeyInfinite", "key -inf"},
                    BadLine{"KeyMissing", "key"}, BadLine{"LuaWithoutText", "lua   "},
                    BadLine{"TypeWithoutText", "type"}, BadLine{"ShotWithoutName", "shot"},
                    BadLine{"ShotWithTwoNames", "shot a b"}, BadLine{"ShotNameWithAPath", "shot ../day"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// A file that cannot be opened fails the read with a message naming the path exactly as given.
TEST(ScenarioFormatTest, MissingFileIsNamed) {
    std::vector<ScenarioStep> steps;
    std::string error;
    EXPECT_FALSE(ReadScenario("/no/such.scenario", steps, error));
    EXPECT_EQ(error, "cannot read the scenario /no/such.scenario");
}

// wait is a single scenario line; shown is what ProbeShows must answer for it against the fixed
// probe below.
struct ProbeCase {
    const char* name;
    const char* wait;
    bool shown;
};

class ProbeShowsTest : public testing::TestWithParam<ProbeCase> {};

// The map stands for the game's probe. The step's field is looked up in it and passed as an empty
// optional when absent, as RecordingGame::ProbeValue does.
TEST_P(ProbeShowsTest, ComparesTheField) {
    const std::map<std::string, std::string> probe{{"level", "0"},         {"money", "25"},
                                                   {"carry", "potion0"},   {"cauldron0", "boiling"},
                                                   {"place0", "Alchemist:2"}, {"moneyBack", "3"}};
    std::string error;
    std::vector<ScenarioStep> steps = Read(GetParam().wait, error);
    ASSERT_EQ(steps.size(), 1u) << error;
    auto field = probe.find(steps[0].field);
    std::optional<std::string> shown;
    if (field != probe.end()) shown = field->second;
    EXPECT_EQ(ProbeShows(shown, steps[0]), GetParam().shown);
}

// Numbers are compared as numbers, so 25 equals 25.0 and 25 > 24.5. A text value such as potion0
// is never ordered, so carry >= 1 is false. A field the probe lacks is shown for neither = nor !=.
INSTANTIATE_TEST_SUITE_P(
    Waits, ProbeShowsTest,
    testing::Values(ProbeCase{"TextEqual", "wait until carry = potion0", true},
                    ProbeCase{"TextDiffers", "wait until carry = potion1", false},
                    ProbeCase{"TextNotEqual", "wait until cauldron0 != idle", true},
                    ProbeCase{"TextWithColon", "wait until place0 = Alchemist:2", true},
                    ProbeCase{"NumbersAsNumbers", "wait until money = 25.0", true},
                    ProbeCase{"Less", "wait until money < 25", false},
                    ProbeCase{"LessOrEqual", "wait until money <= 25", true},
                    ProbeCase{"Greater", "wait until money > 24.5", true},
                    ProbeCase{"GreaterOrEqual", "wait until money >= 26", false},
                    ProbeCase{"OrderingOnText", "wait until carry >= 1", false},
                    ProbeCase{"MissingField", "wait until order = none", false},
                    ProbeCase{"MissingFieldNotEqual", "wait until order != none", false}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// A game that records the input and script text it is given and shows the probe fields it is told to,
// counting the whole lines asked of it.
class RecordingGame : public ScenarioPlayer::Game {
public:
    // Counts each call, then joins the fields as key=value pairs with single blanks, in the map's
    // key order. With the default probe it gives money=0, the text that failure messages end with.
    std::string ProbeLine() override {
        ++linesAsked;
        std::string line;
        for (const auto& [key, value] : probe) line += (line.empty() ? "" : " ") + key + "=" + value;
        return line;
    }
    // Answers one field without building the whole line, and gives no value for an unknown field.
    std::optional<std::string> ProbeValue(const std::string& key) override {
        auto field = probe.find(key);
        if (field == probe.end()) return std::nullopt;
        return field->second;
    }
    // Records each event as type/param@x,y, so a move to 10,20 reads 8/0@10,20, as the test below
    // expects.
    void Input(const TAppEvent& event) override {
        input.push_back(std::to_string(event.type) + "/" + std::to_string(event.param) + "@" +
                        std::to_string(event.x) + "," + std::to_string(event.y));
    }
    // Records the text and reports scriptsRun, so a test can make every script fail.
    bool RunLua(const std::string& text) override {
        lua.push_back(text);
        return scriptsRun;
    }
    // Shots go into the same list as scripts, prefixed with shot, so one vector shows the order of
    // both.
    void Shot(const std::string& name) override { lua.push_back("shot " + name); }

    // Starts with money at 0; a test may change it between passes to make a wait come true.
    std::map<std::string, std::string> probe{{"money", "0"}};
    int linesAsked = 0;
    std::vector<std::string> input;
    std::vector<std::string> lua;  // the script texts run and the shots taken, in turn
    bool scriptsRun = true;
};

// Parses the text, expecting no error, and builds a player named play.scenario, the name that
// failure messages begin with. waitLimitMs is how long one wait may go unshown.
ScenarioPlayer Player(const std::string& text, uint32_t waitLimitMs = kScenarioWaitMs) {
    std::string error;
    std::vector<ScenarioStep> steps = Read(text, error);
    EXPECT_TRUE(error.empty()) << error;
    return ScenarioPlayer("play.scenario", steps, waitLimitMs);
}

using Progress = ScenarioPlayer::Progress;

// key P gives 80, its character code. key -128 goes down as -128, but its key up carries 65408,
// which is 65536 - 128.
TEST(ScenarioPlayerTest, InputStepsBecomeThePlayersEvents) {
    ScenarioPlayer player =
        Player("click 10 20\ntap 7 8\nright-click 30 40\nmove 5 6\ndrag 1 2 3 4\nkey P\nkey -128\nkey 13\n");
    RecordingGame game;
    // Every pass runs at time 0. Each action takes a pass, and the loop ends once the player stops
    // playing.
    while (player.OnIdle(0, game) == Progress::kPlaying) {
    }
    EXPECT_EQ(game.input, (std::vector<std::string>{
                              "8/0@10,20", "5/0@10,20", "7/0@10,20",  // move, left down, left up
                              "5/0@7,8", "7/0@7,8",                   // a tap: no move
                              "8/0@30,40", "6/1@30,40", "6/0@30,40",  // move, right down, right up
                              "8/0@5,6",                              //
                              "8/0@1,2", "5/0@1,2", "8/0@3,4", "7/0@3,4",  // a drag
                              "11/80@0,0", "12/80@0,0",               // key down, key up
                              "11/-128@0,0", "12/65408@0,0",          // key up in its 16-bit form
                              "11/13@0,0", "14/13@0,0", "12/13@0,0"}));  // Return types its character
}

// Pass 0 skips the met wait and sends the click's three events. The second wait is also met and
// costs no pass, so pass 16 runs a(). Pass 32 takes the shot, and pass 48 has nothing left and
// reports done. Quitting after that stays done.
TEST(ScenarioPlayerTest, EachActionHasAPassOfItsOwnAndMetWaitsDoNot) {
    ScenarioPlayer player = Player("wait until money = 0\nclick 1 1\nwait until money = 0\nlua a()\nshot b\n");
    RecordingGame game;
    EXPECT_EQ(player.OnIdle(0, game), Progress::kPlaying);
    EXPECT_EQ(game.input.size(), 3u);
    EXPECT_TRUE(game.lua.empty());
    EXPECT_EQ(player.OnIdle(16, game), Progress::kPlaying);
    EXPECT_EQ(game.lua, std::vector<std::string>{"a()"});
    EXPECT_EQ(player.OnIdle(32, game), Progress::kPlaying);
    EXPECT_EQ(game.lua, (std::vector<std::string>{"a()", "shot b"}));
    EXPECT_EQ(player.OnIdle(48, game), Progress::kDone);
    EXPECT_EQ(player.OnQuit(game), Progress::kDone);
}

// The scenario may end on any pass once nothing but waits is left.
TEST(ScenarioPlayerTest, OnlyWaitsLeftOnceTheLastActionIsDone) {
    // After pass 0 the click is done, but an unmet wait still stands before the lua step. With
    // money at 20, pass 16 passes the wait and runs a(), leaving one wait only.
    ScenarioPlayer player = Player("click 1 1\nwait until money >= 20\nlua a()\nwait until money >= 20\n");
    RecordingGame game;
    EXPECT_FALSE(player.OnlyWaitsLeft());
    player.OnIdle(0, game);
    EXPECT_FALSE(player.OnlyWaitsLeft());
    game.probe["money"] = "20";
    player.OnIdle(16, game);
    EXPECT_TRUE(player.OnlyWaitsLeft());
    game.probe["money"] = "0";
    // The last wait is unmet again, so the player keeps playing even though only waits are left.
    EXPECT_EQ(player.OnIdle(32, game), Progress::kPlaying);
    EXPECT_TRUE(player.OnlyWaitsLeft());
    // A scenario with no steps has no actions left, so only waits remain.
    EXPECT_TRUE(Player("").OnlyWaitsLeft());
}

// The wait is first checked at 1016. At 30000, money 19 still falls short of 20, so the lua step
// must not run.
TEST(ScenarioPlayerTest, WaitHoldsUntilTheProbeShowsIt) {
    ScenarioPlayer player = Player("click 1 1\nwait until money >= 20\nlua done()\n");
    RecordingGame game;
    player.OnIdle(1000, game);
    EXPECT_EQ(player.OnIdle(1016, game), Progress::kPlaying);
    game.probe["money"] = "19";
    EXPECT_EQ(player.OnIdle(30000, game), Progress::kPlaying);
    EXPECT_TRUE(game.lua.empty());
    game.probe["money"] = "20";
    EXPECT_EQ(player.OnIdle(61000, game), Progress::kPlaying);  // shown: the cap no longer matters
    EXPECT_EQ(game.lua, std::vector<std::string>{"done()"});
}

TEST(ScenarioPlayerTest, WaitFailsAfterSixtySecondsOfGameTimeWithTheProbe) {
    ScenarioPlayer player = Player("click 1 1\n\nwait until money >= 20\nlua never()\n");
    RecordingGame game;
    player.OnIdle(0, game);
    EXPECT_EQ(player.OnIdle(500, game), Progress::kPlaying);
    EXPECT_EQ(player.OnIdle(500 + kScenarioWaitMs - 1, game), Progress::kPlaying);
    EXPECT_EQ(player.OnIdle(500 + kScenarioWaitMs, game), Progress::kFailed);
    EXPECT_EQ(player.Failure(),
              "play.scenario:3: wait until money >= 20: not shown within 60 s of game time; probe: money=0");
    // After a failure, the next pass reports done and no later step runs.
    EXPECT_EQ(player.OnIdle(500 + kScenarioWaitMs + 16, game), Progress::kDone);
    EXPECT_TRUE(game.lua.empty());
}

// A wait is checked every pass: it asks the game for its own field alone, and the whole line, which asks
// every part of the game, only to tell why the scenario failed.
TEST(ScenarioPlayerTest, WaitsAskForTheirFieldAloneAndTheWholeLineOnlyOnFailing) {
    // The first wait is met at once; the second never is, since money stays 0. Passes every 16 ms
    // up to just below the limit never ask for the whole line, and the failing pass asks for it
    // exactly once.
    ScenarioPlayer player = Player("wait until money = 0\nwait until money = 1\n");
    RecordingGame game;
    for (uint32_t now = 0; now < kScenarioWaitMs; now += 16) ASSERT_EQ(player.OnIdle(now, game), Progress::kPlaying);
    EXPECT_EQ(game.linesAsked, 0);
    EXPECT_EQ(player.OnIdle(kScenarioWaitMs, game), Progress::kFailed);
    EXPECT_EQ(game.linesAsked, 1);
}

// On the desktop the machine's clock runs on while a busy machine holds the game back (a loading
// screen may take minutes): a wait there has the desktop's limit.
TEST(ScenarioPlayerTest, AWaitOnTheDesktopHasTheDesktopsLimit) {
    // With the desktop limit, 60 s no longer fails the wait. The failure comes at 300 s, and its
    // message says so.
    ScenarioPlayer player = Player("wait until money = 1\n", kDesktopScenarioWaitMs);
    RecordingGame game;
    EXPECT_EQ(player.OnIdle(0, game), Progress::kPlaying);
    EXPECT_EQ(player.OnIdle(kScenarioWaitMs, game), Progress::kPlaying);
    EXPECT_EQ(player.OnIdle(kDesktopScenarioWaitMs, game), Progress::kFailed);
    EXPECT_EQ(player.Failure(),
              "play.scenario:1: wait until money = 1: not shown within 300 s of game time; probe: money=0");
}

// Starting 256 ms before the 32-bit clock wraps, 0xFFFFFF00 + 60000 wraps to 59744. The player
// must still count 60000 ms between the two readings and fail exactly then.
TEST(ScenarioPlayerTest, WaitCapCountsAcrossTheClocksWrap) {
    ScenarioPlayer player = Player("wait until money = 1\n");
    RecordingGame game;
    EXPECT_EQ(player.OnIdle(0xFFFFFF00u, game), Progress::kPlaying);
    EXPECT_EQ(player.OnIdle(0xFFFFFF00u + kScenarioWaitMs - 1, game), Progress::kPlaying);
    EXPECT_EQ(player.OnIdle(0xFFFFFF00u + kScenarioWaitMs, game), Progress::kFailed);
}

// With scripts failing, the lua step fails in the first pass. Its message names the line and the
// step, and the click after it is never sent.
TEST(ScenarioPlayerTest, FailingScriptStopsTheScenario) {
    ScenarioPlayer player = Player("lua broken(\nclick 1 1\n");
    RecordingGame game;
    game.scriptsRun = false;
    EXPECT_EQ(player.OnIdle(0, game), Progress::kFailed);
    EXPECT_EQ(player.Failure(), "play.scenario:1: lua broken(: the script failed (the log holds its error)");
    EXPECT_TRUE(game.input.empty());
}

TEST(ScenarioPlayerTest, GameQuittingWithStepsLeftFailsAtTheNextStep) {
    ScenarioPlayer player = Player("click 1 1\nwait until money = 0\nwait until won = 1\nlua a()\n");
    RecordingGame game;
    player.OnIdle(0, game);
    EXPECT_EQ(player.OnQuit(game), Progress::kFailed);
    EXPECT_EQ(player.Failure(), "play.scenario:3: wait until won = 1: the game quit first; probe: money=0");
}

// Waits still left at quit are checked once more. With won set to 1 both are met, and the scenario
// ends done.
TEST(ScenarioPlayerTest, WaitsShownAsTheGameQuitsAreMet) {
    ScenarioPlayer player = Player("click 1 1\nwait until money = 0\nwait until won = 1\n");
    RecordingGame game;
    player.OnIdle(0, game);
    game.probe["won"] = "1";
    EXPECT_EQ(player.OnQuit(game), Progress::kDone);
}

// A file of comments only has no steps, so the first pass ends it.
TEST(ScenarioPlayerTest, EmptyScenarioIsDoneAtOnce) {
    ScenarioPlayer player = Player("# nothing\n");
    RecordingGame game;
    EXPECT_EQ(player.OnIdle(0, game), Progress::kDone);
}

}  // namespace
