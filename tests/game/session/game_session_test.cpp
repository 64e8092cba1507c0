// The game session: level flow, preload order, cursor and the script functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/app/display_service.h"
#include "engine/scripthost/script.h"
#include "game/data/game_tables.h"
#include "game/session/game_session.h"
#include "tests/engine/core/files/file_fixture.h"
#include "tests/game/data/log_capture.h"

namespace {

// Six empty level records are appended in SetUp. The advance cases rely on this count: level 5
// wraps to 0, and level 6 is the first index past the table.
constexpr int kLevelCount = 6;

// Each test gets fresh global game tables with six empty levels, a zeroed level flow, and a
// session built over the test's own script state. TearDown destroys the session first, then clears
// both globals again.
class GameSessionTest : public FileLayerTest {
protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        // GetGameTables and GetLevelFlow reach process-wide objects. Without resetting them here
        // and in TearDown, one test's levels, level or money would carry into the next.
        GetGameTables() = GameTables();
        for (int i = 0; i < kLevelCount; ++i) GetGameTables().levels.Append(LevelRecord());
        GetLevelFlow() = LevelFlow();
        // The script tests below rely on the session registering its script functions
        // (getCurrentLevel, setCurrentLevel, isNextLevelCollapse) in the state passed here.
        session_ = std::make_unique<clsGameSession>(&script_);
    }
    void TearDown() override {
        session_.reset();
        GetGameTables() = GameTables();
        GetLevelFlow() = LevelFlow();
        FileLayerTest::TearDown();
    }

    // A failing ASSERT inside this helper returns from the helper only, not from the test. The
    // failing code is printed with it.
    void Run(const std::string& code) { ASSERT_EQ(script_.DoLuaString(code.c_str()), 0) << code; }
    // tostring turns the value into text in the global "result", so booleans and numbers compare
    // as strings such as "false" or "4".
    std::string Text(const std::string& expression) {
        Run("result = tostring(" + expression + ")");
        return script_.GetGlobalString("result").CStr();
    }

    TScript script_;
    std::unique_ptr<clsGameSession> session_;
};

struct AdvanceCase {
    int levelBefore;
    int levelAfter;
    bool collapseNext;
};

// Lets gtest name a failing case readably, for example "2 to 3, collapse next", instead of
// printing raw bytes.
void PrintTo(const AdvanceCase& c, std::ostream* out) {
    *out << c.levelBefore << " to " << c.levelAfter << (c.collapseNext ? ", collapse next" : "");
}

class AdvanceLevelTest : public GameSessionTest, public testing::WithParamInterface<AdvanceCase> {};

// Every case starts with 100 money and advances with 40. Whatever the level, the money must become
// 140 and the win counter 1.
TEST_P(AdvanceLevelTest, MovesOnAddsTheMoneyAndCountsTheWin) {
    const AdvanceCase& c = GetParam();
    GetLevelFlow().currentLevel = c.levelBefore;
    GetLevelFlow().playerMoney = 100;
    session_->AdvanceLevel(40);
    EXPECT_EQ(GetLevelFlow().currentLevel, c.levelAfter);
    EXPECT_EQ(GetLevelFlow().playerMoney, 140);
    EXPECT_EQ(session_->IsNextLevelCollapse(), c.collapseNext);
    EXPECT_EQ(session_->GetLevelsWon(), 1);
}

// Six levels: the collapse game comes before the levels 3 and 6 (the last wraps to 0, which sets nothing).
INSTANTIATE_TEST_SUITE_P(Levels, AdvanceLevelTest,
                         testing::Values(AdvanceCase{0, 1, false}, AdvanceCase{1, 2, false}, AdvanceCase{2, 3, true},
                                         AdvanceCase{3, 4, false}, AdvanceCase{5, 0, false}));

// The first advance goes from 2 to 3 and sets the flag. The second goes from 3 to 4, which by the
// cases above sets nothing, yet the flag is still true. Advancing never clears it; only
// ClearCollapseFlag does.
TEST_F(GameSessionTest, TheCollapseFlagStaysUntilCleared) {
    GetLevelFlow().currentLevel = 2;
    session_->AdvanceLevel(0);
    session_->AdvanceLevel(0);
    EXPECT_TRUE(session_->IsNextLevelCollapse());
    session_->ClearCollapseFlag();
    EXPECT_FALSE(session_->IsNextLevelCollapse());
}

// Every flow field starts non-zero and both counters are raised first, so each expectation can
// only pass if ResetSession clears that value.
TEST_F(GameSessionTest, ResetClearsTheFlowAndTheCounters) {
    GetLevelFlow() = LevelFlow{4, 2, 300};
    session_->AdvanceLevel(10);
    session_->CountLoss();
    session_->ResetSession();
    EXPECT_EQ(GetLevelFlow().currentLevel, 0);
    EXPECT_EQ(GetLevelFlow().collapseLevel, 0);
    EXPECT_EQ(GetLevelFlow().playerMoney, 0);
    EXPECT_EQ(session_->GetLevelsWon(), 0);
    EXPECT_EQ(session_->GetLevelsLost(), 0);
    EXPECT_FALSE(session_->IsNextLevelCollapse());
}

TEST_F(GameSessionTest, TheCurrentLevelRecordIsCheckedAgainstTheLevels) {
    GetLevelFlow().currentLevel = kLevelCount - 1;
    // The last valid index returns the table's own record: the same address, not a copy.
    EXPECT_EQ(session_->GetCurrentLevelRecord(), &GetGameTables().levels.At(kLevelCount - 1));
    // The capture starts after the valid lookup, so the messages checked come only from the
    // out-of-range one.
    LogCapture log;
    GetLevelFlow().currentLevel = kLevelCount;
    // Index 6 equals the level count: the lookup returns null and logs one error naming both the
    // level and the count.
    EXPECT_EQ(session_->GetCurrentLevelRecord(), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"[ERROR] There is no level 6: the game data has 6 levels"});
}

// Each LoadPendingAssets call loads one asset and returns true while anything was queued, so the
// loop counts 6 and a seventh call returns false.
TEST_F(GameSessionTest, PendingAssetsLoadTheGameListThenTheMenuListEachLastFirst) {
    for (const char* name : {"g1", "g2", "g3"}) session_->AddPreloadAnim(name);
    session_->AddPreloadSound("s");
    for (const char* name : {"m1", "m2"}) session_->AddMenuPreloadAnim(name);
    LogCapture log;
    int loads = 0;
    while (session_->LoadPendingAssets()) ++loads;
    EXPECT_EQ(loads, 6);
    std::vector<std::string> order;
    for (const std::string& message : log.Messages()) {
        // Keeps only the asset name: the text after "asset " up to the next space.
        std::string name = message.substr(message.find("asset ") + 6);
        order.push_back(name.substr(0, name.find(' ')));
    }
    // The game list loads first, last-added first, so the sound added after g3 leads and carries
    // its "?group=1000" suffix. The menu list follows, also last-first.
    EXPECT_EQ(order, (std::vector<std::string>{"s?group=1000", "g3", "g2", "g1", "m2", "m1"}));
    EXPECT_FALSE(session_->LoadPendingAssets());
}

TEST_F(GameSessionTest, MenuAssetsLoadFromTheMenuListOnly) {
    session_->AddPreloadAnim("g");
    session_->AddMenuPreloadAnim("m");
    // Only the menu list is drawn from: one load for "m", then false although "g" is still queued.
    EXPECT_TRUE(session_->LoadMenuAssets());
    EXPECT_FALSE(session_->LoadMenuAssets());
    EXPECT_TRUE(session_->LoadPendingAssets());  // the game list is still there
}

TEST_F(GameSessionTest, MissingSoundsAreNotPlayed) {
    // A sound that was never loaded can be neither played nor paused, and stopping it must simply
    // return.
    EXPECT_FALSE(session_->PlaySound("audio/sfx/none", false));
    EXPECT_FALSE(session_->PauseSound("audio/sfx/none", true));
    session_->StopSound("audio/sfx/none");
}

TEST_F(GameSessionTest, SetCurrentLevelStartsTheNextGameWithoutChangingIt) {
    Run("calls = '' function playShopGame(n) calls = calls .. 'shop' .. n .. ';' end "
        "function playCollapseGame() calls = calls .. 'collapse;' end");
    GetLevelFlow().currentLevel = 4;
    // Level 4 with no collapse flag starts the shop game for level 4 and leaves the level
    // unchanged.
    Run("setCurrentLevel()");
    EXPECT_EQ(Text("calls"), "shop4;");
    EXPECT_EQ(Text("getCurrentLevel()"), "4");
    EXPECT_EQ(Text("isNextLevelCollapse()"), "false");

    GetLevelFlow().currentLevel = 2;
    session_->AdvanceLevel(0);
    // Advancing from 2 to 3 set the flag. setCurrentLevel then starts the collapse game both
    // times, because it does not clear the flag.
    Run("calls = '' setCurrentLevel() setCurrentLevel()");
    EXPECT_EQ(Text("calls"), "collapse;collapse;");
    EXPECT_EQ(Text("isNextLevelCollapse()"), "true");
    EXPECT_EQ(Text("getCurrentLevel()"), "3");
}

TEST_F(GameSessionTest, ScriptFunctionsEndWithTheSession) {
    // The script functions stay in the state after the session is gone. Calling one must still
    // work and answers 0 here.
    session_.reset();
    EXPECT_EQ(Text("getCurrentLevel()"), "0");
}

// The cursor pictures the application was handed.
int cursorsSet = 0;

class CursorDisplay : public IDisplay {
public:
    void SetMouseImage(const std::shared_ptr<TTexture>&, int hotX, int hotY, bool direct) override {
        EXPECT_EQ(hotX, 0);
        EXPECT_EQ(hotY, 0);
        EXPECT_TRUE(direct);
        ++cursorsSet;
    }
};

class GameSessionCursorTest : public GameSessionTest {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        cursorsSet = 0;
        // The factory is installed before the base SetUp and before CreateDisplay, so the
        // application's display is a CursorDisplay.
        SetDisplayFactory([]() -> std::unique_ptr<IDisplay> { return std::make_unique<CursorDisplay>(); });
        GameSessionTest::SetUp();
        auto* data = new TApplicationData("");
        data->startupFolder = Path("");
        data->userDataFolder = Path("user");
        data->commonDataFolder = Path("common");
        application_ = std::make_unique<TApplication>(data);
        application_->CreateDisplay();
    }
    void TearDown() override {
        // The session is destroyed before the application it was handed, then the factory and the
        // working folder saved in SetUp are restored.
        session_.reset();
        application_.reset();
        SetDisplayFactory(nullptr);
        std::filesystem::current_path(previousFolder_);
        GameSessionTest::TearDown();
    }

    std::unique_ptr<TApplication> application_;
    std::filesystem::path previousFolder_;
};

// Without an application nothing is shown. After SetApplication, the count goes 1 (arrow), 2
// (hand, whose repeat is skipped), 3 (forced hand). Kind 7 is stored but sets no picture.
TEST_F(GameSessionCursorTest, TheSameKindIsSetOnceUnlessForced) {
    session_->SetCursor(clsGameSession::kArrowCursor, false);  // no application yet
    EXPECT_EQ(cursorsSet, 0);
    session_->SetApplication(application_.get());
    session_->SetCursor(clsGameSession::kArrowCursor, false);
    EXPECT_EQ(cursorsSet, 1);
    session_->SetCursor(clsGameSession::kHandCursor, false);
    session_->SetCursor(clsGameSession::kHandCursor, false);
    EXPECT_EQ(cursorsSet, 2);
    session_->SetCursor(clsGameSession::kHandCursor, true);
    EXPECT_EQ(cursorsSet, 3);
    session_->SetCursor(7, false);  // recorded only
    EXPECT_EQ(cursorsSet, 3);
    EXPECT_EQ(session_->GetCursorKind(), 7);
}

}  // namespace
