// The game's texts say what its pieces do: the phoenix rests on its perch under its hourglass and
// never leaves the shop, a cauldron bought for an empty place is one more place to brew, and each
// trophy's tip names the deed that earns it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/files/stringtable.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ReadAsset(const char* name) {
    std::ifstream file(std::string(ALEMBRIA_ASSET_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class AssetTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string xml = ReadAsset("strings.xml");
        ASSERT_FALSE(xml.empty()) << "no strings.xml in " << ALEMBRIA_ASSET_DIR;
        table.LoadText(xml.data(), xml.size());
    }
    std::string Text(const std::string& label) const { return Lower(table.GetString(label.c_str()).CStr()); }
    // A number of the game data's "trophies" section; -1 when it has none.
    static int TrophyThreshold(const std::string& name) {
        std::smatch found;
        std::string config = ReadAsset("config.xml");
        bool given = std::regex_search(config, found, std::regex("<" + name + ">([0-9]+)</" + name + ">"));
        return given ? std::stoi(found[1]) : -1;
    }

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

// The words a tip needs to name its trophy's deed as the trophy tracker counts it: the potions, artifacts and
// fruits handed to customers, the phoenix's feathers brewed with, the day whose win earns Potionpedia, the
// last day's win, every day's expert goal, the runs of days without a lost customer and the number of
// bazaar purchases.
TEST_F(AssetTextTest, EachTrophysTipNamesTheDeedThatEarnsIt) {
    const std::vector<std::string> kOrdinals = {"", "first", "second", "third", "fourth", "fifth", "sixth",
                                                "seventh", "eighth", "ninth", "tenth", "eleventh", "twelfth"};
    const std::vector<std::string> kNumbers = {"no", "one", "two", "three", "four", "five", "six", "seven",
                                               "eight", "nine", "ten", "eleven", "twelve"};
    const int potionpediaDay = TrophyThreshold("potionpedia");
    const int purchases = TrophyThreshold("upgradeFreak");
    ASSERT_TRUE(potionpediaDay >= 1 && potionpediaDay < static_cast<int>(kOrdinals.size())) << potionpediaDay;
    ASSERT_TRUE(purchases >= 1 && purchases < static_cast<int>(kNumbers.size())) << purchases;
    const struct {
        const char* tip;
        std::vector<std::string> words;
    } kTips[] = {
        {"GrandWitchTip", {"win", "last day"}},
        {"PotionMasterTip", {"potions", "customers"}},
        {"PotionMasterGoldTip", {"potions"}},
        {"GoldenPhoenixFeatherTip", {"brew", "phoenix", "feathers"}},
        {"MagicCatBeltTip", {"expert", "every day"}},
        {"ArtifactTip", {"artifacts", "customers"}},
        {"PlantTip", {"fruits", "plant", "customers"}},
        {"PotionpediaTip", {"win", kOrdinals[potionpediaDay] + " day"}},
        {"ShopMonthTip", {"days in a row", "without losing a customer"}},
        {"ShopYearTip", {"days in a row", "without losing a customer"}},
        {"UpgradeFreakTip", {kNumbers[purchases] + " upgrades", "bazaar"}},
    };
    for (const auto& tip : kTips) {
        std::string text = Text(tip.tip);
        ASSERT_NE(text, Lower(tip.tip)) << tip.tip << " is missing";
        for (const std::string& word : tip.words)
            EXPECT_NE(text.find(word), std::string::npos) << tip.tip << " does not say \"" << word << "\": " << text;
    }
}

}  // namespace
