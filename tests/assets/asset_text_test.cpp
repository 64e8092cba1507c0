// The game's texts say what its pieces do: the phoenix rests on its perch under its hourglass and
// never leaves the shop, and a cauldron bought for an empty place is one more place to brew.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/files/stringtable.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class AssetTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream file(std::string(ALEMBRIA_ASSET_DIR) + "/strings.xml", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::string xml = bytes.str();
        ASSERT_FALSE(xml.empty()) << "no strings.xml in " << ALEMBRIA_ASSET_DIR;
        table.LoadText(xml.data(), xml.size());
    }
    std::string Text(const std::string& label) const { return Lower(table.GetString(label.c_str()).CStr()); }

    TStringTable table;
};

TEST_F(AssetTextTest, ThePhoenixTextsNeverSendItOut) {
    const char* const kFlights[] = {"send", "sent", "away", "back with", "trip", "fetch", "flies", "fly"};
    std::vector<std::string> labels = {"addonDescription3_1", "addonDescription3_2", "addonDescription3_3"};
    for (int n = 1; n <= 8; ++n) labels.push_back("tutorialFenix" + std::to_string(n));
    for (const std::string& label : labels) {
        std::string text = Text(label);
        ASSERT_NE(text, Lower(label)) << label << " is missing";
        for (const char* flight : kFlights) EXPECT_EQ(text.find(flight), std::string::npos) << label << ": " << text;
    }
    // The step that has the player click the phoenix, the young phoenix's upgrade: its rest under the hourglass.
    for (const char* label : {"tutorialFenix4", "addonDescription3_2"}) {
        std::string text = Text(label);
        EXPECT_NE(text.find("hourglass"), std::string::npos) << label << ": " << text;
        EXPECT_NE(text.find("rest"), std::string::npos) << label << ": " << text;
    }
}

// The first grade of a cauldron is only ever sold for an empty place: it adds a place to brew and
// brews no faster than the cauldron the shop starts with.
TEST_F(AssetTextTest, ANewCauldronIsOneMorePlaceToBrew) {
    std::string text = Text("addonDescription1_1");
    EXPECT_EQ(text.find("faster"), std::string::npos) << text;
    EXPECT_NE(text.find("one more place"), std::string::npos) << text;
    EXPECT_EQ(Text("addonDescription1_2").find("still"), std::string::npos) << "faster than the first grade, not still faster";
}

}  // namespace
