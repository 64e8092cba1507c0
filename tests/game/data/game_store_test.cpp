/*
 * Tests for dtGame, which reads an XML file with a "config" root into named sections. A plain
 * section keeps each child element as a key holding its text, read with GetInt and GetFloat. A
 * section marked multiple="true" keeps its children as ordered records, read by position or by id
 * through the GetRecord calls, GetRowIndex and HasRecordId. Each test writes its text with
 * TempConfig, builds a store from that path, and uses LogCapture to check what is logged. The
 * tests fix how duplicates are resolved, what missing entries read as, how blanks in text are
 * normalised, and how unreadable, foreign or damaged files are reported through IsLoaded and
 * FileDamage.
 */
#include "game/data/game_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/data/log_capture.h"
#include "tests/game/data/temp_config.h"

namespace {

// The store is built while the temporary file exists, then returned and read after the TempConfig
// has gone out of scope.
dtGame Load(const std::string& text) {
    TempConfig file(text);
    return dtGame(file.Path());
}

// Matches whole messages only, so the expected text must include the level prefix such as "[ERROR]
// ".
bool Logged(const LogCapture& log, const std::string& message) {
    std::vector<std::string> messages = log.Messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

}  // namespace

TEST(GameStore, MultipleTrueInAnyCaseMakesARecordSection) {
    struct Case {
        const char* multiple;
        bool records;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"yes", false}, {"1", false}, {"", false}};
    for (const Case& c : cases) {
        std::string attribute = *c.multiple ? std::string(" multiple=\"") + c.multiple + "\"" : "";
        dtGame store = Load("<config><clients" + attribute +
                            "><client id=\"Ogre\"><tips>1,2</tips></client><row>7</row></clients></config>");
        ASSERT_TRUE(store.IsLoaded()) << c.multiple;
        if (c.records) {
            // With records on, both <client> and <row> become records: 2 in all.
            EXPECT_EQ(store.GetRecordCount("clients"), 2) << c.multiple;
            EXPECT_STREQ(store.GetRecordString("clients", 0, "tips").CStr(), "1,2");
            EXPECT_STREQ(store.GetRecordId("clients", 0).CStr(), "Ogre");
            // The <row> record carries no id attribute, so its id reads as empty.
            EXPECT_STREQ(store.GetRecordId("clients", 1).CStr(), "");
            // A record section is not read as keys, so "row" gives 0 even though the file holds 7
            // there.
            EXPECT_EQ(store.GetInt("clients", "row"), 0);
        } else {
            // A single section: the record elements become keys holding their text.
            EXPECT_EQ(store.GetRecordCount("clients"), 0) << c.multiple;
            EXPECT_EQ(store.GetInt("clients", "row"), 7) << c.multiple;
        }
    }
}

TEST(GameStore, LaterDuplicatesWin) {
    dtGame store = Load(R"(<?xml version="1.0"?>
<config>
  <!-- two sections of each kind share the name "game" -->
  <game><speed>1</speed><initDelay>2</initDelay></game>
  <game multiple="true"><r id="x"><v>1</v></r></game>
  <game><speed>3</speed><speed>4</speed></game>
  <clients multiple="true">
    <client id="Ogre"><tips>1</tips></client>
    <client><tips>2</tips></client>
    <client id="Witch"><tips>3</tips><_id_>Hag</_id_></client>
    <client id="Ogre"><tips>4</tips></client>
  </clients>
</config>)");
    // The later single section replaced the earlier whole; its later element won.
    EXPECT_EQ(store.GetInt("game", "speed"), 4);
    // The earlier "game" section held initDelay 2, but the later single section replaced it whole
    // rather than merging, so initDelay reads 0.
    EXPECT_EQ(store.GetInt("game", "initDelay"), 0);
    // The record section of the same name is kept apart.
    EXPECT_EQ(store.GetRecordInt("game", 0, "v"), 1);

    EXPECT_EQ(store.GetRecordCount("clients"), 4);
    // Two records carry id "Ogre", at positions 0 and 3. The row index keeps the later one.
    EXPECT_EQ(store.GetRowIndex("clients", "Ogre"), 3);
    EXPECT_EQ(store.GetRecordInt("clients", 1, "tips"), 2);  // no id: readable by position only
    // A record without an id is never indexed under the empty string.
    EXPECT_FALSE(store.HasRecordId("clients", ""));
    // A value element named "_id_" replaces the record's id; the row index keeps the attribute.
    EXPECT_STREQ(store.GetRecordId("clients", 2).CStr(), "Hag");
    EXPECT_EQ(store.GetRowIndex("clients", "Witch"), 2);
}

TEST(GameStore, MissingEntriesReadAsEmptyValues) {
    dtGame store = Load(R"(<config><game><speed>12abc</speed><pace> 2.5 </pace></game>
<levels multiple="true"><level id="a"><goal>5</goal></level><level id="b"><goal>6</goal></level></levels></config>)");
    // Only the leading digits of "12abc" are read, and the blanks around " 2.5 " are ignored.
    EXPECT_EQ(store.GetInt("game", "speed"), 12);
    EXPECT_FLOAT_EQ(store.GetFloat("game", "pace"), 2.5f);
    EXPECT_EQ(store.GetInt("game", "missing"), 0);
    EXPECT_EQ(store.GetFloat("game", "missing"), 0.0f);
    EXPECT_EQ(store.GetInt("nosection", "speed"), 0);
    EXPECT_EQ(store.GetRecordCount("game"), 0);
    EXPECT_EQ(store.GetRecordCount("nosection"), 0);
    EXPECT_STREQ(store.GetRecordString("levels", 1, "missing").CStr(), "");
    // Positions past the end, or negative, read as empty instead of failing.
    EXPECT_STREQ(store.GetRecordString("levels", 2, "goal").CStr(), "");
    EXPECT_STREQ(store.GetRecordString("levels", -1, "goal").CStr(), "");

    EXPECT_EQ(store.GetRowIndex("levels", "b"), 1);
    // An unknown id maps to row 0, the same as the first record, so only HasRecordId can tell the
    // two apart.
    EXPECT_EQ(store.GetRowIndex("levels", "unknown"), 0);  // the first record
    EXPECT_EQ(store.GetRowIndex("nosection", "b"), 0);
    EXPECT_TRUE(store.HasRecordId("levels", "b"));
    EXPECT_FALSE(store.HasRecordId("levels", "unknown"));
    // Checking twice shows that the lookup does not insert the id.
    EXPECT_FALSE(store.HasRecordId("levels", "unknown"));  // asking did not add it
}

TEST(GameStore, TextIsReadWithItsBlanksNormalised) {
    dtGame store =
        Load("<config><levels multiple=\"true\"><level><potions>  1,\n\t 2, 3  </potions></level></levels></config>");
    // Leading and trailing blanks are dropped, and each inner run of spaces, newlines and tabs
    // becomes one space: "  1,\n\t 2, 3  " reads "1, 2, 3".
    EXPECT_STREQ(store.GetRecordString("levels", 0, "potions").CStr(), "1, 2, 3");
}

// Only a "config" root loads; what is wrong with the file is told, as said of it, for the game to refuse it.
TEST(GameStore, OnlyAConfigRootLoadsAndDamageIsTold) {
    // The config root is never closed and is followed by 300 nested <n> elements. The game section
    // before them is complete, so its value can still be read.
    std::string deep = "<config><game><a>1</a></game>";
    for (int i = 0; i < 300; ++i) deep += "<n>";
    struct Case {
        std::string text;
        bool loaded;
        const char* damage;
    };
    const Case cases[] = {
        {"<config></config>", true, ""},
        {"<config/>", true, ""},
        {"<Config><game><a>1</a></game></Config>", false, "has no config element"},
        {"<settings><game><a>1</a></game></settings>", false, "has no config element"},
        {"", false, "has no config element"},
        {"just text", false, "has no config element"},
        // A file cut short or nested too deep keeps what was read before the damage.
        {"<config><game><a>1</a></game>", true, "is cut short: what came after the cut is missing"},
        {deep, true, "is nested too deep: what lies deeper, and all after it, is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 50));
        LogCapture log;
        TempConfig file(c.text);
        dtGame store(file.Path());
        EXPECT_EQ(store.IsLoaded(), c.loaded);
        EXPECT_STREQ(store.FileDamage().CStr(), c.damage);
        if (c.loaded) {
            // Damaged files keep game.a = 1 from before the damage. The undamaged loaded cases
            // have no game section, so they read 0.
            EXPECT_EQ(store.GetInt("game", "a"), *c.damage ? 1 : 0);
        } else {
            EXPECT_EQ(store.GetInt("game", "a"), 0);
            EXPECT_TRUE(Logged(log, std::string("[ERROR] Game definition file has no config element: ") +
                                        file.Path().CStr()));
        }
        // A log message appears exactly when a damage text is set, whether or not the file loaded.
        EXPECT_EQ(log.Messages().empty(), !*c.damage);
    }
    LogCapture log;
    // An unreadable path gives its own damage text and leaves every lookup empty.
    dtGame missing("/nonexistent/alembria/config.xml");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_STREQ(missing.FileDamage().CStr(), "cannot be read");
    EXPECT_EQ(missing.GetRecordCount("levels"), 0);
    EXPECT_TRUE(Logged(log, "[ERROR] Game definition file could not be read: /nonexistent/alembria/config.xml"));
}
