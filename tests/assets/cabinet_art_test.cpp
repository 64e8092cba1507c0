// The trophy cabinet as its layout script places the built pictures: the title's plaque stands clear
// of every trophy, earned or not.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

constexpr int kClearance = 3;  // pixels between the plaque's drawing and a trophy's

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
    bool Empty() const { return left >= right || top >= bottom; }
};

// Where a built picture drawn at (x, y) covers the screen; empty when it cannot be read.
Box DrawnBox(const std::string& name, int x, int y) {
    Box box;
    cairo_surface_t* picture = cairo_image_surface_create_from_png((std::string(ALEMBRIA_ASSET_DIR) + "/" + name + ".png").c_str());
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        int stride = cairo_image_surface_get_stride(picture);
        // The box starts inverted (left at the width, right at 0), so the first opaque pixel sets
        // every edge. A fully transparent picture stays empty. So does one that cannot be read,
        // which keeps the all-zero box.
        box = {width, height, 0, 0};
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                // Cairo's ARGB32 keeps alpha in the top byte, and only pixels whose alpha is zero
                // are skipped.
                if ((reinterpret_cast<const uint32_t*>(data + row * stride)[column] >> 24) == 0) continue;
                box = {std::min(box.left, column), std::min(box.top, row), std::max(box.right, column + 1),
                       std::max(box.bottom, row + 1)};
            }
        // Moves from the picture's own coordinates to the screen. For example, opaque columns 2 to
        // 9 give left 2 and right 10, and drawn at x = 100 they become 102 and 110. An empty box
        // stays empty.
        box = {box.left + x, box.top + y, box.right + x, box.bottom + y};
    }
    cairo_surface_destroy(picture);
    return box;
}

std::string Script(const char* name) {
    std::ifstream file(std::string(ALEMBRIA_ASSET_DIR) + "/scripts/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CabinetArtTest, TheTitlePlaqueStandsClearOfEveryTrophy) {
    std::string script = Script("trophies.lua");
    std::smatch place;
    // The plaque's place comes from the script's text, and the pattern needs these keys in this
    // order and spacing.
    ASSERT_TRUE(std::regex_search(script, place, std::regex(R"re(image = "gui/ui/title_plaque", alpha = true, x = (\d+), y = (\d+))re")));
    Box plaque = DrawnBox("gui/ui/title_plaque", std::stoi(place[1]), std::stoi(place[2]));
    ASSERT_FALSE(plaque.Empty());
    // Each trophy entry in the script reads { "name", x, y }.
    std::regex trophyPlace(R"re(\{ "(\w+)", (\d+), (\d+) \})re");
    int trophies = 0;
    for (std::sregex_iterator it(script.begin(), script.end(), trophyPlace), end; it != end; ++it) {
        // Each entry has two pictures, one per ending, drawn at the same place, and each must
        // clear the plaque.
        for (const char* ending : {"_n", "_i"}) {
            std::string name = "gui/trophies/" + (*it)[1].str() + ending;
            Box trophy = DrawnBox(name, std::stoi((*it)[2]), std::stoi((*it)[3]));
            ASSERT_FALSE(trophy.Empty()) << name;
            // They are apart when a gap of at least kClearance pixels lies between them on either
            // axis. For example, trophy bottom 97 and plaque top 100 pass (97 + 3 <= 100), while
            // 98 fails.
            bool apart = trophy.right + kClearance <= plaque.left || plaque.right + kClearance <= trophy.left ||
                         trophy.bottom + kClearance <= plaque.top || plaque.bottom + kClearance <= trophy.top;
            EXPECT_TRUE(apart) << name << " reaches to " << trophy.bottom << ", the plaque starts at " << plaque.top;
        }
        ++trophies;
    }
    // Counts entries, not pictures. An entry written another way goes unmatched and unchecked, and
    // only this count shows it.
    EXPECT_EQ(trophies, 11);
}

}  // namespace
