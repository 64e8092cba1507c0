/*
 * Tests for the trophy tracker singleton. Each test runs against a fresh instance built from
 * global game tables with five levels and thresholds set out of reach. A recording listener
 * collects every trophy bit the tracker reports, and a log capture checks the exact lines it
 * writes. Tests lower thresholds after the tracker exists, then drive it through StartLevel, the
 * Count methods, MarkExpert and LevelEnded, and read back counts, bit masks and the dirty flag.
 * Others send the counts through UserRecord and its progress text and back.
 */
#include "game/data/trophy_tracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/game_tables.h"
#include "game/data/saved_progress.h"
#include "game/data/trophy_listener.h"
#include "tests/game/data/log_capture.h"

namespace {

// Keeps trophy bits in the order the tracker reports them, so a test can check both which trophies
// came and that each came only once.
class RecordingListener : public iTrophies {
public:
    void OnTrophyGained(clsTrophyTracker*, unsigned bit) override { gained.push_back(bit); }
    std::vector<unsigned> gained;
};

class TrophyTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { SetLevels(5); }
    void TearDown() override {
        // Destroying the singleton and restoring default tables keeps one test's tracker and
        // thresholds from reaching the next.
        clsTrophyTracker::DestroyInstance();
        GetGameTables() = GameTables();
    }

    // A tracker made for a game of count levels, with thresholds no test reaches unless it lowers them.
    clsTrophyTracker& SetLevels(int count) {
        // The tables are filled before GetInstance, so the new tracker sees this level count.
        // Tests lower thresholds after this returns and the lower values still take effect, so the
        // tracker reads them while counting.
        clsTrophyTracker::DestroyInstance();
        GameTables& tables = GetGameTables();
        tables = GameTables();
        tables.levelCount = count;
        tables.grandWitchLevels = count;
        tables.magicCatBeltLevels = count;
        for (int* threshold : {&tables.potionMaster, &tables.potionMasterGold, &tables.goldenPhoenixFeather,
                               &tables.artifact, &tables.plant, &tables.potionpedia, &tables.shopMonth,
                               &tables.shopYear, &tables.upgradeFreak})
            *threshold = 1000;
        tracker_ = clsTrophyTracker::GetInstance();
        tracker_->SetListener(&listener_);
        return *tracker_;
    }

    // Loads a record whose only non-zero statistics are the clean-level bits.
    void SetCleanBits(uint32_t bits) {
        UserRecord record;
        record.cleanLevelBits = bits;
        tracker_->LoadFromRecord(record);
    }

    clsTrophyTracker* tracker_ = nullptr;
    RecordingListener listener_;
};

// Counts add up over levels: two on level 0 and the third on level 1 make three, so PotionMaster
// comes with the third potion and PotionMasterGold with the fifth. The per-level vector still
// keeps 2 and 3 apart, and the log puts each trophy line before the counter line of the potion
// that earned it.
TEST_F(TrophyTrackerTest, PotionTrophiesAreAwardedOnceWhenTheTotalOverAllLevelsReachesTheirThresholds) {
    GetGameTables().potionMaster = 3;
    GetGameTables().potionMasterGold = 5;
    LogCapture log;
    tracker_->StartLevel(0);
    tracker_->CountPotion();
    tracker_->CountPotion();
    tracker_->StartLevel(1);
    tracker_->CountPotion();  // third over both levels
    tracker_->CountPotion();
    // The fourth potion adds nothing, because each trophy is reported once.
    EXPECT_EQ(listener_.gained, std::vector<unsigned>{clsTrophyTracker::kPotionMaster});
    tracker_->CountPotion();
    EXPECT_EQ(listener_.gained, (std::vector<unsigned>{clsTrophyTracker::kPotionMaster,
                                                       clsTrophyTracker::kPotionMasterGold}));
    EXPECT_TRUE(tracker_->HasPotionMaster());
    EXPECT_TRUE(tracker_->HasPotionMasterGold());
    EXPECT_EQ(tracker_->GetServedPotions(), (std::vector<int>{2, 3, 0, 0, 0}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Potion counter: 1", "Potion counter: 2",
                                                        "New Trophy: PotionMaster:", "Potion counter: 3",
                                                        "Potion counter: 4", "New Trophy: PotionMAsterGold:",
                                                        "Potion counter: 5"}));
}

// A threshold of 1 makes the first count win, and each trophy line again comes before its counter
// line. MarkExpert on level 2 logs 4, that level's expert bit (1 shifted left by 2).
TEST_F(TrophyTrackerTest, EachCounterLogsItsOwnLineAndAwardsItsTrophy) {
    GameTables& tables = GetGameTables();
    tables.goldenPhoenixFeather = tables.artifact = tables.plant = 1;
    LogCapture log;
    tracker_->StartLevel(2);
    tracker_->CountFeather();
    tracker_->CountArtifact();
    tracker_->CountFruit();
    tracker_->CountLostCustomer();
    tracker_->CountLostCustomer();
    tracker_->MarkExpert();
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"New Trophy: GoldenPhoenixFeather:", "Feather counter: 1",
                                        "New Trophy: Artifact:", "Actifact counter: 1", "New Trophy: Plant:",
                                        "Fruit counter: 1", "Lose client counter: 1", "Lose client counter: 2",
                                        "Expert status: 4"}));
    EXPECT_TRUE(tracker_->HasGoldenPhoenixFeather() && tracker_->HasArtifact() && tracker_->HasPlant());
    // Feathers are kept per level, so the one gained on level 2 is at index 2.
    EXPECT_EQ(tracker_->GetFeathers()[2], 1);
}

// BuyItem answers the trophy's bit only on the purchase whose count equals the threshold, here the
// third. Every other purchase, before or after, answers 0.
TEST_F(TrophyTrackerTest, UpgradeFreakComesWithExactlyTheConfiguredPurchase) {
    GetGameTables().upgradeFreak = 3;
    std::vector<uint32_t> answers;
    for (int purchase = 1; purchase <= 5; ++purchase) answers.push_back(tracker_->CountItemBought());
    EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0, clsTrophyTracker::kUpgradeFreak, 0, 0}));
    EXPECT_TRUE(tracker_->HasUpgradeFreak());
    EXPECT_EQ(clsTrophyTracker::TrophyName(clsTrophyTracker::kUpgradeFreak), "UpgradeFreak");
}

TEST_F(TrophyTrackerTest, LevelEndedMarksCleanLevelsAndAwardsRunsOnlyForAWonLevel) {
    struct Case {
        const char* what;
        uint32_t cleanBefore;
        int level;
        int lostCustomers;
        bool won;
        int shopMonth, shopYear;
        uint32_t cleanAfter;
        uint32_t awarded;
    };
    constexpr uint32_t kMonth = clsTrophyTracker::kShopMonth, kYear = clsTrophyTracker::kShopYear;
    // Trace of the first case: bit 2 joins 0b0011 to make 0b0111, a run of three that meets
    // shopMonth 3 but not shopYear 5. A lost level still sets its clean bit but awards nothing,
    // and a lost customer clears that level's bit. Bits above the level count, as in 0b110111, do
    // not lengthen a run, so six set bits still miss a threshold of 6.
    const Case cases[] = {
        {"a clean third level makes a run of three", 0b0011, 2, 0, true, 3, 5, 0b0111, kMonth},
        {"a lost level wins nothing", 0b0011, 2, 0, false, 3, 5, 0b0111, 0},
        {"a lost customer breaks the run", 0b0111, 1, 1, true, 2, 5, 0b0101, 0},
        {"the run anywhere in the levels counts", 0b11000, 0, 1, true, 2, 5, 0b11000, kMonth},
        {"a long run wins both", 0b0111, 3, 0, true, 3, 4, 0b1111, kMonth | kYear},
        {"the run ends at the level count", 0b110111, 3, 0, true, 6, 6, 0b111111, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetLevels also resets the tables, so each case has to set the two run thresholds again.
        SetLevels(5);
        GetGameTables().shopMonth = c.shopMonth;
        GetGameTables().shopYear = c.shopYear;
        SetCleanBits(c.cleanBefore);
        tracker_->StartLevel(c.level);
        for (int i = 0; i < c.lostCustomers; ++i) tracker_->CountLostCustomer();
        tracker_->LevelEnded(c.level, c.won);
        EXPECT_EQ(tracker_->GetCleanLevelBits(), c.cleanAfter);
        EXPECT_EQ(tracker_->GetTrophyBits(), c.awarded);
        // Every ended level leaves unsaved changes, whether it was won or lost.
        EXPECT_TRUE(tracker_->IsDirty());
    }
}

// potionpedia holds 2. Ending level index 1 lost awards nothing, and winning the same level awards
// kPotionPedia. Winning index 4, the last of grandWitchLevels 5, awards GrandWitch.
TEST_F(TrophyTrackerTest, WinningTheNamedLevelAndTheLastLevelAwardTheLevelTrophies) {
    GetGameTables().potionpedia = 2;
    tracker_->LevelEnded(1, false);
    EXPECT_EQ(tracker_->GetTrophyBits(), 0u);
    tracker_->LevelEnded(1, true);
    EXPECT_EQ(tracker_->GetTrophyBits(), uint32_t{clsTrophyTracker::kPotionPedia});
    tracker_->LevelEnded(4, true);
    EXPECT_TRUE(tracker_->HasGrandWitch());
}

// Expert bits are kept one per level, and the belt comes only when all five are set (31), in
// whatever order the levels were played.
TEST_F(TrophyTrackerTest, MagicCatBeltNeedsTheExpertGoalOfEveryLevel) {
    tracker_->MarkExpert();  // no level yet: no bit
    EXPECT_EQ(tracker_->GetExpertLevelBits(), 0u);
    for (int level : {4, 0, 1, 2}) {
        tracker_->StartLevel(level);
        tracker_->MarkExpert();
    }
    EXPECT_FALSE(tracker_->HasMagicCatBelt());
    tracker_->StartLevel(3);
    tracker_->MarkExpert();
    EXPECT_EQ(tracker_->GetExpertLevelBits(), 31u);
    EXPECT_EQ(listener_.gained, std::vector<unsigned>{clsTrophyTracker::kMagicCatBelt});
}

// Clearing zeroes the current level and every level after it. Level 3's potion goes along with
// level 2's replayed count, leaving only levels 0 and 1.
TEST_F(TrophyTrackerTest, ClearingPotionsKeepsTheLevelsBeforeTheCurrentOne) {
    for (int level = 0; level < 4; ++level) {
        tracker_->StartLevel(level);
        tracker_->CountPotion();
    }
    tracker_->StartLevel(2);  // replaying level 2 starts its count afresh
    tracker_->CountPotion();
    tracker_->ClearPotionsFromCurrentLevel();
    EXPECT_EQ(tracker_->GetServedPotions(), (std::vector<int>{1, 1, 0, 0, 0}));
}

// Each character of a saved text gives one level's count, and reading stops at the first character
// that is not a count. Levels past the stop keep their earlier values, so level 4's fruit gained
// before the load still reads 1. The potion text has four characters, so the fifth level reads 0.
TEST_F(TrophyTrackerTest, CountsReadFromTheSavedTextUpToTheFirstCharacterThatIsNoCount) {
    tracker_->StartLevel(4);
    tracker_->CountFruit();
    UserRecord record;
    record.servedPotions = "!!\"#";
    record.fruits = "#\x7f\x80!!";  // the byte 0x80 is no count
    // Trophy bits and items bought are taken over as they are.
    record.trophyBits = 0x12;
    record.itemsBought = 7;
    UserRecord saved;
    tracker_->SaveToRecord(saved);  // nothing unsaved
    tracker_->LoadFromRecord(record);
    EXPECT_EQ(tracker_->GetServedPotions(), (std::vector<int>{0, 0, 1, 2, 0}));
    EXPECT_EQ(tracker_->GetFruits(), (std::vector<int>{2, 94, 0, 0, 1}));
    EXPECT_EQ(tracker_->GetTrophyBits(), 0x12u);
    EXPECT_EQ(tracker_->GetItemsBought(), 7);
}

// Saving writes each count clamped, clears the dirty flag and leaves the tracker's own count
// unchanged.
TEST_F(TrophyTrackerTest, SavedCountsAreClampedSoTheProgressTextReadsBack) {
    tracker_->StartLevel(1);
    for (int i = 0; i < 95; ++i) tracker_->CountPotion();
    tracker_->CountFeather();
    UserRecord record;
    record.Init();
    tracker_->SaveToRecord(record);
    EXPECT_FALSE(tracker_->IsDirty());
    EXPECT_EQ(record.servedPotions, "!{!!!");  // 95 saved as 90
    EXPECT_EQ(record.feathers, "!\"!!!");
    EXPECT_EQ(tracker_->GetServedPotions()[1], 95);  // the count in play is kept

    // Parse has to accept what Format wrote and return the clamped potion text unchanged.
    std::unique_ptr<UserRecord> read = UserRecord::Parse(record.Format());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->servedPotions, "!{!!!");
}

// Thirty levels are cut to kMaxLevels. The potion on level 29 is dropped, and the one on level 23
// becomes the last character of the saved text, after 23 characters for the empty levels.
TEST_F(TrophyTrackerTest, MoreLevelsThanTheProgressTextHoldsAreCutToItsLength) {
    SetLevels(30);
    EXPECT_EQ(tracker_->GetLevelCount(), kMaxLevels);
    tracker_->StartLevel(29);  // a level the text cannot hold counts nowhere
    tracker_->CountPotion();
    tracker_->StartLevel(23);
    tracker_->CountPotion();
    UserRecord record;
    record.Init();
    tracker_->SaveToRecord(record);
    EXPECT_EQ(record.servedPotions, TString((std::string(23, '!') + "\"").c_str()));
    EXPECT_NE(UserRecord::Parse(record.Format()), nullptr);
}

// LoadFromProfile refuses without a game manager, and again while a count is unsaved, leaving the
// count in place. Only ResetLevelCounters clears both the counts and the dirty flag.
TEST_F(TrophyTrackerTest, ProfileLoadIsRefusedWhileChangesAreUnsavedOrWithoutAGameManager) {
    EXPECT_FALSE(tracker_->LoadFromProfile());  // no game manager
    tracker_->StartLevel(0);
    tracker_->CountPotion();
    EXPECT_FALSE(tracker_->LoadFromProfile());
    EXPECT_EQ(tracker_->GetServedPotions()[0], 1);
    tracker_->ResetLevelCounters();  // a player's progress was loaded
    EXPECT_FALSE(tracker_->IsDirty());
    EXPECT_EQ(tracker_->GetServedPotions()[0], 0);
}

}  // namespace
