// Rendering animation frames from an SVG: parts shown and hidden by their tracks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tools/assetpipe/anim_description.h"
#include "tools/assetpipe/anim_sheet.h"
#include "tools/assetpipe/contact_sheet.h"
#include "tools/assetpipe/svg_document.h"

// The shot sheet's labels go through fontconfig, which keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

namespace fs = std::filesystem;

// A 20 x 20 document: a body always drawn on the left, a part on the right that the SVG hides.
const char kSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20' viewBox='0 0 20 20'>"
    "<rect id='body' x='0' y='0' width='8' height='20' fill='#000'/>"
    "<g id='eyes' display='none'><rect x='12' y='8' width='6' height='4' fill='#f00'/></g>"
    "<g id='brows' style='fill:#00f;display:none'><rect x='12' y='2' width='6' height='2'/></g>"
    "</svg>";

// Each test gets a folder of its own under the temp directory, named by process id and holding
// face.svg; TearDown removes it with everything the test wrote there.
class AnimRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("alembria-assetpipe-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "face.svg") << kSvg;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The 20 x 20 frames of the description's tracks.
    std::vector<assetpipe::Surface> Frames(const std::string& frameCount, const std::string& tracks) {
        // Renders full 20 x 20 frames straight from the SVG, as the reference the tests compare
        // against. A failed render returns no frames, so the caller's comparison fails on size.
        assetpipe::AnimDescription d;
        std::string error;
        EXPECT_TRUE(assetpipe::ParseAnimDescription("svg face.svg\nsize 20 20\nframes " + frameCount + "\n" + tracks,
                                                    &d, &error))
            << error;
        assetpipe::SvgDocument document;
        EXPECT_TRUE(document.Load((folder_ / "face.svg").string(), &error)) << error;
        EXPECT_TRUE(document.PrepareElements(d.elements, &error)) << error;
        std::vector<assetpipe::Surface> frames;
        for (int frame = 1; frame <= d.frameCount; ++frame) {
            for (const auto& [id, element] : d.elements) document.Pose(id, assetpipe::PoseAt(element, frame));
            assetpipe::Surface image = document.Render(20, 20, &error);
            if (!image) return {};
            frames.push_back(std::move(image));
        }
        return frames;
    }

    // The alpha of pixel (x, y) on each frame of the description's tracks.
    std::vector<int> AlphaPerFrame(const std::string& tracks, int x, int y) {
        std::vector<int> alphas;
        // Three frames; the alpha is the top byte of the 32-bit pixel, as cairo's ARGB32 layout
        // keeps it.
        for (const assetpipe::Surface& image : Frames("3", tracks)) alphas.push_back(Pixel(image.get(), x, y) >> 24);
        return alphas;
    }

    // Rows are found through the stride, which may be more than width x 4; the pixel comes back
    // whole, colour and alpha together.
    static uint32_t Pixel(cairo_surface_t* image, int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                 y * cairo_image_surface_get_stride(image))[x];
    }

    fs::path folder_;
};

TEST_F(AnimRenderTest, AShowTrackRevealsAPartTheSvgHides) {
    // (14, 10) lies inside the eyes (12..18 by 8..12), which the SVG hides with display='none', so
    // only the shown frame 2 is opaque. (14, 3) lies inside the brows, hidden through style
    // instead.
    EXPECT_EQ(AlphaPerFrame("track eyes show 2\n", 14, 10), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(AlphaPerFrame("track brows show 1 3\n", 14, 3), (std::vector<int>{255, 0, 255}))
        << "hidden through its style";
}

TEST_F(AnimRenderTest, APartWithoutAShowTrackKeepsTheSvgsVisibility) {
    // Moving the eyes leaves them hidden. A show track on the body, which the SVG draws, hides it
    // on frame 3, the one frame not listed.
    EXPECT_EQ(AlphaPerFrame("track eyes translate 1:0,0 3:0,2\n", 14, 10), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(AlphaPerFrame("track body show 1-2\n", 2, 10), (std::vector<int>{255, 255, 0}));
}

TEST_F(AnimRenderTest, AFrameWhoseDrawingReachesItsBorderIsRefusedUnlessItMayBleed) {
    const struct {
        std::string tracks;
        std::string error;  // empty: rendered
    } cases[] = {
        {"track eyes show 1\n", ""},
        {"track eyes show 1-3\ntrack eyes translate 2:0,0 3:3,0\n",
         "frame 3 is cut by its frame at the right (draw it inside the frame, or add 'bleed right' where that is meant)"},
        {"track body scale 1:0.5 2:1 3:0.5\n",
         "frame 2 is cut by its frame at the top bottom left (draw it inside the frame, or add 'bleed top bottom left' "
         "where that is meant)"},
        {"bleed left top bottom\ntrack body scale 1:1\n", ""},
        {"bleed\ntrack body scale 1:1\ntrack eyes show 1-3\ntrack eyes translate 1:3,0\n", ""},
    };
    // Every case starts from the body halved about its middle, 2..6 by 5..15, which reaches no
    // border. Case 2 moves the eyes by 3 on frame 3, to 21, past the right border at 20. Case 3
    // gives the body full size on frame 2, 0..8 by 0..20, which touches top, bottom and left. A
    // bleed line lists the sides that may be touched, and a bare 'bleed' allows them all.
    for (const auto& c : cases) {
        std::string description = (folder_ / "face.anim").string();
        std::ofstream(description) << "svg face.svg\nsize 20 20\nframes 3\ntrack body scale 1:0.5\n" << c.tracks;
        std::string error;
        // The same face.anim is written again for each case; a failure's message starts with the
        // description's path.
        bool rendered = assetpipe::RenderAnimation(description, (folder_ / "out/face.xml").string(), "", &error);
        EXPECT_EQ(rendered, c.error.empty()) << c.tracks;
        if (!c.error.empty()) {
            EXPECT_EQ(error, description + ": " + c.error) << c.tracks;
        }
    }
}

// Each frame is stored cut to its drawing and a transparent pixel around it; the XML says where the
// cut lies in the frame, and the sheet holds exactly the frame's pixels there.
TEST_F(AnimRenderTest, FramesAreStoredCutToTheirDrawing) {
    const std::string tracks = "track body scale 1:0.5\ntrack eyes show 2\n";
    std::ofstream(folder_ / "face.anim") << "svg face.svg\nsize 20 20\nframes 2\n" << tracks;
    std::string error;
    ASSERT_TRUE(assetpipe::RenderAnimation((folder_ / "face.anim").string(), (folder_ / "out/face.xml").string(), "",
                                           &error))
        << error;
    std::ifstream in(folder_ / "out/face.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // w and h must be 20, the full frame; stored keeps groups 2 to 7 and drops the frame's name.
    const std::regex frameElement("<frame name=\"(\\d+)\" x=\"(\\d+)\" y=\"(\\d+)\" w=\"20\" h=\"20\" ox=\"(\\d+)\" "
                                  "oy=\"(\\d+)\" cw=\"(\\d+)\" ch=\"(\\d+)\"");
    std::vector<std::array<int, 6>> stored;  // x, y, ox, oy, cw, ch
    for (std::sregex_iterator at(xml.begin(), xml.end(), frameElement), end; at != end; ++at)
        stored.push_back({std::stoi((*at)[2]), std::stoi((*at)[3]), std::stoi((*at)[4]), std::stoi((*at)[5]),
                          std::stoi((*at)[6]), std::stoi((*at)[7])});
    ASSERT_EQ(stored.size(), 2u) << xml;
    // The body halved about its middle covers (2, 5)-(6, 15); the eyes add (12, 8)-(18, 12).
    EXPECT_EQ((std::array<int, 4>{stored[0][2], stored[0][3], stored[0][4], stored[0][5]}),
              (std::array<int, 4>{1, 4, 6, 12}));
    EXPECT_EQ((std::array<int, 4>{stored[1][2], stored[1][3], stored[1][4], stored[1][5]}),
              (std::array<int, 4>{1, 4, 18, 12}));

    // The sheet is the PNG written beside the XML.
    assetpipe::Surface sheet(cairo_image_surface_create_from_png((folder_ / "out/face.png").c_str()));
    std::vector<assetpipe::Surface> frames = Frames("2", tracks);
    ASSERT_EQ(frames.size(), 2u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto [x, y, ox, oy, cw, ch] = stored[i];
        for (int fy = 0; fy < 20; ++fy)
            for (int fx = 0; fx < 20; ++fx) {
                // Inside the cut, frame pixel (fx, fy) must be on the sheet at (x + fx - ox, y +
                // fy - oy), so frame 1's (3, 10) is read at (x + 2, y + 6). Outside the cut, the
                // reference frame must be fully transparent.
                bool inside = fx >= ox && fx < ox + cw && fy >= oy && fy < oy + ch;
                uint32_t kept = inside ? Pixel(sheet.get(), x + fx - ox, y + fy - oy) : 0;
                ASSERT_EQ(kept, Pixel(frames[i].get(), fx, fy)) << "frame " << i + 1 << " at " << fx << "," << fy;
            }
    }
}

// Both renders come before WriteScene, which takes room and face by name from the out folder. The
// placed point is the frame's middle: (20, 22) less half of 20 gives the top left (10, 12). The
// face needs 'bleed' because its full body touches the frame's top, bottom and left.
TEST_F(AnimRenderTest, AScenePlacesSpritesByTheirRegistrationPoints) {
    // A 40 x 40 white picture; the face sprite (its body drawn on the left half of its 20 x 20 frame)
    // placed twice.
    std::ofstream(folder_ / "room.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                           "<rect width='40' height='40' fill='#fff'/></svg>";
    std::ofstream(folder_ / "face.anim") << "svg face.svg\nsize 20 20\nframes 1\nbleed\n";
    std::string error;
    ASSERT_TRUE(assetpipe::RenderSvgToPng((folder_ / "room.svg").string(), 0, 0, (folder_ / "out/room.png").string(), &error))
        << error;
    ASSERT_TRUE(assetpipe::RenderAnimation((folder_ / "face.anim").string(), (folder_ / "out/face.xml").string(), "", &error))
        << error;
    std::string scene = (folder_ / "scene.png").string();
    ASSERT_TRUE(assetpipe::WriteScene((folder_ / "out").string(), "room", {{"face", 20, 22}, {"face", 14, 16}}, scene, &error))
        << error;
    cairo_surface_t* image = cairo_image_surface_create_from_png(scene.c_str());
    // Colour only: the alpha byte is masked off.
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                 y * cairo_image_surface_get_stride(image))[x] & 0xffffff;
    };
    EXPECT_EQ(pixel(11, 12), 0x000000u) << "one body, its frame's top left at (10, 12)";
    EXPECT_EQ(pixel(5, 7), 0x000000u) << "the other, its frame's top left at (4, 6)";
    // (16, 8) is (12, 2) in the second frame, where only the hidden brows lie, so the room shows
    // through.
    EXPECT_EQ(pixel(16, 8), 0xffffffu) << "beside the other body, in the empty part of its frame";
    EXPECT_EQ(pixel(30, 30), 0xffffffu) << "the picture";
    cairo_surface_destroy(image);
}

// Two shots of a game's screen, one red and one blue, halved side by side on one picture; a shot that
// cannot be read is named.
TEST_F(AnimRenderTest, AShotSheetPutsTheShotsSideBySide) {
    std::string error;
    std::vector<std::string> shots;
    for (const char* colour : {"red", "blue"}) {
        std::ofstream(folder_ / (std::string(colour) + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='60'><rect width='80' height='60' fill='"
            << colour << "'/></svg>";
        shots.push_back((folder_ / (std::string(colour) + ".png")).string());
        ASSERT_TRUE(assetpipe::RenderSvgToPng((folder_ / (std::string(colour) + ".svg")).string(), 0, 0, shots.back(),
                                              &error))
            << error;
    }
    std::string sheet = (folder_ / "sheet.png").string();
    // The 80 x 60 shots at 0.5 become 40 x 30, two to a row.
    ASSERT_TRUE(assetpipe::WriteShotSheet(shots, 2, 0.5, sheet, &error)) << error;
    cairo_surface_t* image = cairo_image_surface_create_from_png(sheet.c_str());
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                 y * cairo_image_surface_get_stride(image))[x] & 0xffffff;
    };
    // Each shot 40 x 30 under its label, in a row; the left one's middle, then the right one's.
    EXPECT_GT(width, 80);
    EXPECT_LT(width, 160);
    EXPECT_GT(height, 30);
    EXPECT_LT(height, 90);
    // The checks assume a 12-pixel margin at the left, right and bottom: 12 + 20 is the left
    // shot's middle column, width - 12 - 20 the right one's, and height - 12 - 15 the middle row
    // of a 30-high shot.
    int middleY = height - 12 - 15;
    EXPECT_EQ(pixel(12 + 20, middleY), 0xff0000u);
    EXPECT_EQ(pixel(width - 12 - 20, middleY), 0x0000ffu);
    cairo_surface_destroy(image);

    shots.push_back((folder_ / "missing.png").string());
    // A path that does not exist fails the whole sheet, and the error names that path.
    EXPECT_FALSE(assetpipe::WriteShotSheet(shots, 3, 0.5, sheet, &error));
    EXPECT_EQ(error, "cannot read the shot " + shots.back());
}

}  // namespace
