/*
 * Checks how TAnimatedTexture loads an XML or binary animation description and its PNG sheet from
 * files the fixture adds. It also checks that each texture is shared under its name in the asset
 * manager, that the current frame stays within range, and that a frame draws at its registration
 * point. Drawing tests place a sprite at (20, 20), call DrawFrame and read the back buffer through
 * Back, where 0 means nothing was drawn. Later tests compare a whole stored frame against one cut
 * down to its drawn patch. They also check that cut boxes outside the frame or the sheet are
 * refused with a log line, while the texture itself still loads.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/base/log.h"

#include "tests/engine/graphics/animation_fixture.h"

namespace {

TEST_F(AnimatedTextureTest, LoadsOnceAndSharesUnderItsKey) {
    Add("anim/blink.xml", std::string(kBlink));
    Add("anim/blink.png", Sheet());
    // The name has no extension, and the lookup finds the .xml.
    auto blink = TAnimatedTexture::Get("", "", "anim/blink");
    ASSERT_NE(blink, nullptr);
    // A second Get returns the same object instead of loading again.
    EXPECT_EQ(TAnimatedTexture::Get("", "", "anim/blink"), blink);
    // The manager holds that same object under "::anim/blink".
    EXPECT_EQ(AssetCast<TAnimatedTexture>(manager.FindAsset("::anim/blink")), blink);
    EXPECT_TRUE(blink->IsKindOf(TTexture::ClassId()));
    EXPECT_EQ(blink->GetFrameCount(), 3);
    EXPECT_TRUE(blink->HasAlpha());
    // The folder is the description's path up to and including the last slash.
    EXPECT_EQ(blink->GetFolder(), TString("anim/"));

    EXPECT_EQ(TAnimatedTexture::Get("", "", "anim/none"), nullptr);
}

TEST_F(AnimatedTextureTest, TheSheetIsLookedForBesideTheDescriptionThenAsWritten) {
    Add("anim/near.xml", std::string(kBlink));
    // There is no anim/blink.png here, so the sheet is found at the name as written.
    Add("blink.png", Sheet());
    EXPECT_NE(TAnimatedTexture::Get("", "", "anim/near.xml"), nullptr);
    // 9 is the length of "blink.png". gone.png exists in neither place, so Get fails.
    Add("anim/lost.xml", std::string(kBlink).replace(std::string(kBlink).find("blink.png"), 9, "gone.png"));
    EXPECT_EQ(TAnimatedTexture::Get("", "", "anim/lost.xml"), nullptr);
    // An image given by the caller replaces the description's sheet.
    Add("other.png", Sheet());
    // With other.png passed as the image, the missing gone.png is never needed.
    EXPECT_NE(TAnimatedTexture::Get("other.png", "", "anim/lost.xml"), nullptr);
}

TEST_F(AnimatedTextureTest, CurrentFrameIsKeptWithinTheFrames) {
    Add("anim/blink.xml", std::string(kBlink));
    Add("anim/blink.png", Sheet());
    auto blink = TAnimatedTexture::Get("", "", "anim/blink");
    ASSERT_NE(blink, nullptr);
    // Width and height come from the current frame, so they read 0 until one is chosen.
    EXPECT_EQ(blink->GetWidth(), 0);  // no frame chosen yet
    blink->SetCurrentFrame(1);
    EXPECT_EQ(blink->GetCurrentFrame(), 1);
    EXPECT_EQ(blink->GetWidth(), 4);
    // 3 is one past the last of frames 0 to 2, and -2 is before the first; neither one moves the
    // frame from 1.
    blink->SetCurrentFrame(3);
    blink->SetCurrentFrame(-2);
    EXPECT_EQ(blink->GetCurrentFrame(), 1);
    // -1 clears the choice, so the size reads 0 again.
    blink->SetCurrentFrame(-1);
    EXPECT_EQ(blink->GetHeight(), 0);
    int x = 0, y = 0;
    // The registration point is read by frame index while no frame is current; index 3 has none,
    // so the call returns false.
    EXPECT_TRUE(blink->GetRegistrationPoint(1, &x, &y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(blink->GetRegistrationPoint(3, &x, &y));
}

TEST_F(AnimatedTextureTest, DrawsTheCurrentFrameAtItsRegistrationPoint) {
    Add("anim/blink.xml", std::string(kBlink));
    Add("anim/blink.png", Sheet());
    auto blink = TAnimatedTexture::Get("", "", "anim/blink");
    ASSERT_NE(blink, nullptr);
    auto sprite = TSprite::Create(0, blink);
    MoveTo(*sprite, 20, 20);
    struct Case {
        int frame;
        uint32_t flags;
        int left, top, right, bottom;  // the drawn pixels, inclusive
        uint32_t colour;               // at the top-left one
    };
    const Case cases[] = {
        {0, 0, 20, 20, 23, 23, 0xFF0000},
        {1, 0, 19, 18, 22, 21, 0x007F00},  // registration point (1, 2), alpha 0.5
        {1, TSpriteState::kMirrorX, 17, 18, 20, 21, 0x007F00},  // x of the point mirrored: 4 - 1
        {2, 0, 20, 20, 27, 27, 0xFF0000},  // the frame's own transform doubles it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " flags " << c.flags);
        blink->SetCurrentFrame(c.frame);
        sprite->GetState().flags = c.flags;
        DrawFrame(*sprite);
        EXPECT_EQ(Back(c.left, c.top), c.colour);
        EXPECT_NE(Back(c.right, c.bottom), 0u);  // (filtered where the frame is scaled)
        // Beyond the top-left colour and a drawn bottom-right pixel, one pixel past each edge must
        // be empty, which pins the box exactly.
        EXPECT_EQ(Back(c.left - 1, c.top), 0u);
        EXPECT_EQ(Back(c.right + 1, c.bottom), 0u);
        EXPECT_EQ(Back(c.left, c.top - 1), 0u);
        EXPECT_EQ(Back(c.right, c.bottom + 1), 0u);
    }
    // No current frame: nothing at all.
    blink->SetCurrentFrame(-1);
    sprite->GetState().flags = 0;
    DrawFrame(*sprite);
    EXPECT_EQ(Back(20, 20), 0u);
}

TEST_F(AnimatedTextureTest, ABinaryDescriptionWithoutFramesDrawsNothing) {
    // "ANIM", unused, version 2, name, source, "IMGN", 4 ints, image, mask, "FRMS", 0 frames.
    Bytes anm;
    auto raw = [&](const void* p, size_t n) {
        anm.insert(anm.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // Each int is written as its four bytes in the host's byte order.
    auto i32 = [&](int v) { raw(&v, 4); };
    // A string is its length as an int followed by its bytes, with no terminator.
    auto str = [&](const std::string& s) {
        i32(static_cast<int>(s.size()));
        raw(s.data(), s.size());
    };
    raw("ANIM", 4), i32(0), i32(2), str("empty"), str("");
    raw("IMGN", 4), i32(0), i32(0), i32(8), i32(4), str("blink.png"), str("");
    // A frame count of 0 leaves the description with no frames at all.
    raw("FRMS", 4), i32(0);
    Add("anim/empty.anm", anm);
    Add("anim/blink.png", Sheet());
    auto empty = TAnimatedTexture::Get("", "", "anim/empty");
    if (!empty) return;  // refusing the description is as good
    auto sprite = TSprite::Create(0, empty);
    MoveTo(*sprite, 20, 20);
    // Asking for frame 0 when there are no frames draws nothing and leaves the width at 0.
    empty->SetCurrentFrame(0);
    DrawFrame(*sprite);
    EXPECT_EQ(Back(20, 20), 0u);
    EXPECT_EQ(empty->GetWidth(), 0);
}

TEST_F(AnimatedTextureTest, XmlAndBinaryDescriptionsDrawTheSameFrames) {
    Add("anim/blink.xml", std::string(kBlink));
    Add("anim/twin.anm", BlinkAnm(""));
    Add("anim/blink.png", Sheet());
    auto xml = TAnimatedTexture::Get("", "", "anim/blink");
    auto anm = TAnimatedTexture::Get("", "", "anim/twin");
    ASSERT_NE(xml, nullptr);
    ASSERT_NE(anm, nullptr);
    // Both descriptions must give the same frame count, and every frame must draw the same block
    // of pixels around (20, 20).
    ASSERT_EQ(anm->GetFrameCount(), xml->GetFrameCount());
    EXPECT_EQ(anm->GetScript(), xml->GetScript());  // both made up: every frame in turn
    for (int frame = 0; frame < xml->GetFrameCount(); ++frame) {
        SCOPED_TRACE(frame);
        std::vector<uint32_t> drawn[2];
        for (int i = 0; i < 2; ++i) {
            std::shared_ptr<TAnimatedTexture> texture = i == 0 ? xml : anm;
            texture->SetCurrentFrame(frame);
            auto sprite = TSprite::Create(0, texture);
            MoveTo(*sprite, 20, 20);
            DrawFrame(*sprite);
            // x and y run from 14 to 29, which covers frame 1 starting at (19, 18) and frame 2's 8
            // x 8 box ending at 27.
            for (int y = 14; y < 30; ++y)
                for (int x = 14; x < 30; ++x) drawn[i].push_back(Back(x, y));
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
}

TEST_F(AnimatedTextureTest, TheAssetMapLoadsDescriptionsByName) {
    // This registers the kinds that the asset map loads through; xml and anm are unregistered
    // again at the end.
    RegisterAnimatedTextureAssetKinds();
    Add("anim/blink.xml", std::string(kBlink));
    Add("anim/blink.png", Sheet());
    TAssetMap map;
    map.AddAsset("anim/blink.xml", nullptr, false);
    // The map's texture and Get's result are the same object, shared under one key.
    auto blink = map.GetTexture<TAnimatedTexture>("anim/blink.xml");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(TAnimatedTexture::Get("", "", "anim/blink.xml"), blink);
    UnregisterAssetKind("xml");
    UnregisterAssetKind("anm");
}

TEST_F(AnimatedTextureTest, ASheetTakesItsAlphaFromTheMaskBesideIt) {
    std::string xml = kBlink;
    // 7 is the length of mask="", so the description now names half.png as its mask.
    xml.replace(xml.find("mask=\"\""), 7, "mask=\"half.png\"");
    Add("anim/masked.xml", xml);
    Add("anim/blink.png", Sheet());
    // A grey mask whose value (its red channel) becomes the alpha: 0x80 everywhere.
    Add("anim/half.png", WritePng(MakePng(8, 4, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(32, 0x80))));
    auto masked = TAnimatedTexture::Get("", "", "anim/masked");
    ASSERT_NE(masked, nullptr);
    masked->SetCurrentFrame(0);
    auto sprite = TSprite::Create(0, masked);
    MoveTo(*sprite, 20, 20);
    DrawFrame(*sprite);
    // Frame 0's full red drawn at half alpha over an empty back buffer reads 0x80 in red.
    EXPECT_EQ(Back(21, 21), 0x800000u);
}

// An 8 x 8 frame whose only drawing is a 3 x 2 patch at (3, 2) with a different colour in each
// pixel, stored whole (at the sheet's top left) or cut to the patch with a transparent pixel
// around it (at (1, 1) of the sheet, as the asset build stores it).
Bytes PatchSheet(bool cut) {
    // The cut sheet stores the patch one column further left. Its cut box starts at sheet (1, 1),
    // with one transparent pixel before the patch at (2, 2).
    const int patchX = cut ? 2 : 3, patchY = 2;
    std::vector<uint16_t> samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int px = x - patchX, py = y - patchY;
            bool drawn = px >= 0 && px < 3 && py >= 0 && py < 2;
            // Red grows with the column (60, 120, 180) and green with the row (0, 100), while blue
            // and alpha are fixed. Each of the six drawn pixels is different, so a pixel drawn in
            // the wrong place shows up.
            samples.insert(samples.end(), {uint16_t(drawn ? 60 + 60 * px : 0), uint16_t(drawn ? 100 * py : 0),
                                           uint16_t(drawn ? 200 : 0), uint16_t(drawn ? 255 : 0)});
        }
    return WritePng(MakePng(8, 8, PNG_COLOR_TYPE_RGBA, 8, samples));
}

std::string PatchXml(const std::string& frameAttributes, const std::string& xform) {
    // Both forms share one frame, 8 x 8 with registration point (5, 3). frameAttributes places its
    // pixels on the sheet, and xform, when not empty, adds the frame's own transform.
    return "<animation><sequence name=\"patch\" source=\"\"><img w=\"8\" h=\"8\" name=\"patch.png\" mask=\"\"/>"
           "<framelist><frame " + frameAttributes + " w=\"8\" h=\"8\" regx=\"5\" regy=\"3\"" + xform +
           "/></framelist></sequence></animation>";
}

TEST_F(AnimatedTextureTest, ACutFrameDrawsWhereTheWholeFrameDrew) {
    struct Case {
        const char* name;
        uint32_t flags;
        std::string xform;
        TRect source;  // in frame pixels, with kUseSourceRect
        bool blank;    // nothing of the patch is inside the source
        int tolerance;  // per channel: a turned quad's texture coordinates round differently
    };
    // Each case is drawn from the whole frame and from the cut one. Source rects are in frame
    // pixels, so the cut frame has to map them onto its smaller stored box.
    const Case cases[] = {
        {"plain", 0, "", {}, false, 0},
        {"mirrored", TSpriteState::kMirrorX | TSpriteState::kMirrorY, "", {}, false, 0},
        {"mirrored x", TSpriteState::kMirrorX, "", {}, false, 0},
        {"scaled", 0, " xform=\"2.5 0 0 1.5 0 0\"", {}, false, 0},
        {"turned", TSpriteState::kMirrorX, " xform=\"0.8 0.6 -0.6 0.8 0 0\"", {}, false, 2},
        {"part", 0, "", {4, 1, 8, 6}, false, 0},
        {"mirrored part", TSpriteState::kMirrorX, "", {1, 3, 5, 8}, false, 0},
        {"part without drawing", 0, "", {0, 0, 2, 8}, true, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> drawn[2];
        for (int cut = 0; cut < 2; ++cut) {
            // Each load gets its own folder, so every texture is new rather than shared under one
            // key.
            std::string folder = "cut" + std::to_string(index++) + "/";
            Add(folder + "patch.png", PatchSheet(cut));
            // The 5 x 4 cut box at sheet (1, 1) sits at (2, 1) in the frame. So the patch at sheet
            // (2, 2) lands on frame (3, 2), which is where the whole frame has it.
            Add(folder + "patch.xml", PatchXml(cut ? "x=\"1\" y=\"1\" ox=\"2\" oy=\"1\" cw=\"5\" ch=\"4\""
                                                   : "x=\"0\" y=\"0\"",
                                               c.xform));
            auto texture = TAnimatedTexture::Get("", "", (folder + "patch").c_str());
            ASSERT_NE(texture, nullptr);
            texture->SetCurrentFrame(0);
            // The reported size is the frame's 8 x 8, not the 5 x 4 of the cut box.
            EXPECT_EQ(texture->GetWidth(), 8);
            EXPECT_EQ(texture->GetHeight(), 8);
            auto sprite = TSprite::Create(0, texture);
            MoveTo(*sprite, 20, 20);
            sprite->GetState().flags |= c.flags;
            if (c.source.Width() > 0) {
                sprite->GetState().sourceRect = c.source;
                sprite->GetState().flags |= TSpriteState::kUseSourceRect;
            }
            DrawFrame(*sprite);
            // The 36 x 36 block from (4, 4) is wide enough for the frame scaled 2.5 times or
            // turned about its registration point.
            for (int y = 4; y < 40; ++y)
                for (int x = 4; x < 40; ++x) drawn[cut].push_back(Back(x, y));
        }
        // Without a tolerance the two pictures must match exactly. Otherwise each channel of each
        // pixel may differ by at most the tolerance.
        if (c.tolerance == 0) EXPECT_EQ(drawn[0], drawn[1]);
        for (size_t i = 0; i < drawn[0].size(); ++i)
            for (int shift : {0, 8, 16}) {
                int whole = (drawn[0][i] >> shift) & 0xFF, cut = (drawn[1][i] >> shift) & 0xFF;
                ASSERT_LE(std::abs(whole - cut), c.tolerance) << "pixel " << i;
            }
        // A case is blank exactly when the whole frame's draw is all 0. Source x 0 to 2 ends
        // before the patch, which starts at column 3.
        EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), 0u) == static_cast<long>(drawn[0].size()), c.blank);
    }
}

// A stored picture outside its frame or the sheet (the numbers near the int limits included) is
// refused with a log line naming the file and the frame, and that frame draws nothing.
TEST_F(AnimatedTextureTest, CutBoxesOutsideTheFrameOrTheSheetAreRefused) {
    // The process id in the folder name keeps separate test processes from sharing one log.
    const std::filesystem::path logFolder =
        std::filesystem::temp_directory_path() / ("alembria-cut-" + std::to_string(::getpid()));
    // Log lines go to logfile.txt in this folder, which is read back after each case.
    LogInit(logFolder.c_str());
    // Each box is checked against the 8 x 8 frame and sheet. ox 4 plus cw 5 is 9, past the frame,
    // and y 6 plus ch 4 is 10, past the sheet. ox -2 starts left of the frame, 2147483000 + 2000
    // passes the int limit, x and y near the limits lie far off the sheet, and the widths are
    // 2147483647.
    const std::pair<const char*, std::string> cases[] = {
        {"outside the frame", "x=\"0\" y=\"0\" ox=\"4\" oy=\"0\" cw=\"5\" ch=\"4\""},
        {"outside the sheet", "x=\"4\" y=\"6\" ox=\"0\" oy=\"0\" cw=\"4\" ch=\"4\""},
        {"left of the frame", "x=\"1\" y=\"1\" ox=\"-2\" oy=\"1\" cw=\"5\" ch=\"4\""},
        {"near the limits", "x=\"1\" y=\"1\" ox=\"2147483000\" oy=\"2147483000\" cw=\"2000\" ch=\"2000\""},
        {"far on the sheet", "x=\"2147483600\" y=\"-2147483600\" ox=\"2\" oy=\"1\" cw=\"5\" ch=\"4\""},
        {"wide", "x=\"1\" y=\"1\" ox=\"2\" oy=\"1\" cw=\"2147483647\" ch=\"2147483647\""},
    };
    int index = 0;
    for (const auto& [name, attributes] : cases) {
        SCOPED_TRACE(name);
        std::string folder = "refused" + std::to_string(index++) + "/";
        Add(folder + "patch.png", PatchSheet(true));
        // The frame is named "stir", so the expected log line can name it.
        Add(folder + "patch.xml", PatchXml(attributes + " name=\"stir\"", ""));
        auto texture = TAnimatedTexture::Get("", "", (folder + "patch").c_str());
        // The texture still loads; only its frame is refused.
        ASSERT_NE(texture, nullptr);
        texture->SetCurrentFrame(0);
        auto sprite = TSprite::Create(0, texture);
        MoveTo(*sprite, 20, 20);
        for (uint32_t flags : {0u, TSpriteState::kMirrorX | TSpriteState::kMirrorY}) {
            // The second pass adds both mirror flags, so the refused frame must draw nothing
            // either way.
            sprite->GetState().flags |= flags;
            DrawFrame(*sprite);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    ASSERT_EQ(Back(x, y), 0u) << x << "," << y;
                }
        }
        std::stringstream log;
        log << std::ifstream(logFolder / "logfile.txt").rdbuf();
        EXPECT_NE(log.str().find("Animation " + folder + "patch.xml: frame 0 \"stir\" refused"), std::string::npos)
            << log.str();
    }
    // Logging is switched off before the folder and its log are removed.
    LogInit(nullptr);
    std::filesystem::remove_all(logFolder);
}

}  // namespace
