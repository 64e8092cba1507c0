/*
 * Checks the string table and the settings file reader. StringTableTest writes a small workbook of
 * label and text rows through the file fixture and loads it in SetUp; each test then looks labels
 * up through Get and compares the expanded text, the log lines or the effect of a later load. Row
 * and Workbook build the XML the table reads, Fixture reads stored sample files from the source
 * tree, and Zxml gives compressed twins. The log is started after the file is written and before
 * the load, so the log checks also see what loading writes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/base/config.h"
#include "engine/core/files/settings_file.h"
#include "engine/core/files/stringtable.h"
#include "tests/engine/core/files/file_fixture.h"
#include "tests/engine/core/files/packed_xml.h"

namespace {

// Label in the first cell, text in a second, styled cell; a row with only the label cell (NOTEXT
// in SetUp) is expected to look up as empty.
std::string Row(const std::string& label, const std::string& text) {
    return "<Row ss:Height=\"12\"><Cell><Data ss:Type=\"String\">" + label +
           "</Data></Cell><Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">" + text + "</Data></Cell></Row>\n";
}

std::string Workbook(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<Workbook><Styles><Style ss:ID=\"s1\"/></Styles><Worksheet><Table>\n" + rows +
           "</Table></Worksheet></Workbook>\n";
}

// Opened in binary so the sample bytes arrive unchanged; if the file cannot be opened, the
// iterator is at its end at once and the result is empty.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ALEMBRIA_SOURCE_DIR) + "/tests/engine/core/files/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StringTableTest : public FileLayerTest {
protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        // One row per escape form: numbered parameters, a doubled percent, a reference to another
        // label, a lone percent, a parameter number beyond those given, a label naming itself,
        // entities, and an empty text.
        std::string rows = Row("LEVEL", "Level %1% of %2%") + Row("SURE", "100%% sure") +
                           Row("HELP_TITLE", "Help") + Row("SEE", "See %HELP_TITLE%") + Row("OFF", "50% off") +
                           Row("DROP", "a%7%b%NO_SUCH_LABEL%c") + Row("SELF", "x%SELF%y") +
                           Row("AMP", "Salt &amp; Pepper &#233;") + Row("PARAM", "[%1%]") +
                           Row("EMPTYROW", "");
        rows += "<Row><Cell><Data ss:Type=\"String\">NOTEXT</Data></Cell></Row>\n";
        Write("strings.xml", Workbook(rows));
        StartLog();
        // A fatal failure in SetUp skips the test body, so no test runs against an empty table.
        ASSERT_TRUE(table_.LoadXml("::strings.xml"));
    }

    // Copies the looked-up text into a std::string so that EXPECT_EQ compares contents rather than
    // pointers.
    std::string Get(const char* label, const std::vector<TString>& parameters = {}) const {
        return table_.Lookup(label, parameters).CStr();
    }

    TStringTable table_;
};

TEST_F(StringTableTest, ExpandsEveryEscapeForm) {
    struct Case {
        const char* label;
        std::vector<TString> parameters;
        const char* expected;
    } const cases[] = {
        {"LEVEL", {"3", "10"}, "Level 3 of 10"},
        {"SURE", {}, "100% sure"},
        {"SEE", {}, "See Help"},
        {"DROP", {"p1", "p2"}, "abc"},
        {"SELF", {}, "xx%SELF%yy"}, // inserted once, not expanded again
        {"AMP", {}, "Salt & Pepper \xC3\xA9"},
        {"PARAM", {"%%"}, "[%]"},
        {"PARAM", {"%HELP_TITLE%"}, "[Help]"},
        {"PARAM", {"%NOPE%"}, "[%NOPE%]"},
        {"PARAM", {}, "[]"},
        {"NOTEXT", {}, ""},
        {"EMPTYROW", {}, ""},
        {"OFF", {}, "50% off"},
    };
    // Worked cases: DROP with two parameters drops both %7% and %NO_SUCH_LABEL%, leaving "a" "b"
    // "c" = "abc"; SELF puts its own raw text "x%SELF%y" between x and y once, giving
    // "xx%SELF%yy"; the PARAM cases show that a parameter's own escapes are expanded too.
    for (const Case& c : cases) EXPECT_EQ(Get(c.label, c.parameters), c.expected) << c.label;
    // Five parameter slots, of which LEVEL uses only the first two; the empty ones change nothing.
    EXPECT_STREQ(table_.GetString("LEVEL", "1", "2", "", "", "").CStr(), "Level 1 of 2");
    EXPECT_STREQ(table_.GetString("PARAM").CStr(), "[]");
}

TEST_F(StringTableTest, LogsMissingLabelsAndUnmatchedPercents) {
    // A missing label gives the marker "#####" in place of text.
    EXPECT_EQ(Get("NOWHERE"), "#####");
    Get("OFF");
    // After this, a missing label still returns the marker but writes nothing, so the log holds no
    // line naming SILENT.
    table_.SetSilent(true);
    EXPECT_EQ(Get("SILENT"), "#####");
    std::string log = LogText();
    EXPECT_NE(log.find(" ##### : Missing string for label 'NOWHERE'"), std::string::npos);
    // The lone percent in OFF is logged, yet the text comes back unchanged ("50% off" in the case
    // list above).
    EXPECT_NE(log.find("Non-matched percent (%) escape found in string OFF, '50% off'"), std::string::npos);
    EXPECT_EQ(log.find("SILENT"), std::string::npos);
}

// A screen may look its labels up every frame: each missing label is told once, by its name.
TEST_F(StringTableTest, EachMissingLabelIsToldOnce) {
    // Three frames of the same two lookups: six misses, but only one log line for each label.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Get("NOWHERE"), "#####");
        EXPECT_EQ(Get("ELSEWHERE"), "#####");
    }
    std::string log = LogText();
    auto count = [&](const std::string& line) {
        size_t found = 0;
        // Restarts one byte past each hit, so every occurrence is counted, overlapping ones
        // included.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("Missing string for label 'NOWHERE'"), 1u);
    EXPECT_EQ(count("Missing string for label 'ELSEWHERE'"), 1u);
}

TEST_F(StringTableTest, StringTestModeMasksEveryNonBlank) {
    SetConfig("stringtest", "1");
    // Masking follows parameter substitution: "Level 3 of 10" becomes 5, 1, 2 and 2 x's, with the
    // blanks kept.
    EXPECT_EQ(Get("LEVEL", {"3", "10"}), "xxxxx x xx xx");
}

TEST_F(StringTableTest, LaterRowsReplaceAndFlashStringsAreListed) {
    std::string text = Workbook(Row("SURE", "replaced") + Row("FLASH_TITLE", "T") + Row("flash01_02", "F") +
                                Row("flashy", "no"));
    // Loading into a table that already holds rows adds to it, and a repeated label takes the
    // later text.
    table_.LoadText(text.data(), text.size());
    EXPECT_EQ(Get("SURE"), "replaced");
    std::vector<std::pair<TString, TString>> flash;
    table_.GetFlashStrings(flash);
    // Only FLASH_TITLE and flash01_02 are listed, in row order; flashy is expected to be left out.
    ASSERT_EQ(flash.size(), 2u);
    EXPECT_STREQ(flash[0].first.CStr(), "FLASH_TITLE");
    EXPECT_STREQ(flash[1].first.CStr(), "flash01_02");
}

TEST_F(StringTableTest, CompressedTableEqualsItsPlainTwin) {
    // ReadDisk gives the bytes of the plain file written in SetUp, so both tables come from the
    // same rows.
    Write("packed.xml", Zxml(ReadDisk("strings.xml")));
    TStringTable packed;
    ASSERT_TRUE(packed.LoadXml("::packed.xml"));
    EXPECT_EQ(packed.Size(), table_.Size());
    for (const char* label : {"LEVEL", "SEE", "AMP", "NOTEXT"})
        EXPECT_STREQ(packed.Lookup(label, {"a", "b"}).CStr(), table_.Lookup(label, {"a", "b"}).CStr());
}

TEST_F(StringTableTest, DamagedInputLeavesTheTableUsable) {
    const std::string damaged[] = {
        "ZXML\x10\0\0\0\x10\0\0\0garbage-garbage!",
        "ZXML",
        "<Row><Data",
        "<Row><Data>unterminated",
        "<Row><Data>a</Data><Row><Data>b</Data><Data>c",
        std::string("<Row><Data>x\0y</Data></Row>", 28),
        "<Row><Row><Row>",
    };
    // Every damaged load goes into the same table; the LEVEL lookup afterwards shows that the rows
    // from SetUp survive all of them.
    for (const std::string& bytes : damaged) {
        Write("bad.xml", bytes);
        table_.LoadXml("::bad.xml");
    }
    EXPECT_EQ(Get("LEVEL", {"3", "10"}), "Level 3 of 10");
    // Of the damaged inputs, at least one with the ZXML tag must produce the line naming the file.
    EXPECT_NE(LogText().find("String table ::bad.xml: damaged compressed file"), std::string::npos) << LogText();
    EXPECT_FALSE(table_.LoadXml("::missing.xml"));
}

// A string table cut short keeps the rows before the cut; the log names the file, as it does one
// without a single row.
TEST_F(StringTableTest, ADamagedTableIsNamedInTheLog) {
    Write("assets/strings.xml", Fixture("strings_cut.xml"));
    Write("assets/noise.xml", "\x89\x01\xfe no rows at all");
    // Mounts the asset folder, so a path without a root prefix finds the files written under
    // assets.
    InitFileSystem();
    StartLog();
    // The "::" prefix reads the whole table written in SetUp at the start-up folder; it logs
    // nothing about string tables.
    ASSERT_TRUE(table_.LoadXml("::strings.xml"));  // a whole one
    EXPECT_EQ(LogText().find("String table"), std::string::npos);
    TStringTable cut;
    // The cut fixture still loads and keeps the rows before the cut, windowtitle among them.
    ASSERT_TRUE(cut.LoadXml("strings.xml"));
    EXPECT_STREQ(cut.Lookup("windowtitle", {}).CStr(), "Alembria");
    EXPECT_NE(LogText().find("[ERROR] String table strings.xml is cut short"), std::string::npos) << LogText();
    // A file without a single row still counts as loaded; only the log marks it.
    ASSERT_TRUE(cut.LoadXml("noise.xml"));
    EXPECT_NE(LogText().find("[ERROR] String table noise.xml holds no strings"), std::string::npos) << LogText();
}

// A damaged settings file sets none of its settings (a cut one would set a part of its last value), and
// the log names it.
TEST_F(StringTableTest, ADamagedSettingsFileSetsNothingAndIsNamed) {
    std::string deep = "<settings><vsync>1</vsync>";
    // Three hundred unclosed elements go past the nesting limit; the XML test below fixes 300
    // levels as too deep.
    for (int i = 0; i < 300; ++i) deep += "<n>";
    const std::pair<std::string, std::string> cases[] = {
        {Fixture("settings_cut.xml"), "XML file ::assets/settings.xml is cut short"},
        {deep, "XML file ::assets/settings.xml is nested too deep"},
        {"<setting><vsync>1</vsync></setting>", "Settings file ::assets/settings.xml has no settings element"},
    };
    // Each case overwrites the same file and restarts the log, so the expected line has to come
    // from this case alone.
    for (const auto& [text, logged] : cases) {
        SCOPED_TRACE(logged);
        Write("assets/settings.xml", text);
        StartLog();
        EXPECT_FALSE(LoadSettingsFile("::assets/settings.xml"));
        // A failed load sets neither setting, so both lookups fall back to the given default.
        EXPECT_STREQ(GetConfig("vsync", "unset").CStr(), "unset");
        EXPECT_STREQ(GetConfig("memorymax", "unset").CStr(), "unset");
        EXPECT_NE(LogText().find(logged), std::string::npos) << LogText();
    }
}

TEST_F(StringTableTest, SettingsFileFeedsTheSettings) {
    Write("assets/settings.xml", "<settings><gamename>Alembria</gamename><vsync>1</vsync></settings>");
    Write("assets/settings.zxml", Zxml("<settings><publisher>Corvanta</publisher></settings>"));
    ASSERT_TRUE(LoadSettingsFile("::assets/settings.xml"));
    // The ZXML-packed file feeds the settings just as the plain one does.
    ASSERT_TRUE(LoadSettingsFile("::assets/settings.zxml"));
    EXPECT_STREQ(GetConfig("gamename").CStr(), "Alembria");
    EXPECT_STREQ(GetConfig("publisher").CStr(), "Corvanta");
    EXPECT_TRUE(IsEnabled("vsync"));
    // A missing file returns false and keeps the settings already loaded.
    EXPECT_FALSE(LoadSettingsFile("::assets/none.xml"));
    EXPECT_STREQ(GetConfig("gamename").CStr(), "Alembria");
}

}  // namespace
