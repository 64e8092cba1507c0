/*
 * Tests the text save format for player progress. One level record (SavedLevelRecord) is twelve
 * '^'-separated fields; one player's text (UserRecord) is '|'-separated fields holding the days
 * joined by ';'. The tests check that Format and Parse round-trip, and that out-of-range values
 * are repaired with a kPartly outcome and a single log line. Broken texts are refused with
 * kNothing or a null pointer. Other tests cover count texts through SavedCountChar and
 * SavedCountValue, and the next-level logic of NextLevel and AdvanceLevel. The fixture sets the
 * global game tables that the limits depend on and restores them after each test.
 */
#include "game/data/saved_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_tables.h"
#include "game/data/trophy_tracker.h"
#include "tests/game/data/log_capture.h"

namespace {

// Twelve '^' fields, in the order traced by the round-trip test: level, start money, earned money,
// collapse flag, drawer, shoes, phoenix and harp levels, three cauldron levels, three stored
// potions, charm bits and expert flag.
const std::string kFreshLevel = "0^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0";
// One count text of 24 characters, each '!' meaning a count of 0, since SavedCountChar(0) is '!'.
const std::string kBareCounts = std::string(24, '!');

// A valid level piece for level n.
std::string Level(int n) {
    // Differs from kFreshLevel only in its first field, so Parse accepts it only when read at
    // place n.
    return std::to_string(n) + "^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0";
}

// A player's text with one day, selected, and the trophy tracker's numbers given.
std::string UserText(const std::string& selected, const std::string& levels, const std::string& numbers = "0|0|0|0") {
    // Eleven '|' fields: version 1, the selected level, the days, the four numbers (trophy bits,
    // clean-level bits, expert-level bits, items bought) and four count texts.
    return "1|" + selected + "|" + levels + "|" + numbers + "|" + kBareCounts + "|" + kBareCounts + "|" + kBareCounts +
           "|" + kBareCounts;
}

class SavedProgress : public ::testing::Test {
protected:
    // The parser's limits come from these globals: five levels bound the day count and the level
    // bits, and nine potions bound the stored potions.
    void SetUp() override {
        GetGameTables().levelCount = 5;
        GetGameTables().potionCount = 9;
    }
    // Restores default tables so these limits do not carry into other tests.
    void TearDown() override { GetGameTables() = GameTables(); }
    // Collects the messages logged during the test, so a test can check that nothing was reported.
    LogCapture log;
};

}  // namespace

TEST_F(SavedProgress, FreshRecordsFormatAsTheDefaults) {
    EXPECT_EQ(SavedLevelRecord().Format().CStr(), kFreshLevel);

    // A default UserRecord holds no day and has selected level -1; Init supplies one fresh day and
    // selects level 0.
    UserRecord bare;
    EXPECT_EQ(bare.selectedLevel, -1);
    EXPECT_TRUE(bare.savedLevels.empty());
    bare.Init();
    EXPECT_EQ(bare.selectedLevel, 0);
    EXPECT_EQ(bare.Format().CStr(), UserText("0", kFreshLevel));
}

TEST_F(SavedProgress, LevelRecordsRoundTrip) {
    SavedLevelRecord record;
    record.level = 4;
    record.startMoney = 1234;
    record.earnedMoney = 999999999;
    record.collapseDue = true;
    record.drawerLevel = 3;
    record.shoesLevel = 2;
    record.phoenixLevel = 3;
    record.harpLevel = 1;
    record.expert = true;
    record.cauldronLevels = {3, 2, 1};
    record.storedPotions = {8, -1000, -1};
    record.charmBits = 8;
    TString text = record.Format();
    // Worked mapping: 4 is the level, 1234 and 999999999 the money, 1 the collapse flag, 3^2^3^1
    // the drawer, shoes, phoenix and harp levels, then the cauldrons, the stored potions, charm
    // bits 8 and expert 1.
    EXPECT_STREQ(text.CStr(), "4^1234^999999999^1^3^2^3^1^3,2,1^8,-1000,-1^8^1");

    SavedLevelRecord read;
    // The second argument is the place the record must hold in its list; 4 matches the record's
    // own level.
    ASSERT_EQ(read.Parse(text, 4), ReadOutcome::kWhole);
    EXPECT_STREQ(read.Format().CStr(), text.CStr());
    // Nothing was repaired, so nothing was logged.
    EXPECT_TRUE(log.Messages().empty());
}

// A value out of its limits is repaired and the rest of the record kept; only a text that does not
// split into its twelve fields is refused. Each is read as the record of level 2 of a list.
TEST_F(SavedProgress, LevelRecordsRepairOrRefuseBadPiecesWithTheirReason) {
    const std::string repaired = "[ERROR] Invalid level number: ";
    struct Case {
        std::string text;
        ReadOutcome outcome;
        std::string readAs;   // the record's text form afterwards (read at all)
        std::string message;  // empty: none
    };
    // Worked repairs, read at place 2. Cauldrons "3,2" are padded with 0 to "3,2,0", while four
    // entries reset to "1,0,0". Cauldron and upgrade levels are brought to 0..3: 99 becomes 3 and
    // -3 becomes 0. Money 99999999999 becomes 999999999 and -1 becomes 0. Stored potions "4,5" are
    // padded with -1, and "-7,2147483647,9" reads as all -1. Charm bits 8 are kept, but 9 or -1
    // become 0. "12#4" reads as 12.
    const Case cases[] = {
        {"", ReadOutcome::kNothing, "", "[ERROR] Invalid level: "},
        {"0^0^0", ReadOutcome::kNothing, "", "[ERROR] Invalid level: 0^0^0"},
        {kFreshLevel + "^0", ReadOutcome::kNothing, "", "[ERROR] Invalid level: " + kFreshLevel + "^0"},
        // The record of another level than its place: none of this one's.
        {"-1^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0", ReadOutcome::kNothing, "",
         "[ERROR] Invalid level number: -1^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0"},
        {Level(0), ReadOutcome::kNothing, "", "[ERROR] Invalid level number: " + Level(0)},
        {Level(3), ReadOutcome::kNothing, "", "[ERROR] Invalid level number: " + Level(3)},
        {Level(5), ReadOutcome::kNothing, "", "[ERROR] Invalid level number: " + Level(5)},
        {"2^0^0^0^0^1^1^0^3,2^-1,-1,-1^0^0", ReadOutcome::kPartly, "2^0^0^0^0^1^1^0^3,2,0^-1,-1,-1^0^0",
         "[ERROR] Invalid cauldrons per level: 2^0^0^0^0^1^1^0^3,2^-1,-1,-1^0^0"},
        {"2^0^0^0^0^1^1^0^1,0,0,0^-1,-1,-1^0^0", ReadOutcome::kPartly, Level(2),
         "[ERROR] Invalid cauldrons per level: 2^0^0^0^0^1^1^0^1,0,0,0^-1,-1,-1^0^0"},
        {"2^0^0^0^0^1^1^0^3,0,3^-1,-1,-1^0^0", ReadOutcome::kWhole, "2^0^0^0^0^1^1^0^3,0,3^-1,-1,-1^0^0", ""},
        // Money, upgrade levels and stored potions out of what the game plays: brought within it.
        {"2^0^0^0^0^1^1^0^1,99,-3^-1,-1,-1^0^0", ReadOutcome::kPartly, "2^0^0^0^0^1^1^0^1,3,0^-1,-1,-1^0^0",
         "[ERROR] Invalid value in level: 2^0^0^0^0^1^1^0^1,99,-3^-1,-1,-1^0^0"},
        {"2^0^0^0^50^-3^1^99^1,0,0^-1,-1,-1^0^0", ReadOutcome::kPartly, "2^0^0^0^3^0^1^3^1,0,0^-1,-1,-1^0^0",
         "[ERROR] Invalid value in level: 2^0^0^0^50^-3^1^99^1,0,0^-1,-1,-1^0^0"},
        // Reasons of several kinds: the first is told.
        {"2^-4^0^0^0^1^1^0^1,0^-1,-1,-1^9^0", ReadOutcome::kPartly, "2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0",
         "[ERROR] Invalid value in level: 2^-4^0^0^0^1^1^0^1,0^-1,-1,-1^9^0"},
        {"2^0^0^0^0^1^1^0^1,0,0^-7,2147483647,9^0^0", ReadOutcome::kPartly, Level(2),
         "[ERROR] Invalid value in level: 2^0^0^0^0^1^1^0^1,0,0^-7,2147483647,9^0^0"},
        {"2^99999999999^-1^0^0^1^1^0^1,0,0^-1,-1,-1^0^0", ReadOutcome::kPartly, "2^999999999^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0",
         "[ERROR] Invalid value in level: 2^99999999999^-1^0^0^1^1^0^1,0,0^-1,-1,-1^0^0"},
        {"2^0^0^0^0^1^1^0^1,0,0^4,5^0^0", ReadOutcome::kPartly, "2^0^0^0^0^1^1^0^1,0,0^4,5,-1^0^0",
         "[ERROR] Invalid stored potions per level: 2^0^0^0^0^1^1^0^1,0,0^4,5^0^0"},
        {"2^0^0^0^0^1^1^0^1,0,0^^0^0", ReadOutcome::kPartly, Level(2),
         "[ERROR] Invalid stored potions per level: 2^0^0^0^0^1^1^0^1,0,0^^0^0"},
        {"2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^8^0", ReadOutcome::kWhole, "2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^8^0", ""},
        {"2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^9^0", ReadOutcome::kPartly, Level(2),
         "[ERROR] Invalid charms per level: 2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^9^0"},
        {"2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^-1^0", ReadOutcome::kPartly, Level(2),
         "[ERROR] Invalid charms per level: 2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^-1^0"},
        // A changed character where a number was: read as far as it is a number.
        {"2^12#4^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0", ReadOutcome::kPartly, "2^12^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0",
         "[ERROR] Invalid value in level: 2^12#4^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0"},
        {"2^0^0^0^0^1^1^0^1,x,0^-1,-1,-1^0^0", ReadOutcome::kPartly, Level(2),
         "[ERROR] Invalid value in level: 2^0^0^0^0^1^1^0^1,x,0^-1,-1,-1^0^0"},
    };
    for (const Case& c : cases) {
        LogCapture caseLog;
        SavedLevelRecord record;
        // Every case is read as the record at place 2, so the level field must be 2.
        EXPECT_EQ(record.Parse(c.text.c_str(), 2), c.outcome) << c.text;
        // A refused record's contents are not checked, since nothing of it was read.
        if (c.outcome != ReadOutcome::kNothing) EXPECT_EQ(record.Format().CStr(), c.readAs) << c.text;
        // One line for the record, however many values it repairs.
        std::vector<std::string> told;
        // A case with no message leaves told empty, so it asserts that nothing was logged.
        if (!c.message.empty()) told.push_back(c.message);
        EXPECT_EQ(caseLog.Messages(), told) << c.text;
    }
}

TEST_F(SavedProgress, FlagsAreSetOnlyByOne) {
    SavedLevelRecord record;
    // The fourth field is 2, not 1, and the last field is "01".
    ASSERT_EQ(record.Parse("0^0^0^2^0^1^1^0^1,0,0^-1,-1,-1^0^01", 0), ReadOutcome::kWhole);
    // Only the value 1 sets the flag; 2 reads as false without any repair, so the outcome stays
    // kWhole.
    EXPECT_FALSE(record.collapseDue);
    EXPECT_TRUE(record.expert);  // "01" converts to 1
}

TEST_F(SavedProgress, UserRecordsRoundTrip) {
    UserRecord record;
    record.Init();
    // NextLevel of the Init day gives a record for level 1, so both days match their places.
    record.savedLevels.push_back(SavedLevelRecord::NextLevel(record.savedLevels[0]));
    record.savedLevels[1].harpLevel = 2;
    record.selectedLevel = 1;
    record.trophyBits = clsTrophyTracker::kEveryTrophy;
    // One bit for each of levels 0..4 under the level count of 5.
    record.cleanLevelBits = 0x1F;  // the five levels
    record.expertLevelBits = 0x2;
    record.itemsBought = 7;
    // Count characters: '#' is 2, '"' is 1 and '!' is 0, since each is '!' plus its count.
    record.servedPotions = "#\"!";
    // An empty count text reads back empty and is not padded.
    record.feathers = "";
    record.fruits = "{{{";
    TString text = record.Format();

    // Parse returns an owning pointer, which is null when the text is refused.
    auto read = UserRecord::Parse(text);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->Format().CStr(), text.CStr());
    EXPECT_EQ(read->selectedLevel, 1);
    ASSERT_EQ(read->savedLevels.size(), 2u);
    EXPECT_EQ(read->savedLevels[1].harpLevel, 2);
    EXPECT_EQ(read->trophyBits, clsTrophyTracker::kEveryTrophy);
    EXPECT_EQ(read->cleanLevelBits, 0x1Fu);
    EXPECT_EQ(read->itemsBought, 7u);
    EXPECT_STREQ(read->servedPotions.CStr(), "#\"!");
    EXPECT_STREQ(read->feathers.CStr(), "");
    // Left as Init made it: 24 counts of zero.
    EXPECT_STREQ(read->artifacts.CStr(), kBareCounts.c_str());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SavedProgress, BlanksAnywhereAreIgnored) {
    // Blanks appear around separators and inside day fields, as in " 1 ^ 5 ^ 0 ".
    std::string spaced = " 1 | 1 | " + Level(0) + " ; 1 ^ 5 ^ 0 ^0^0^1^1^0^ 1, 0 ,0 ^-1, -1,-1^0^0 | 3 |0|0|0|" +
                         kBareCounts + "|" + kBareCounts + " | " + kBareCounts + "|" + kBareCounts + " ";
    auto read = UserRecord::Parse(spaced.c_str());
    ASSERT_NE(read, nullptr);
    // Formatting writes no blanks, and the second day keeps start money 5.
    EXPECT_EQ(read->Format().CStr(), "1|1|" + Level(0) + ";1^5^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0|3|0|0|0|" + kBareCounts +
                                         "|" + kBareCounts + "|" + kBareCounts + "|" + kBareCounts);
}

// What can be read is kept: the days before a damaged one, and a day whose values are repaired.
TEST_F(SavedProgress, UserRecordsRefuseOrRepairWithTheirMessages) {
    // The third piece fails to parse, so the days read stop after the first two.
    const std::string fourLevels = Level(0) + ";" + Level(1) + ";broken;" + Level(3);
    const std::string sixLevels =
        Level(0) + ";" + Level(1) + ";" + Level(2) + ";" + Level(3) + ";" + Level(4) + ";" + Level(5);
    const std::string fiveLevels = Level(0) + ";" + Level(1) + ";" + Level(2) + ";" + Level(3) + ";" + Level(4);
    // The third piece names level 999 at place 2, so it is refused as a level-number mismatch.
    const std::string thirdOf999 = Level(0) + ";" + Level(1) + ";" + "999^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0;" +
                                   Level(3) + ";" + Level(4);
    const std::string twoLevels = Level(0) + ";" + Level(1);
    // The third piece here is level 0 at place 2, so reading stops there.
    const std::string writtenTwice = twoLevels + ";" + twoLevels;
    // Only the third day's charm bits, 9, are out of range; that day is repaired and kept.
    const std::string thirdCharmed = Level(0) + ";" + Level(1) + ";" + "2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^9^0;" +
                                     Level(3) + ";" + Level(4);
    std::string badTrophies = UserText("0", Level(0));
    // Replaces the "|0|" that opens the four numbers, so the trophy field becomes "7x".
    badTrophies.replace(badTrophies.find("|0|0|0|0|"), 3, "|7x|");
    std::string badCounts = UserText("0", Level(0));
    // The first character of the last count text is set to 0x01, which lies below '!'.
    badCounts[badCounts.rfind('|') + 1] = '\x01';
    struct Case {
        std::string text;
        ReadOutcome outcome;
        int savedLevels;  // 0: refused
        int selected;
        std::vector<std::string> messages;
        std::string readAs = "";  // when given, the record's text form afterwards
    };
    // Worked outcomes. A selected level past the kept days is brought to the last one: 3 with two
    // days kept gives 1, and -1 gives 0. Days after a refused piece are dropped even when valid.
    // Six days under the level count of 5 keep five. In the doubled text, the first fruits text
    // gains the second's leading "1", and its 25 characters are cut back to 24 '!'. With
    // "2047|31|31|7", 2047 sets just eleven low bits and 31 five; 2048 or 32 reset to 0, and
    // 99999999999 items become 2147483647.
    const Case cases[] = {
        {"", ReadOutcome::kNothing, 0, 0, {"[WARN] Empty or invalid user string: "}},
        {"1|0", ReadOutcome::kNothing, 0, 0, {"[WARN] Empty or invalid user string: 1|0"}},
        // Outer fields cut or doubled: the whole days are kept, the fields missing read as a bare record's.
        {"1|0|" + Level(0),
         ReadOutcome::kPartly,
         1,
         0,
         {"[ERROR] Invalid number of fields in user string: 1|0|" + Level(0)},
         UserText("0", Level(0))},
        {UserText("0", Level(0)) + "|x",
         ReadOutcome::kPartly,
         1,
         0,
         {"[ERROR] Invalid number of fields in user string: " + UserText("0", Level(0)) + "|x"},
         UserText("0", Level(0))},
        {UserText("1", Level(0) + ";" + Level(1)) + UserText("1", Level(0) + ";" + Level(1)),
         ReadOutcome::kPartly,
         2,
         1,
         {"[ERROR] Invalid number of fields in user string: " + UserText("1", Level(0) + ";" + Level(1)) +
          UserText("1", Level(0) + ";" + Level(1))},
         UserText("1", Level(0) + ";" + Level(1))},
        {"2" + UserText("0", Level(0)).substr(1),
         ReadOutcome::kNothing,
         0,
         0,
         {"[ERROR] Invalid version in string: 2" + UserText("0", Level(0)).substr(1)}},
        {UserText("0", ""), ReadOutcome::kNothing, 0, 0, {"[ERROR] Missing valid level: "}},
        {UserText("0", "broken"),
         ReadOutcome::kNothing,
         0,
         0,
         {"[ERROR] Invalid level: broken", "[ERROR] Missing valid level: broken"}},
        {UserText("3", fourLevels),
         ReadOutcome::kPartly,
         2,
         1,
         {"[ERROR] Invalid level: broken", "[ERROR] Invalid level selected: " + UserText("3", fourLevels)}},
        {UserText("4", thirdOf999),
         ReadOutcome::kPartly,
         2,
         1,
         {"[ERROR] Invalid level number: 999^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0",
          "[ERROR] Invalid level selected: " + UserText("4", thirdOf999)},
         UserText("1", twoLevels)},
        // The days written twice: the copy is none of the days after them.
        {UserText("1", writtenTwice),
         ReadOutcome::kPartly,
         2,
         1,
         {"[ERROR] Invalid level number: " + Level(0)},
         UserText("1", twoLevels)},
        {UserText("3", writtenTwice),
         ReadOutcome::kPartly,
         2,
         1,
         {"[ERROR] Invalid level number: " + Level(0), "[ERROR] Invalid level selected: " + UserText("3", writtenTwice)},
         UserText("1", twoLevels)},
        {UserText("4", thirdCharmed),
         ReadOutcome::kPartly,
         5,
         4,
         {"[ERROR] Invalid charms per level: 2^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^9^0"},
         UserText("4", fiveLevels)},
        {UserText("2", twoLevels),
         ReadOutcome::kPartly,
         2,
         1,
         {"[ERROR] Invalid level selected: " + UserText("2", twoLevels)}},
        {UserText("-1", Level(0)), ReadOutcome::kPartly, 1, 0, {"[ERROR] Invalid level selected: " + UserText("-1", Level(0))}},
        {UserText("4", sixLevels), ReadOutcome::kPartly, 5, 4, {"[ERROR] Invalid number of levels: " + sixLevels}},
        {badTrophies, ReadOutcome::kPartly, 1, 0, {"[ERROR] Invalid value in user string: " + badTrophies}},
        {badCounts, ReadOutcome::kPartly, 1, 0, {"[ERROR] Invalid value in user string: " + badCounts}},
        // Bits past the eleven trophies or the five levels: none set, rather than every one.
        {UserText("0", Level(0), "2047|31|31|7"), ReadOutcome::kWhole, 1, 0, {}, UserText("0", Level(0), "2047|31|31|7")},
        {UserText("0", Level(0), "99999999999|4294967295|-1|0"),
         ReadOutcome::kPartly,
         1,
         0,
         {"[ERROR] Invalid value in user string: " + UserText("0", Level(0), "99999999999|4294967295|-1|0")},
         UserText("0", Level(0))},
        {UserText("0", Level(0), "2048|32|32|99999999999"),
         ReadOutcome::kPartly,
         1,
         0,
         {"[ERROR] Invalid value in user string: " + UserText("0", Level(0), "2048|32|32|99999999999")},
         UserText("0", Level(0), "0|0|0|2147483647")},
        {UserText("1", Level(0) + ";" + Level(1)), ReadOutcome::kWhole, 2, 1, {}},
    };
    for (const Case& c : cases) {
        LogCapture caseLog;
        // Preset to kWhole, so an expected kNothing or kPartly shows that Parse wrote the outcome.
        ReadOutcome outcome = ReadOutcome::kWhole;
        auto read = UserRecord::Parse(c.text.c_str(), &outcome);
        EXPECT_EQ(outcome, c.outcome) << c.text;
        // A text is refused exactly when Parse returns null.
        EXPECT_EQ(read != nullptr, c.savedLevels > 0) << c.text;
        if (read) {
            EXPECT_EQ(static_cast<int>(read->savedLevels.size()), c.savedLevels) << c.text;
            EXPECT_EQ(read->selectedLevel, c.selected) << c.text;
            if (!c.readAs.empty()) EXPECT_EQ(read->Format().CStr(), c.readAs) << c.text;
        }
        // Messages are compared in the order they were logged, as a whole list.
        EXPECT_EQ(caseLog.Messages(), c.messages) << c.text;
    }
}

// Progress cut short anywhere (a save that did not finish, a damaged store) keeps every day that
// lies whole before the cut; a cut before the first day's last field reads nothing, and only a cut
// inside the last count text reads the text whole.
TEST_F(SavedProgress, TextsCutShortKeepTheirWholeDays) {
    UserRecord record;
    record.Init();
    record.savedLevels.push_back(SavedLevelRecord::NextLevel(record.savedLevels[0]));
    record.selectedLevel = 1;
    const std::string text = record.Format().CStr();
    // The index of the first character of the first day's expert field, found as the last '^'
    // before the first ';'.
    const size_t firstDayCut = text.rfind('^', text.find(';')) + 1;  // its last field begins there
    const size_t firstDayEnd = text.find(';');
    const size_t daysEnd = text.find('|', firstDayEnd);
    const size_t lastField = text.rfind('|') + 1;
    // Every prefix is strictly shorter than the text; the full text is covered by the round-trip
    // test.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        const std::string prefix = text.substr(0, cut);
        ReadOutcome outcome = ReadOutcome::kWhole;
        std::unique_ptr<UserRecord> read = UserRecord::Parse(prefix.c_str(), &outcome);
        // A cut before the expert field leaves the first day short of twelve fields, so nothing is
        // read. A cut right at it leaves that field empty, and the day is still read.
        if (cut < firstDayCut) {
            EXPECT_EQ(read, nullptr) << prefix;
            continue;
        }
        ASSERT_NE(read, nullptr) << prefix;
        // Only a cut within the last count text leaves all eleven fields present, so only then is
        // the outcome kWhole.
        EXPECT_EQ(outcome, cut < lastField ? ReadOutcome::kPartly : ReadOutcome::kWhole) << prefix;
        // The second day is certain only once its whole field lies before the cut.
        EXPECT_GE(read->savedLevels.size(), cut < daysEnd ? 1u : 2u) << prefix;
        // Up to the first ';' only one day can be present. Between there and daysEnd the second
        // day may or may not be read, so only bounds are checked.
        EXPECT_LE(read->savedLevels.size(), cut <= firstDayEnd ? 1u : 2u) << prefix;
        // The kept first day must always read exactly as it was written.
        EXPECT_EQ(read->savedLevels[0].Format(), record.savedLevels[0].Format()) << prefix;
        // The cut count text is kept as far as it goes: a cut 3 characters into it leaves 3
        // counts.
        if (cut >= lastField) EXPECT_EQ(read->fruits.Length(), cut - lastField);
    }
}

TEST_F(SavedProgress, CountTextsAlwaysParseBack) {
    EXPECT_EQ(SavedCountChar(0), '!');
    EXPECT_EQ(SavedCountChar(90), '{');
    EXPECT_EQ(SavedCountChar(91), '{');  // '!' + 91 would be the field separator '|'
    EXPECT_EQ(SavedCountChar(500), '{');
    // Counts below zero give '!', the character for 0.
    EXPECT_EQ(SavedCountChar(-4), '!');
    EXPECT_EQ(SavedCountValue('{'), 90);
    EXPECT_EQ(SavedCountValue(SavedCountChar(17)), 17);

    UserRecord record;
    record.Init();
    // A '|' here would split the field; it reads back as '{', the highest count.
    record.servedPotions = TString("!|!");
    // 0x7f and 0x80 read back as '{', and the space, which lies below '!', reads back as '!'.
    record.feathers = TString("\x7f\x80 ");
    record.artifacts = TString(std::string(30, '"').c_str());  // longer than the 24 levels a text holds
    auto read = UserRecord::Parse(record.Format());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->servedPotions.CStr(), "!{!");
    EXPECT_STREQ(read->feathers.CStr(), "{{!");
    // Thirty characters are kept only up to 24.
    EXPECT_STREQ(read->artifacts.CStr(), std::string(24, '"').c_str());
}

TEST_F(SavedProgress, LongCountFieldsInStoredTextAreCut) {
    std::string text = UserText("0", Level(0));
    // The last count text is replaced with 40 characters.
    text.replace(text.rfind('|') + 1, std::string::npos, std::string(40, '#'));
    auto read = UserRecord::Parse(text.c_str());
    ASSERT_NE(read, nullptr);
    // A stored count text longer than 24 characters is cut to 24 on reading.
    EXPECT_STREQ(read->fruits.CStr(), std::string(24, '#').c_str());
}

TEST_F(SavedProgress, NextLevelCarriesMoneyAndUpgrades) {
    SavedLevelRecord finished;
    finished.level = 2;
    finished.startMoney = 100;
    finished.earnedMoney = 250;
    finished.collapseDue = true;
    finished.expert = true;
    finished.drawerLevel = 2;
    finished.shoesLevel = 3;
    finished.phoenixLevel = 2;
    finished.harpLevel = 1;
    finished.cauldronLevels = {2, 1, 0};
    finished.storedPotions = {4, -1, 7};
    finished.charmBits = 2;
    SavedLevelRecord next = SavedLevelRecord::NextLevel(finished);
    // Worked: level 2+1 = 3 and start money 100+250 = 350. Earned money, the collapse flag and the
    // expert flag restart at 0. The upgrades, cauldrons, stored potions and charm bits carry over.
    EXPECT_STREQ(next.Format().CStr(), "3^350^0^0^2^3^2^1^2,1,0^4,-1,7^2^0");

    // Money read from a damaged profile is brought within what the game counts: the sum stays an int.
    SavedLevelRecord rich;
    // 2147483647 is past the money limit, so the read is kPartly and both money values are brought
    // within it.
    ASSERT_EQ(rich.Parse("1^2147483647^99999999999^0^0^1^1^0^1,0,0^-1,-1,-1^0^0", 1), ReadOutcome::kPartly);
    // Both values are capped at kMaxMoney, so their sum is 2 * kMaxMoney and not an int overflow.
    EXPECT_EQ(SavedLevelRecord::NextLevel(rich).startMoney, 2 * kMaxMoney);
    ASSERT_EQ(rich.Parse("1^-2147483648^-5^0^0^1^1^0^1,0,0^-1,-1,-1^0^0", 1), ReadOutcome::kPartly);
    // Negative money becomes 0, so the sum is 0.
    EXPECT_EQ(SavedLevelRecord::NextLevel(rich).startMoney, 0);
}

TEST_F(SavedProgress, AdvanceLevelMakesTheNextRecordOnce) {
    struct Case {
        int savedLevels;
        int selected;
        int selectedAfter;
        int savedLevelsAfter;
        int startMoneyAtSelected;  // of the selected record afterwards
    };
    // Level count 5; every saved record i has start money 10 * i and earned money 1.
    const Case cases[] = {
        {5, 4, 4, 5, 40},  // the last level: nothing changes
        {4, 3, 4, 5, 31},  // the last level reached for the first time: appended
        {5, 3, 4, 5, 40},  // the last level's record is not replaced
        {3, 0, 1, 3, 1},  // an earlier level won again: the next record is replaced
        {1, 0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        UserRecord record;
        // Builds consecutive records, each holding level i at place i.
        for (int i = 0; i < c.savedLevels; ++i) {
            SavedLevelRecord level;
            level.level = i;
            level.startMoney = 10 * i;
            level.earnedMoney = 1;
            record.savedLevels.push_back(level);
        }
        record.selectedLevel = c.selected;
        // Moves the selection one level on and makes the next record from the selected one when
        // that is needed.
        record.AdvanceLevel();
        EXPECT_EQ(record.selectedLevel, c.selectedAfter) << c.selected;
        ASSERT_EQ(static_cast<int>(record.savedLevels.size()), c.savedLevelsAfter) << c.selected;
        // Worked: with four records and selection 3, a fifth record is appended with start money
        // 30+1 = 31. With three records and selection 0, record 1 is replaced with start money 0+1
        // = 1, and the size stays 3.
        EXPECT_EQ(record.savedLevels[static_cast<size_t>(record.selectedLevel)].startMoney, c.startMoneyAtSelected)
            << c.selected;
        // After advancing, the selected record always holds its own level number.
        EXPECT_EQ(record.savedLevels[static_cast<size_t>(record.selectedLevel)].level, record.selectedLevel);
    }

    UserRecord bare;  // no level in play: nothing to advance
    bare.AdvanceLevel();
    // With no day in play, selection -1 selects nothing, and no record is added.
    EXPECT_TRUE(bare.savedLevels.empty());
}
