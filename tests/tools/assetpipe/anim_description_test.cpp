/*
 * Checks the animation description parser and the sheet packer. A malformed description must fail
 * with the exact line and message, tracks must give the right pose on each frame, and actions must
 * become script functions. Frame boxes must pack into the smallest sheet, with a 2-pixel gap
 * between them.
 */
#include "tools/assetpipe/anim_description.h"

#include <gtest/gtest.h>

#include "tools/assetpipe/anim_sheet.h"

namespace {

using assetpipe::AnimDescription;
using assetpipe::ParseAnimDescription;

const char kHead[] = "svg a.svg\nsize 40 20\nframes 8\n";

// A failed parse is reported with EXPECT, not ASSERT, so the test goes on with whatever the
// description holds.
AnimDescription Parse(const std::string& text) {
    AnimDescription description;
    std::string error;
    EXPECT_TRUE(ParseAnimDescription(text, &description, &error)) << error;
    return description;
}

TEST(AnimDescriptionTest, BadLinesNameTheirLineAndFault) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"size 40 20\nframes 8\n", "no 'svg' line"},
        {std::string(kHead) + "spin x 1:2\n", "line 4: unknown keyword 'spin'"},
        {std::string(kHead) + "track arm twist 1:2\n", "line 4: unknown property 'twist'"},
        {std::string(kHead) + "track arm rotate 5:1 3:2\n", "line 4: keys must go forward in frames"},
        {std::string(kHead) + "track arm rotate 9:1\n", "line 4: frame 9 is outside 1..8"},
        {std::string(kHead) + "track arm rotate 1:abc\n", "line 4: 'abc' is not a number"},
        {std::string(kHead) + "action DoAnim 1 8\naction DoAnim 2 3\n", "line 5: action 'DoAnim' is given twice"},
        {std::string(kHead) + "action do-it 1 8\n", "line 4: an action needs a name of letters, digits and '_'"},
        {"svg a.svg\naction DoAnim 1 2\n", "line 2: 'frames' must come before actions and tracks"},
        {"svg a.svg\nsize 2000 20\n", "line 2: size must be 1..1024 in both directions"},
        {std::string(kHead) + "bleed top middle\n", "line 4: unknown side 'middle' (top, bottom, left, right)"},
    };
    // Each case must both fail and give exactly its message.
    for (const auto& c : cases) {
        AnimDescription description;
        std::string error;
        EXPECT_FALSE(ParseAnimDescription(c.text, &description, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AnimDescriptionTest, KeysInterpolateBetweenAndHoldOutside) {
    // Keys at frame 3 (0, 10) and frame 7 (8, -10): frame 5 lies halfway and gives (4, 0), frame 6
    // three quarters of the way and gives (6, -5). Frames 1 and 3 hold the first key, frame 8 the
    // last; of the frames checked, only 5 and 6 are in the show track's list.
    AnimDescription d = Parse(std::string(kHead) + "track arm translate 3:0,10 7:8,-10  # comment\n"
                                                   "track arm show 2 5-6\n");
    const struct {
        int frame;
        double dx, dy;
        bool visible;
    } cases[] = {{1, 0, 10, false}, {3, 0, 10, false}, {5, 4, 0, true}, {6, 6, -5, true}, {8, 8, -10, false}};
    for (const auto& c : cases) {
        assetpipe::ElementPose pose = assetpipe::PoseAt(d.elements["arm"], c.frame);
        EXPECT_DOUBLE_EQ(pose.dx, c.dx) << c.frame;
        EXPECT_DOUBLE_EQ(pose.dy, c.dy) << c.frame;
        EXPECT_EQ(pose.visible, c.visible) << c.frame;
        EXPECT_DOUBLE_EQ(pose.sx, 1) << "untracked properties stay neutral";
    }
}

TEST(AnimDescriptionTest, ActionsBecomeScriptFunctions) {
    // With no action lines, the head alone gives one DoAnim over frames 1 to 8 with a delay of 60.
    // Once actions are given they replace it, and 3 1 plays backward.
    EXPECT_EQ(assetpipe::ActionScript(Parse(kHead)),
              "function DoAnim()\n    delay(60);\n    frames{1,2,3,4,5,6,7,8};\nend\n");
    EXPECT_EQ(assetpipe::ActionScript(Parse(std::string(kHead) + "frametime 90\naction endMsg 3 1\naction Loop 7 8 loop\n")),
              "function endMsg()\n    delay(90);\n    frames{3,2,1};\nend\n"
              "function Loop()\n    delay(90);\n    while true do\n        frames{7,8};\n    end\nend\n");
}

TEST(AnimSheetTest, FramesTakeTheSmallestSurfaceThatFits) {
    assetpipe::SheetLayout layout;
    // 8 x 100 + 7 x 2 = 814 high, and the fourth frame starts at 3 x 102 = 306.
    ASSERT_TRUE(assetpipe::PackSheet(std::vector<assetpipe::FrameBox>(8, {0, 0, 100, 100}), &layout));
    // A column (100 x 814) takes less than a grid (202 x 406); a row takes as little, the first found stays.
    EXPECT_EQ(layout.width, 100);
    EXPECT_EQ(layout.height, 814);
    EXPECT_EQ(layout.places[3], std::make_pair(0, 306));
    ASSERT_TRUE(assetpipe::PackSheet({{0, 0, 800, 600}}, &layout));
    // Six 160-pixel frames with five gaps take 970 pixels and seven take 1132, so 6 x 6 is the
    // most that fits.
    EXPECT_FALSE(assetpipe::PackSheet(std::vector<assetpipe::FrameBox>(37, {0, 0, 160, 160}), &layout))
        << "36 frames of 160 fill a 1024 sheet";
}

TEST(AnimSheetTest, TallerBoxesOpenTheRows) {
    assetpipe::SheetLayout layout;
    // The two 40-high boxes fill the first row in the order given, and the others fill the second
    // at y 40 + 2 = 42. The sheet is 30 + 2 + 40 = 72 wide; places stays in input order.
    ASSERT_TRUE(assetpipe::PackSheet({{0, 0, 30, 10}, {5, 5, 30, 40}, {0, 0, 30, 20}, {0, 0, 40, 40}}, &layout));
    EXPECT_EQ(layout.places, (std::vector<std::pair<int, int>>{{32, 42}, {0, 0}, {0, 42}, {32, 0}}));
    EXPECT_EQ(layout.width, 72);
    EXPECT_EQ(layout.height, 62);
    EXPECT_EQ(layout.boxes[1], (assetpipe::FrameBox{5, 5, 30, 40}));
}

}  // namespace
