/*
 * Tests how dtMagicGame turns a config file into the process-wide GameTables reached through
 * GetGameTables. LoadTables reads scalars from the game, phoenix and trophies sections and
 * converts each record section (levels, potions, artifacts, clients, charms, addons,
 * collapse_levels) into typed records in file order. Once loading is done, Unplayable() is empty
 * for playable data; otherwise it holds the file path followed by a reason: no levels, damage, or
 * a named value outside its range, quoted as written. Because the tables are shared global state,
 * the fixture restores default tables after each test. The last test covers the progress text that
 * LoadUserRecord parses and Format writes back.
 */
#include "game/data/game_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/magic_game.h"
#include "tests/game/data/log_capture.h"
#include "tests/game/data/temp_config.h"

namespace {

// A full file whose values make each conversion visible. For example, the two levels' timeMinutes
// of 2.5 and 0.99 become 150 and 59 seconds, and the ingredient letters A,C,C become indexes
// 0,2,2.
const char kTables[] = R"(<config>
  <game>
    <playerSpeed>250.5</playerSpeed><cauldronMaxCombo>5</cauldronMaxCombo>
    <timeActivateArtifact>2</timeActivateArtifact><timePrepareArtifact>9.5</timePrepareArtifact>
    <initDelay>3</initDelay><transitionTimeStep>120</transitionTimeStep><transitionTimeEnd>240</transitionTimeEnd>
    <numberOfIngredients>10</numberOfIngredients><maxSecsElapsed>0.1</maxSecsElapsed>
    <levelOfPlant>5</levelOfPlant><levelOfPhoenix>8</levelOfPhoenix>
  </game>
  <phoenix><maxConsecutives>3</maxConsecutives><restSecs>8.5</restSecs></phoenix>
  <trophies>
    <potionMaster>20</potionMaster><potionMasterGold>60</potionMasterGold>
    <goldenPhoenixFeather>4</goldenPhoenixFeather><artifact>5</artifact><plant>2</plant>
    <potionpedia>4</potionpedia><shopMonth>2</shopMonth><shopYear>5</shopYear><upgradeFreak>7</upgradeFreak>
  </trophies>
  <levels multiple="true">
    <level id="1"><timeMinutes>2.5</timeMinutes><customersAtTime>2</customersAtTime><goal>150</goal>
      <expertGoal>250</expertGoal><potions>0, 1</potions><customersSequence>W,O,W,M</customersSequence>
      <potionsTypes>2, 3, 1</potionsTypes><artifacts></artifacts><artifactsEnabled>0</artifactsEnabled>
      <plantPetitions>0</plantPetitions><timeCreationClient>2000</timeCreationClient></level>
    <level id="2"><timeMinutes>0.99</timeMinutes><customersAtTime>4</customersAtTime><goal>300</goal>
      <expertGoal>500</expertGoal><potions>1</potions><customersSequence>a,d</customersSequence>
      <potionsTypes>0,4</potionsTypes><artifacts>1,0,2</artifacts><artifactsEnabled>3</artifactsEnabled>
      <plantPetitions>2</plantPetitions><timeCreationClient>2000,4000,9000</timeCreationClient></level>
  </levels>
  <potions multiple="true">
    <potion id="p1"><value>15</value><ingredients>A</ingredients></potion>
    <potion id="p2"><value>45</value><ingredients>A,C,C</ingredients></potion>
  </potions>
  <artifacts multiple="true"><artifact id="a1"><value>40.5</value></artifact><artifact><value>120</value></artifact></artifacts>
  <clients multiple="true">
    <client id="Alchemist"><tips>1,2,4,6,10</tips><barPointSeconds>8</barPointSeconds>
      <startingPoints>4</startingPoints><secsToThink>1.5</secsToThink></client>
  </clients>
  <charms multiple="true">
    <charm id="tip"><probability>50</probability><factor>1.5</factor><quotaRequired>1</quotaRequired></charm>
    <charm id="growth"><probability>100</probability><factor>0.5</factor><quotaRequired>2</quotaRequired></charm>
  </charms>
  <addons multiple="true">
    <addon id="0"><name>cauldron</name><costPerLevel>0,300,600</costPerLevel><paramPerLevel>8,6,4</paramPerLevel></addon>
    <addon id="2"><name>phoenix</name><costPerLevel>100,250</costPerLevel><paramPerLevel>12, 9.5</paramPerLevel></addon>
  </addons>
  <collapse_levels multiple="true">
    <collapse id="c1"><colors>4</colors><charms>tip, growth ,haste</charms><timeBreak>0.5</timeBreak>
      <maxBombs>2</maxBombs><maxWildBox>1</maxWildBox><itemBlack>1</itemBlack><initDelay>2.5</initDelay>
      <fee>10</fee></collapse>
  </collapse_levels>
</config>)";

// Builds count levels with ids and goals 0 to count-1 and nothing else, so the goal at position i
// equals i. No game section is written.
std::string Levels(int count) {
    std::string text = "<config><levels multiple=\"true\">";
    for (int i = 0; i < count; ++i)
        text += "<level id=\"" + std::to_string(i) + "\"><goal>" + std::to_string(i) + "</goal></level>";
    return text + "</levels></config>";
}

class Tables : public ::testing::Test {
protected:
    void TearDown() override { GetGameTables() = GameTables(); }

    // The game and the temporary file are destroyed on return. The returned reference is to the
    // global tables, so it stays valid.
    const GameTables& LoadFrom(const std::string& text) {
        TempConfig file(text);
        dtMagicGame game(file.Path());
        game.LoadTables();
        EXPECT_TRUE(game.AreTablesLoaded());
        return GetGameTables();
    }
};

}  // namespace

TEST_F(Tables, ScalarsComeFromTheirSections) {
    const GameTables& tables = LoadFrom(kTables);
    EXPECT_EQ(tables.levelCount, 2);
    EXPECT_EQ(tables.maxConsecutives, 3);
    EXPECT_FLOAT_EQ(tables.restSecs, 8.5f);
    EXPECT_FLOAT_EQ(tables.playerSpeed, 250.5f);
    EXPECT_EQ(tables.cauldronMaxCombo, 5);
    EXPECT_FLOAT_EQ(tables.timeActivateArtifact, 2.0f);
    EXPECT_FLOAT_EQ(tables.timePrepareArtifact, 9.5f);
    EXPECT_FLOAT_EQ(tables.initDelay, 3.0f);
    EXPECT_EQ(tables.transitionTimeStep, 120);
    EXPECT_EQ(tables.transitionTimeEnd, 240);
    EXPECT_EQ(tables.numberOfIngredients, 10);
    EXPECT_FLOAT_EQ(tables.maxSecsElapsed, 0.1f);
    EXPECT_EQ(tables.levelOfPlant, 5);
    EXPECT_EQ(tables.levelOfPhoenix, 8);
    EXPECT_EQ(tables.potionCount, 2);
    EXPECT_EQ(tables.artifactCount, 2);
    EXPECT_EQ(tables.collapseLevelCount, 1);
    EXPECT_EQ(tables.grandWitchLevels, 2);
    EXPECT_EQ(tables.magicCatBeltLevels, 2);
    EXPECT_EQ(tables.potionMaster, 20);
    EXPECT_EQ(tables.potionMasterGold, 60);
    EXPECT_EQ(tables.goldenPhoenixFeather, 4);
    EXPECT_EQ(tables.artifact, 5);
    EXPECT_EQ(tables.plant, 2);
    EXPECT_EQ(tables.potionpedia, 4);
    EXPECT_EQ(tables.shopMonth, 2);
    EXPECT_EQ(tables.shopYear, 5);
    EXPECT_EQ(tables.upgradeFreak, 7);
}

TEST_F(Tables, LevelRecordsConvertTheirLists) {
    const GameTables& tables = LoadFrom(kTables);
    const LevelRecord& first = tables.levels.At(0);
    // time is in seconds: 2.5 minutes × 60 = 150.
    EXPECT_EQ(first.time, 150);
    EXPECT_EQ(first.customersAtTime, 2);
    EXPECT_EQ(first.goal, 150);
    EXPECT_EQ(first.expertGoal, 250);
    EXPECT_EQ(first.potions, (std::vector<int>{0, 1}));
    EXPECT_EQ(first.customersSequence, (std::vector<char>{'W', 'O', 'W', 'M'}));
    // The distinct letters of W,O,W,M, three in all.
    EXPECT_EQ(first.customerLetters, (std::vector<char>{'M', 'W', 'O'}));
    EXPECT_EQ(first.potionsTypes, (std::vector<int>{2, 3, 1}));
    // The sum of potionsTypes 2, 3 and 1.
    EXPECT_EQ(first.plannedPotionTotal, 6);
    EXPECT_TRUE(first.artifacts.empty());
    // With fewer than two numbers in timeCreationClient, the defaults of 1000 and 5000 stay.
    EXPECT_EQ(first.customerIntervalMin, 1000);  // a single number keeps the default interval
    EXPECT_EQ(first.customerIntervalMax, 5000);

    const LevelRecord& second = tables.levels.At(1);
    // 0.99 × 60 = 59.4, and the fraction is dropped.
    EXPECT_EQ(second.time, 59);  // truncated
    EXPECT_EQ(second.artifacts, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(second.artifactsEnabled, 3);
    EXPECT_EQ(second.plantPetitions, 2);
    // The first two of 2000,4000,9000 become the minimum and maximum.
    EXPECT_EQ(second.customerIntervalMin, 2000);  // the third number is ignored
    EXPECT_EQ(second.customerIntervalMax, 4000);
}

TEST_F(Tables, RecordTablesKeepFileOrder) {
    const GameTables& tables = LoadFrom(kTables);
    ASSERT_EQ(tables.potions.size(), 2u);
    EXPECT_EQ(tables.potions[1].value, 45);
    EXPECT_EQ(tables.potions[1].ingredientCount, 3);
    // Each letter becomes its offset from 'A'.
    EXPECT_EQ(tables.potions[1].ingredients, (std::vector<int>{0, 2, 2}));
    // The second artifact has no id but is still read, in file order.
    EXPECT_EQ(tables.artifactValues, (std::vector<float>{40.5f, 120.0f}));

    ASSERT_EQ(tables.clientTypes.size(), 1u);
    EXPECT_EQ(tables.clientTypes[0].tips, (std::vector<int>{1, 2, 4, 6, 10}));
    EXPECT_FLOAT_EQ(tables.clientTypes[0].barPointSeconds, 8.0f);
    EXPECT_EQ(tables.clientTypes[0].startingPoints, 4);
    EXPECT_FLOAT_EQ(tables.clientTypes[0].secsToThink, 1.5f);

    ASSERT_EQ(tables.charms.size(), 2u);
    EXPECT_STREQ(tables.charms[1].id.CStr(), "growth");
    EXPECT_FLOAT_EQ(tables.charms[0].probability, 50.0f);
    EXPECT_FLOAT_EQ(tables.charms[0].factor, 1.5f);
    EXPECT_EQ(tables.charms[1].quotaRequired, 2);

    ASSERT_EQ(tables.addons.size(), 2u);
    // kind comes from the addon's id attribute, "2", and levelCount from the two costs.
    EXPECT_EQ(tables.addons[1].kind, 2);
    EXPECT_EQ(tables.addons[1].levelCount, 2);
    EXPECT_EQ(tables.addons[1].costPerLevel, (std::vector<int>{100, 250}));
    EXPECT_EQ(tables.addons[1].paramPerLevel, (std::vector<float>{12.0f, 9.5f}));

    ASSERT_EQ(tables.collapseLevels.size(), 1u);
    const CollapseLevelRecord& collapse = tables.collapseLevels[0];
    EXPECT_EQ(collapse.colors, 4);
    ASSERT_EQ(collapse.charms.size(), 3u);
    // The charm names are split on commas with blanks trimmed: " growth " reads "growth".
    EXPECT_STREQ(collapse.charms[1].CStr(), "growth");
    EXPECT_FLOAT_EQ(collapse.timeBreak, 0.5f);
    EXPECT_EQ(collapse.maxBombs, 2);
    EXPECT_EQ(collapse.maxWildBox, 1);
    EXPECT_EQ(collapse.itemBlack, 1);
    EXPECT_FLOAT_EQ(collapse.initDelay, 2.5f);
    EXPECT_EQ(collapse.fee, 10);
}

TEST_F(Tables, AMissingFileGivesEmptyTablesAndZeroScalars) {
    // The defaults a fresh GameTables holds before any load.
    EXPECT_FLOAT_EQ(GetGameTables().maxSecsElapsed, 0.05f);  // the values that hold before loading
    EXPECT_EQ(GetGameTables().transitionTimeStep, 150);
    EXPECT_EQ(GetGameTables().transitionTimeEnd, 300);

    dtMagicGame game("::no-such-config.xml");
    game.LoadTables();
    const GameTables& tables = GetGameTables();
    EXPECT_EQ(tables.levelCount, 0);
    EXPECT_EQ(tables.levels.Count(), 0);
    // A failed load still assigns every scalar from the empty store, replacing the defaults with
    // 0.
    EXPECT_FLOAT_EQ(tables.maxSecsElapsed, 0.0f);  // loading always sets the values from the file
    EXPECT_EQ(tables.transitionTimeStep, 0);
    EXPECT_TRUE(tables.potions.empty());
    EXPECT_TRUE(tables.addons.empty());
    EXPECT_EQ(tables.upgradeFreak, 0);
}

// A level the game can play, with the values the case gives in place of its own (a value left empty
// reads as left out), beside a level it can play and two potions (of one and two ingredients); the game's
// section holds the frame step given.
const char kPlayableFrameStep[] = "<maxSecsElapsed>0.05</maxSecsElapsed>";
// values is appended after level 2's playable elements. By the store's rule that the later
// duplicate element wins, each given value replaces the playable one, and an empty element
// replaces it with nothing. The two potions make the valid potion indexes 0 to 1.
std::string PlayableLevels(const std::string& values = "", const std::string& frameStep = kPlayableFrameStep) {
    const std::string playable = "<timeMinutes>1</timeMinutes><customersAtTime>1</customersAtTime><goal>5</goal>"
                                 "<potions>0</potions><customersSequence>a</customersSequence>"
                                 "<potionsTypes>1</potionsTypes>";
    return "<config><game>" + frameStep + "</game><levels multiple=\"true\"><level id=\"1\">" + playable +
           "</level><level id=\"2\">" + playable + values +
           "</level></levels><potions multiple=\"true\"><potion id=\"p1\"><ingredients>A</ingredients></potion>"
           "<potion id=\"p2\"><ingredients>A,B</ingredients></potion></potions></config>";
}

// Why the game refuses the file PlayableLevels makes of these values, after the file's name; empty when it plays
// the file.
std::string Refusal(const std::string& values, const std::string& frameStep = kPlayableFrameStep) {
    TempConfig file(PlayableLevels(values, frameStep));
    dtMagicGame game(file.Path());
    game.LoadTables();
    // The reason starts with the file path. Cutting exactly Path().Length() characters leaves the
    // text from " has a value ..." on.
    std::string said = game.Unplayable().CStr();
    return said.empty() ? said : said.substr(file.Path().Length());
}

// The game is played only over a whole file with levels; else the reason names the file.
TEST_F(Tables, UnplayableDataIsToldWithItsFile) {
    // Cutting the file after 60 characters ends it inside the game section, which the store
    // reports as cut short.
    const std::pair<std::string, std::string> cases[] = {
        {PlayableLevels(), ""},
        {Levels(0), " defines no levels"},
        {"<config><game><initDelay>3</initDelay></game></config>", " defines no levels"},
        {PlayableLevels().substr(0, 60), " is cut short: what came after the cut is missing"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        TempConfig file(text);
        dtMagicGame game(file.Path());
        game.LoadTables();
        // On success Unplayable is an empty TString; otherwise it is the path followed directly by
        // the reason.
        EXPECT_EQ(game.Unplayable(), reason.empty() ? TString() : file.Path() + reason.c_str());
    }
    dtMagicGame missing("::no-such-config.xml");
    missing.LoadTables();
    // The reason for an unreadable file is the store's damage text after the path.
    EXPECT_EQ(missing.Unplayable(), TString("::no-such-config.xml cannot be read"));
}

// A level's value that the game cannot play (a day that never ends or never opens, a goal below
// nothing or no number at all, a potion it does not know or none, customers who never come or find
// no place) refuses the file, naming the value as written.
TEST_F(Tables, LevelValuesOutOfRangeAreRefusedWithTheValue) {
    const std::string kNothingPlanned = "(a count above 0 for the ingredients of one of its potions, or an artifact)";
    // The potions range "0 to 1" comes from the two potions the file defines. In the cases here,
    // the count at position n of potionsTypes goes with the level's potions of n ingredients. For
    // example, potions 1 is p2 with two ingredients, so potionsTypes 3 plans only one-ingredient
    // potions and plans nothing for that level.
    const std::pair<std::string, std::string> cases[] = {
        {"<timeMinutes>60</timeMinutes><customersAtTime>4</customersAtTime><goal>999999999</goal>"
         "<potions>0,1</potions><timeCreationClient>0,3600000</timeCreationClient>",
         ""},
        {"<goal></goal><expertGoal></expertGoal>", ""},  // left out: 0, a day won as it opens
        {"<timeMinutes>1e30</timeMinutes>", "level 2 timeMinutes 1e30 (0.01666666667 to 60)"},
        {"<timeMinutes>-0.5</timeMinutes>", "level 2 timeMinutes -0.5 (0.01666666667 to 60)"},
        {"<timeMinutes>nan</timeMinutes>", "level 2 timeMinutes nan (0.01666666667 to 60)"},
        {"<timeMinutes>0</timeMinutes>", "level 2 timeMinutes 0 (0.01666666667 to 60)"},
        {"<timeMinutes>0.01</timeMinutes>", "level 2 timeMinutes 0.01 (0.01666666667 to 60)"},
        {"<timeMinutes></timeMinutes>", "level 2 timeMinutes missing (0.01666666667 to 60)"},
        {"<customersAtTime>0</customersAtTime>", "level 2 customersAtTime 0 (1 to 4)"},
        {"<customersAtTime>5</customersAtTime>", "level 2 customersAtTime 5 (1 to 4)"},
        {"<customersAtTime>99999</customersAtTime>", "level 2 customersAtTime 99999 (1 to 4)"},
        {"<customersAtTime></customersAtTime>", "level 2 customersAtTime missing (1 to 4)"},
        {"<goal>-5</goal>", "level 2 goal -5 (0 to 999999999)"},
        {"<goal>lots</goal>", "level 2 goal lots (0 to 999999999)"},
        {"<expertGoal>99999999999</expertGoal>", "level 2 expertGoal 99999999999 (0 to 999999999)"},
        {"<potions>0, 999</potions>", "level 2 potions 999 (0 to 1)"},
        {"<potions>-1</potions>", "level 2 potions -1 (0 to 1)"},
        {"<potions></potions>", "level 2 potions none (0 to 1)"},
        {"<potions>0,x</potions>", "level 2 potions x (0 to 1)"},
        {"<timeCreationClient>-1,4000</timeCreationClient>", "level 2 timeCreationClient -1 (0 to 3600000)"},
        {"<timeCreationClient>4000,3000</timeCreationClient>", "level 2 timeCreationClient 3000 (4000 to 3600000)"},
        // Whole numbers as the game reads them; a number it would read as another is none.
        {"<goal>60.0</goal><expertGoal>+5</expertGoal><customersAtTime>+4</customersAtTime>", ""},
        // No potion planned, or a plan of a negative count: no customer ever comes.
        {"<potions>0,1</potions><potionsTypes>0, 2, 1000</potionsTypes>", ""},
        {"<potionsTypes></potionsTypes>", "level 2 potionsTypes none (0 to 1000)"},
        {"<potionsTypes>2,-1</potionsTypes>", "level 2 potionsTypes -1 (0 to 1000)"},
        {"<potionsTypes>999999999</potionsTypes>", "level 2 potionsTypes 999999999 (0 to 1000)"},
        // Counts that plan none of the level's potions, and nothing else to ask for: no customer ever comes.
        {"<potionsTypes>0</potionsTypes>", "level 2 potionsTypes 0 " + kNothingPlanned},
        {"<potionsTypes>0,0,0</potionsTypes>", "level 2 potionsTypes 0,0,0 " + kNothingPlanned},
        {"<potions>1</potions><potionsTypes>3</potionsTypes>", "level 2 potionsTypes 3 " + kNothingPlanned},
        {"<potionsTypes>0</potionsTypes><artifacts>0,1</artifacts><artifactsEnabled>2</artifactsEnabled>", ""},
        {"<potionsTypes>0</potionsTypes><plantPetitions>2</plantPetitions>", ""},
        {"<potions>0,1</potions><potionsTypes>0,1</potionsTypes>", ""},
        {"<customersSequence></customersSequence>", "level 2 customersSequence none (one letter or more)"},
        {"<customersSequence>, ,</customersSequence>", "level 2 customersSequence none (one letter or more)"},
    };
    // Every refusal here uses the out-of-range wording. Values with no elements, such as "" or a
    // count list, are quoted as "missing" or "none".
    for (const auto& [values, reason] : cases)
        EXPECT_EQ(Refusal(values), reason.empty() ? reason : " has a value out of range: " + reason) << values;
}

// A value within a whole number's range that the game would read as another number is said to be no whole
// number, not to be out of range; outside the range (or where fractions count) it is out of range.
TEST_F(Tables, AValueWithinRangeThatIsNoWholeNumberIsSaidSo) {
    // The check uses the range first. 2.5 lies inside goal's 0 to 999999999, so it is "not a whole
    // number". -2.5 and 1e12 lie outside it, and 6e1 = 60 lies outside customersAtTime's 1 to 4,
    // so those are out of range. timeMinutes takes fractions, so 60.5 is just out of range. "2.5x"
    // reads as no number at all and is out of range.
    const std::string kNotWhole = " has a value that is not a whole number: level 2 ";
    const std::string kOutOfRange = " has a value out of range: level 2 ";
    const std::pair<std::string, std::string> cases[] = {
        {"<goal>2.5</goal>", kNotWhole + "goal 2.5 (0 to 999999999)"},
        {"<goal>1e2</goal>", kNotWhole + "goal 1e2 (0 to 999999999)"},
        {"<goal>6e1</goal>", kNotWhole + "goal 6e1 (0 to 999999999)"},
        {"<goal>60.5</goal>", kNotWhole + "goal 60.5 (0 to 999999999)"},
        {"<goal>0x10</goal>", kNotWhole + "goal 0x10 (0 to 999999999)"},
        {"<customersAtTime>2.5</customersAtTime>", kNotWhole + "customersAtTime 2.5 (1 to 4)"},
        {"<potions>0,0.5</potions>", kNotWhole + "potions 0.5 (0 to 1)"},
        {"<timeCreationClient>1000.5,4000</timeCreationClient>", kNotWhole + "timeCreationClient 1000.5 (0 to 3600000)"},
        {"<goal>-2.5</goal>", kOutOfRange + "goal -2.5 (0 to 999999999)"},
        {"<goal>1e12</goal>", kOutOfRange + "goal 1e12 (0 to 999999999)"},
        {"<customersAtTime>6e1</customersAtTime>", kOutOfRange + "customersAtTime 6e1 (1 to 4)"},
        {"<timeMinutes>60.5</timeMinutes>", kOutOfRange + "timeMinutes 60.5 (0.01666666667 to 60)"},
        {"<goal>2.5x</goal>", kOutOfRange + "goal 2.5x (0 to 999999999)"},
    };
    for (const auto& [values, said] : cases) EXPECT_EQ(Refusal(values), said) << values;
}

// A level with no potion planned whose customers could be served nothing refuses the file, naming the value that
// asks for it: every one asking for an artifact the shelf does not hold (past the first artifactsEnabled), or for
// the plant's fruit on a level before the plant grows (levelOfPlant), where none would come.
TEST_F(Tables, ALevelWhoseCustomersCanBeServedNothingIsRefused) {
    // Each case starts from potionsTypes 0, so no potion is planned and only artifacts or plant
    // petitions can give customers something.
    const std::string kOffShelf = "(counts above 0 only for the artifacts on the shelf, the first ";
    const std::string kNoPlant = "(0 before level 3, where the plant grows (levelOfPlant), as nothing else is planned)";
    struct Case {
        std::string values;
        int levelOfPlant;
        std::string reason;
    };
    // Cases: artifacts 0,1 with artifactsEnabled 0 puts a count on an artifact outside the shelf
    // and is refused. With 2 enabled, both artifacts are on the shelf and the level passes. With
    // 0,0,2 and 2 enabled, the third artifact lies past the shelf and is refused. plantPetitions
    // is refused only when level 2 comes before levelOfPlant 3.
    const Case cases[] = {
        {"<artifacts>0,1</artifacts>", 0, "level 2 artifacts 0,1 " + kOffShelf + "0 (artifactsEnabled), as no potion is planned)"},
        {"<artifacts>0,0,2</artifacts><artifactsEnabled>2</artifactsEnabled>", 0,
         "level 2 artifacts 0,0,2 " + kOffShelf + "2 (artifactsEnabled), as no potion is planned)"},
        {"<artifacts>0,1</artifacts><artifactsEnabled>2</artifactsEnabled>", 0, ""},
        {"<artifacts>1,0</artifacts><artifactsEnabled>1</artifactsEnabled>", 0, ""},
        {"<artifacts>0,1</artifacts><potions>0</potions><potionsTypes>1</potionsTypes>", 0, ""},  // potions served
        {"<plantPetitions>2</plantPetitions>", 3, "level 2 plantPetitions 2 " + kNoPlant},
        {"<plantPetitions>2</plantPetitions>", 2, ""},
        {"<plantPetitions>2</plantPetitions>", 0, ""},
        {"<artifacts>0,1</artifacts><plantPetitions>2</plantPetitions>", 2, ""},  // the fruit is served
        {"<artifacts>0,1</artifacts><plantPetitions>2</plantPetitions>", 3,
         "level 2 artifacts 0,1 " + kOffShelf + "0 (artifactsEnabled), as no potion is planned)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values + " levelOfPlant " + std::to_string(c.levelOfPlant));
        // The game section carries levelOfPlant beside a valid frame step, so only the level's
        // values decide the result.
        std::string section = "<maxSecsElapsed>0.05</maxSecsElapsed><levelOfPlant>" +
                              std::to_string(c.levelOfPlant) + "</levelOfPlant>";
        // The potionsTypes 0 put in front comes earlier in the element order, so a case's own
        // potionsTypes still replaces it.
        TempConfig file(PlayableLevels("<potionsTypes>0</potionsTypes>" + c.values, section));
        dtMagicGame game(file.Path());
        game.LoadTables();
        EXPECT_EQ(game.Unplayable(),
                  c.reason.empty() ? TString() : file.Path() + " has a value out of range: " + c.reason.c_str());
    }
}

// The game's longest frame step: one that never moves the shop's clock (left out, 0, -1) or moves it
// by more than a day refuses the file.
TEST_F(Tables, AFrameStepThatDoesNotMoveTheClockIsRefused) {
    // The range is 0.001 to 3600 seconds. An empty frameStep leaves the game section without
    // maxSecsElapsed, which is reported as "missing".
    const std::pair<std::string, std::string> cases[] = {
        {"<maxSecsElapsed>0.001</maxSecsElapsed>", ""},
        {"<maxSecsElapsed>3600</maxSecsElapsed>", ""},
        {"", "game maxSecsElapsed missing (0.001 to 3600)"},
        {"<maxSecsElapsed>-1</maxSecsElapsed>", "game maxSecsElapsed -1 (0.001 to 3600)"},
        {"<maxSecsElapsed>0</maxSecsElapsed>", "game maxSecsElapsed 0 (0.001 to 3600)"},
        {"<maxSecsElapsed>fast</maxSecsElapsed>", "game maxSecsElapsed fast (0.001 to 3600)"},
        {"<maxSecsElapsed>3601</maxSecsElapsed>", "game maxSecsElapsed 3601 (0.001 to 3600)"},
    };
    for (const auto& [frameStep, reason] : cases)
        EXPECT_EQ(Refusal("", frameStep), reason.empty() ? reason : " has a value out of range: " + reason) << frameStep;
}

TEST_F(Tables, LoadingAgainReplacesTheTables) {
    LoadFrom(kTables);
    // The second load drops everything from the first: kTables' potions are gone and only the
    // three new levels remain.
    const GameTables& tables = LoadFrom(Levels(3));
    EXPECT_EQ(tables.levelCount, 3);
    EXPECT_EQ(tables.levels.At(2).goal, 2);
    EXPECT_TRUE(tables.potions.empty());
}

// At most 24 levels are kept. A 25th is left out with one warning naming "config.xml", not the
// full path, and the counts and grandWitchLevels stop at 24.
TEST_F(Tables, LevelsBeyondTheSavedFieldsAreRefusedWithAWarning) {
    struct Case {
        int levels;
        int played;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {24, 24, {}},
        {25, 24, {"[WARN] config.xml defines 25 levels; only the first 24 are played"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const GameTables& tables = LoadFrom(Levels(c.levels));
        EXPECT_EQ(tables.levelCount, c.played);
        EXPECT_EQ(tables.levels.Count(), c.played);
        EXPECT_EQ(tables.grandWitchLevels, c.played);
        // The last kept level is the file's 24th, whose goal is 23.
        EXPECT_EQ(tables.levels.At(c.played - 1).goal, c.played - 1);
        EXPECT_EQ(log.Messages(), c.messages);
    }
}

TEST_F(Tables, ProgressFollowsTheLoadedText) {
    LoadFrom(kTables);
    TempConfig file(kTables);
    dtMagicGame game(file.Path());
    // Building the game does not create a progress record; only LoadUserRecord does.
    EXPECT_EQ(game.GetUserRecord(), nullptr);

    struct Case {
        const char* text;
        bool newUser;
        int savedLevels;
    };
    const std::string bare = std::string(24, '!');
    const std::string kept = "1|1|0^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0;1^90^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0|0|0|0|0|" +
                             bare + "|" + bare + "|" + bare + "|" + bare;
    // Only the first character changes. The cases show that a version other than "1" makes the
    // text be treated as a new user with one saved level.
    const std::string wrongVersion = "2" + kept.substr(1);
    const Case cases[] = {
        {"", true, 1},
        {kept.c_str(), false, 2},
        {wrongVersion.c_str(), true, 1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        game.LoadUserRecord(c.text);
        ASSERT_NE(game.GetUserRecord(), nullptr);
        EXPECT_EQ(game.IsNewUser(), c.newUser) << c.text;
        EXPECT_EQ(static_cast<int>(game.GetUserRecord()->savedLevels.size()), c.savedLevels) << c.text;
        // A new user starts at level 0, and each such load logs exactly one message.
        if (c.newUser) {
            EXPECT_EQ(game.GetUserRecord()->selectedLevel, 0);
            EXPECT_EQ(log.Messages().size(), 1u);
        }
    }
    // The last case in the loop was the wrong version, so one fresh saved level remains.
    EXPECT_EQ(game.GetUserRecord()->savedLevels.size(), 1u);

    game.LoadUserRecord(kept.c_str());
    EXPECT_EQ(game.GetUserRecord()->savedLevels[1].startMoney, 90);
    // Resetting gives a new user whose Format output matches kept with the second field 0 and only
    // the first level group.
    game.ResetUserRecord();
    EXPECT_TRUE(game.IsNewUser());
    EXPECT_STREQ(
        game.GetUserRecord()->Format().CStr(),
        ("1|0|0^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0|0|0|0|0|" + bare + "|" + bare + "|" + bare + "|" + bare).c_str());
}
