/*
 * Tests texture loading through TTexture::Get and GetWithOptions, using picture files served from
 * memory, an asset manager, a test display and a log file that each test sets up. The fixture
 * registers byte buffers as named files and builds PNG, JPEG and mask pictures whose pixels follow
 * a formula, so expected colours can be worked out by hand. It also reads the log back to check
 * messages. The tests cover asset keys, surface sizes, extension search, mask merging, sharing
 * while held, render targets and copies, release and restore around a device loss, and decoding
 * that is put off until first use. Global state a test changes is reset in TearDown.
 */
#include "engine/graphics/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>

#include "engine/core/base/config.h"
#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/graphics/deferred_decoding.h"
#include "engine/graphics/graphics_state.h"
#include "tests/engine/graphics/image_fixtures.h"
#include "tests/engine/graphics/texture_test_display.h"

namespace {

// A pixel of the texture's surface as 0xAARRGGBB; 0 without a surface.
uint32_t Argb(TTexture& texture, int x, int y) {
    // The cast assumes the texture's data is a TDxTextureData. A texture whose surface does not
    // exist yet (display down or surfaces released) reads as 0.
    const auto& surface = static_cast<TDxTextureData&>(texture.GetTextureData()).GetSurface();
    return surface ? surface->Pixel(x, y) : 0;
}

// Virtual picture files from memory, an asset manager, a test display and a log to read.
class TextureTest : public ::testing::Test {
protected:
    // The asset manager is installed before any texture is requested, because TTexture::Get
    // registers its asset there.
    void SetUp() override {
        SetAssetManager(&manager_);
        // The folder name carries the process id, so parallel test processes do not share a log.
        // remove_all then clears anything left by an earlier run before the log is opened there.
        folder_ = std::filesystem::temp_directory_path() / ("alembria-texture-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        LogInit(folder_.c_str());
    }
    void TearDown() override {
        // Turning deferred decoding off here keeps a test that switched it on from leaking the
        // setting into later tests.
        DeferPictureDecoding(false);
        // Registering a name with a null buffer and zero size removes that memory file. Each name
        // added through AddFile is undone this way.
        for (const std::string& name : names_) RegisterMemoryFile(name.c_str(), nullptr, 0);
        // This undoes settings such as automergemask.
        ClearConfig();
        // The global pointer is cleared before the fixture's manager_ member is destroyed, so it
        // does not outlive the object.
        SetAssetManager(nullptr);
        LogInit(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // The bytes are moved into files_ first. The pointer handed to RegisterMemoryFile then refers
    // to storage that lives as long as the fixture.
    void AddFile(const std::string& name, Bytes bytes) {
        files_.push_back(std::move(bytes));
        names_.push_back(name);
        RegisterMemoryFile(name.c_str(), files_.back().data(), files_.back().size());
    }
    void RemoveFile(const std::string& name) { RegisterMemoryFile(name.c_str(), nullptr, 0); }
    // A w x h RGB picture whose pixels are (x, y, 0x40).
    void AddRgbPng(const std::string& name, int w, int h) {
        // Samples are uint16_t and hold three channels per pixel, in row order. The 8-bit depth
        // keeps only the low byte: x = 999 gives red 231 (0xE7).
        std::vector<uint16_t> samples;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) samples.insert(samples.end(), {uint16_t(x & 0xFF), uint16_t(y & 0xFF), 0x40});
        AddFile(name, WritePng(MakePng(w, h, PNG_COLOR_TYPE_RGB, 8, samples)));
    }
    void AddRgbaPng(const std::string& name, int w, int h, uint8_t alpha) {
        std::vector<uint16_t> samples;
        // Every pixel is the same colour, red 0x10, green 0x20, blue 0x30, with the given alpha.
        for (int i = 0; i < w * h; ++i) samples.insert(samples.end(), {0x10, 0x20, 0x30, alpha});
        AddFile(name, WritePng(MakePng(w, h, PNG_COLOR_TYPE_RGBA, 8, samples)));
    }
    void AddJpeg(const std::string& name, int w, int h) {
        // This is a 3-component JPEG with every sample 0x80.
        AddFile(name, WriteJpeg(w, h, 3, std::vector<uint8_t>(size_t(w) * h * 3, 0x80)));
    }
    // A grey mask whose red channel (the grey value) is x * 16.
    void AddMask(const std::string& name, int w, int h) {
        std::vector<uint16_t> samples;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) samples.push_back(uint16_t((x * 16) & 0xFF));
        AddFile(name, WritePng(MakePng(w, h, PNG_COLOR_TYPE_GRAY, 8, samples)));
    }
    // Puts a new file in the place of an old one.
    void ReplaceFile(const std::string& name, Bytes bytes) {
        // The name is not added to names_ again because AddFile already recorded it for TearDown.
        // The old buffer stays in files_, so nothing still pointing at it dangles.
        files_.push_back(std::move(bytes));
        RegisterMemoryFile(name.c_str(), files_.back().data(), files_.back().size());
    }
    // This is the size of the global queue of pictures that have been read but not yet decoded.
    static size_t WaitingPictures() { return GetGraphicsState().deferredPictures.size(); }
    std::string Log() {
        // LogInit in SetUp points the log at this folder. If the file is missing, the stream reads
        // nothing and the result is empty.
        std::ifstream in(folder_ / "logfile.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TAssetManager manager_;
    TestTextureDisplay display_;
    std::filesystem::path folder_;
    // A vector could reallocate when a buffer is added and invalidate pointers already registered.
    // A list never moves its elements.
    std::list<Bytes> files_;  // stable addresses for the memory files
    std::vector<std::string> names_;
};

}  // namespace

TEST(TextureKeys, NameAndOptionsInTheirOrder) {
    struct Case {
        const char* name;
        bool alpha, mipmap, simple;
        const char* key;
    } cases[] = {
        {"gui\\button.png", false, false, false, "gui/button.png:tex"},
        {"a.png", true, false, false, "a.png:a:tex"},
        {"a.png", true, true, true, "a.png:a:m:s:tex"},
        {"a", false, true, true, "a:m:s:tex"},
    };
    // Backslashes become slashes. The options are appended as ":a", ":m" and ":s" in that order,
    // and ":tex" always comes last.
    for (const Case& c : cases) EXPECT_STREQ(TTexture::MakeAssetKey(c.name, c.alpha, c.mipmap, c.simple).CStr(), c.key);
}

TEST_F(TextureTest, LoadsPicturesWithTheirSizesAndAlpha) {
    AddRgbPng("pics/wide.png", 1000, 300);
    AddRgbaPng("pics/glass.png", 20, 10, 0x80);
    auto wide = TTexture::Get("pics/wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide->GetClassName(), "TTexture");
    EXPECT_EQ(wide->GetWidth(), 1000);
    EXPECT_EQ(wide->GetHeight(), 300);
    // The surface is the picture's own size.
    EXPECT_EQ(wide->GetTextureData().width, 1000u);
    EXPECT_EQ(wide->GetTextureData().height, 300u);
    EXPECT_EQ(wide->GetTextureData().borderX, 0);
    EXPECT_EQ(wide->GetTextureData().borderY, 0);
    EXPECT_FALSE(wide->HasAlpha());
    // The pixel (999, 299) gives red 999 & 255 = 0xE7, green 299 & 255 = 0x2B and blue 0x40.
    EXPECT_EQ(Argb(*wide, 999, 299), 0xFFE72B40u);  // opaque: an X8R8G8B8 surface samples alpha 255
    int w = 0, h = 0;
    wide->GetPaddedSize(&w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 300);

    auto glass = TTexture::Get("pics/glass.png");
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->HasAlpha());
    EXPECT_EQ(Argb(*glass, 3, 3), 0x80102030u);
    glass.reset();  // "alpha off" does not enter the key: a live texture would be shared
    // The alpha can be forced on by the kAlphaOn option or by a "?alpha" suffix on the name.
    EXPECT_FALSE(TTexture::Get("pics/glass.png", TTexture::kAlphaOff)->HasAlpha());
    EXPECT_TRUE(TTexture::Get("pics/wide.png", TTexture::kAlphaOn)->HasAlpha());
    EXPECT_TRUE(TTexture::Get("pics/wide.png?alpha")->HasAlpha());
}

TEST_F(TextureTest, SquareOnlyDisplaysGetSquareSurfaces) {
    display_.squareOnly = true;
    AddRgbPng("pics/wide.png", 1000, 300);
    auto wide = TTexture::Get("pics/wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetTextureData().width, 1024u);
    EXPECT_EQ(wide->GetTextureData().height, 1024u);
    // 1000 x 300 is padded to a 1024 square. The vertical border, 362, equals (1024 - 300) / 2.
    EXPECT_EQ(wide->GetTextureData().borderY, 362);
    // The third argument asks for a simple texture, which keeps the picture's own height even on a
    // square-only display.
    auto simple = TTexture::GetWithOptions("pics/wide.png", false, true);
    EXPECT_TRUE(simple->IsSimple());
    EXPECT_EQ(simple->GetTextureData().height, 300u);
}

TEST_F(TextureTest, OversizedPicturesNeedTheSlowOption) {
    AddRgbPng("pics/strip.png", 2000, 10);
    // A 2000-pixel side is refused and logged. The "?slow" suffix loads it as a simple texture
    // flagged kTextureSlow.
    EXPECT_EQ(TTexture::Get("pics/strip.png"), nullptr);
    EXPECT_NE(Log().find("Picture pics/strip.png is too large: 2000 x 10"), std::string::npos);
    auto slow = TTexture::Get("pics/strip.png?slow");
    ASSERT_NE(slow, nullptr);
    EXPECT_TRUE(slow->IsSimple());
    EXPECT_EQ(slow->GetTextureData().width, 2000u);
    EXPECT_EQ(slow->GetTextureData().height, 10u);
    EXPECT_TRUE(slow->GetTextureData().flags & kTextureSlow);
}

TEST_F(TextureTest, ExtensionSearch) {
    AddJpeg("pics/photo.jpg", 8, 8);
    AddRgbPng("pics/twice.png.png", 4, 4);
    // Without an extension, the search finds the .jpg file, and the data records the name that was
    // actually found.
    auto photo = TTexture::Get("pics/photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_STREQ(photo->GetTextureData().fileName.CStr(), "pics/photo.jpg");
    EXPECT_FALSE(photo->HasAlpha());
    // A name that already ends in an extension fails at once, without trying others.
    EXPECT_EQ(TTexture::Get("pics/twice.png"), nullptr);
    EXPECT_EQ(TTexture::Get("pics/none"), nullptr);
    // A missing picture is said once, under the name asked for.
    std::string log = Log();
    for (const char* line : {"Picture not found: pics/twice.png\n", "Picture not found: pics/none\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
        // find equal to rfind means the line occurs exactly once in the log.
        EXPECT_EQ(log.find(line), log.rfind(line)) << line;
    }

    std::vector<int32_t> grey(4 * 4, 0x33);
    Jp2Component component;
    component.samples = grey;
    AddFile("pics/deep.jp2", WriteJp2(MakeJp2(4, 4, 2, {component})));
    // The extension search also reaches a .jp2 file. The grey sample 0x33 fills all three colour
    // channels, and the alpha is opaque.
    auto deep = TTexture::Get("pics/deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(Argb(*deep, 1, 1), 0xFF333333u);
}

TEST_F(TextureTest, JpegMasksMergeTheirRedChannelIntoAlpha) {
    AddJpeg("pics/cat.jpg", 16, 8);
    AddMask("pics/cat.mask.png", 16, 8);
    auto unmasked = TTexture::Get("pics/cat");
    ASSERT_NE(unmasked, nullptr);
    EXPECT_FALSE(unmasked->HasAlpha());
    unmasked.reset();

    // Only with automergemask set does a "<name>.mask.png" beside a JPEG become its alpha.
    SetConfig("automergemask", "1");
    auto cat = TTexture::Get("pics/cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(cat->HasAlpha());
    EXPECT_STREQ(cat->GetTextureData().maskName.CStr(), "pics/cat.mask.png");
    // The source key joins the picture's and the mask's file names with a dot.
    EXPECT_STREQ(cat->GetSourceKey().CStr(), "pics/cat.jpg.pics/cat.mask.png");
    // At x = 5 the mask's grey value is 5 * 16 = 0x50, and at x = 0 it is 0, so those become the
    // alpha.
    EXPECT_EQ(Argb(*cat, 5, 2) >> 24, 0x50u);
    EXPECT_EQ(Argb(*cat, 0, 0) >> 24, 0u);

    // An explicit mask; one of another size is ignored; an undecodable one fails the load.
    AddJpeg("pics/dog.jpg", 16, 8);
    AddMask("pics/dog_mask.png", 16, 8);
    AddMask("pics/small_mask.png", 4, 4);
    AddFile("pics/bad_mask.png", Bytes{1, 2, 3});
    auto dog = TTexture::GetWithOptions("pics/dog.jpg", TString("pics/dog_mask"), TTexture::kAlphaOn);
    ASSERT_NE(dog, nullptr);
    // The explicit mask name has no extension and is found by the same search. The alpha at x = 2
    // is 2 * 16 = 0x20.
    EXPECT_EQ(Argb(*dog, 2, 0) >> 24, 0x20u);
    auto ignored = TTexture::GetWithOptions("pics/dog.jpg", TString("pics/small_mask.png"), TTexture::kAlphaOn);
    ASSERT_NE(ignored, nullptr);
    // A 4 x 4 mask does not match the 16 x 8 picture, so it is skipped and the alpha stays fully
    // opaque.
    EXPECT_EQ(Argb(*ignored, 2, 0) >> 24, 0xFFu);
    // A mask that cannot be decoded, or one that is not found, fails the whole load rather than
    // being skipped.
    EXPECT_EQ(TTexture::GetWithOptions("pics/dog.jpg", TString("pics/bad_mask.png"), 0), nullptr);
    EXPECT_EQ(TTexture::GetWithOptions("pics/dog.jpg", TString("pics/no_mask"), 0), nullptr);
    EXPECT_NE(Log().find("Failed to decode picture pics/bad_mask.png"), std::string::npos);
    EXPECT_NE(Log().find("Picture not found: pics/no_mask"), std::string::npos);
}

TEST_F(TextureTest, SameKeySharesOneTextureWhileHeld) {
    AddRgbPng("pics/a.png", 4, 4);
    auto first = TTexture::Get("pics/a.png");
    EXPECT_EQ(TTexture::Get("pics/a.png"), first);
    // kMipmap adds ":m" to the key, so a different texture is made even while the first is held.
    EXPECT_NE(TTexture::Get("pics/a.png", TTexture::kMipmap), first);
    EXPECT_NE(manager_.FindAsset("pics/a.png:tex"), nullptr);
    std::weak_ptr<TTexture> weak = first;
    first.reset();
    EXPECT_TRUE(weak.expired());
    // The manager's entry leaves with the last shared_ptr, so the key is free for a new load.
    EXPECT_EQ(manager_.FindAsset("pics/a.png:tex"), nullptr);
}

TEST_F(TextureTest, DamagedPicturesFailTheirLoad) {
    Bytes png = WritePng(MakePng(8, 8, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(64, 9)));
    // Half of a valid PNG fails the load and is logged under its full file name.
    AddFile("pics/cut.png", Bytes(png.begin(), png.begin() + png.size() / 2));
    AddFile("pics/noise.jpg", Bytes(100, 0x5A));
    EXPECT_EQ(TTexture::Get("pics/cut.png"), nullptr);
    // Extension search finds the 100 noise bytes as a .jpg, and the decode failure is logged under
    // the found name.
    EXPECT_EQ(TTexture::Get("pics/noise"), nullptr);
    EXPECT_NE(Log().find("Failed to decode picture pics/cut.png"), std::string::npos);
    EXPECT_NE(Log().find("Failed to decode picture pics/noise.jpg"), std::string::npos);

    RegisterTextureAssetKinds();
    TAssetMap map;
    map.AddAsset("pics/cut", nullptr, false);
    // Adding a failing picture to an asset map logs an error instead of throwing.
    EXPECT_NE(Log().find("TAssetMap::AddAsset: Error loading pics/cut"), std::string::npos);
    // Unregistering the kinds keeps later tests from starting with them registered.
    UnregisterAssetKind("png");
    UnregisterAssetKind("jpg");
}

TEST_F(TextureTest, RenderTargetsAndCopies) {
    auto target = TTexture::CreateRenderTarget(64, 32, true);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->HasAlpha());
    EXPECT_EQ(target->GetWidth(), 64);
    auto& data = static_cast<TDxTextureData&>(target->GetTextureData());
    EXPECT_NE(data.GetSurface()->ZBuffer(), nullptr);
    char key[64];
    // A render target's key is its own address in hex followed by ":tex:r", which makes it unique
    // per object.
    std::snprintf(key, sizeof key, "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(target.get())));
    EXPECT_EQ(manager_.FindAsset(key), target);

    AddRgbaPng("pics/glass.png", 8, 8, 0xC0);
    auto glass = TTexture::Get("pics/glass.png");
    EXPECT_TRUE(target->CopyFrom(*glass, TRect(), 10, 4));  // empty rectangle: the whole source
    // With the source copied to (10, 4), target pixel (17, 11) is source pixel (7, 7).
    EXPECT_EQ(Argb(*target, 17, 11), 0xC0102030u);
    // The rectangle is clamped to x 0..2 and y 0..8 of the source. Pixel (1, 7) is copied, while
    // column 2 is not, so the right edge is exclusive.
    EXPECT_TRUE(target->CopyFrom(*glass, TRect(-5, -5, 2, 100), 0, 0));  // clamped to the source
    EXPECT_EQ(Argb(*target, 1, 7), 0xC0102030u);
    EXPECT_EQ(Argb(*target, 2, 0), 0u);
    display_.drawing = true;
    // While the display is drawing, CopyFrom refuses and returns false.
    EXPECT_FALSE(target->CopyFrom(*glass, TRect(), 0, 0));

    target.reset();
    EXPECT_EQ(manager_.FindAsset(key), nullptr);
    EXPECT_EQ(manager_.EntryCount(), 2u);  // the glass and the looked-up key; the target's entry is gone
}

TEST_F(TextureTest, EveryLiveTextureComesBackAfterADeviceLoss) {
    AddRgbPng("pics/a.png", 10, 6);
    AddJpeg("pics/b.jpg", 8, 8);
    AddMask("pics/b.mask.png", 8, 8);
    SetConfig("automergemask", "1");
    auto a = TTexture::Get("pics/a.png?mipmap");
    auto b = TTexture::Get("pics/b");
    auto target = TTexture::CreateRenderTarget(16, 16, false);
    uint32_t before = Argb(*a, 9, 5);
    uint32_t maskedBefore = Argb(*b, 3, 3);

    display_.object->LoseSurfaces();
    // The surfaces are lost first and then released through the manager. Once every surface is
    // freed, the display's texture memory is 0.
    manager_.ReleaseAll();
    EXPECT_EQ(display_.textureMemory, 0);
    for (auto* texture : {a.get(), b.get(), target.get()})
        EXPECT_EQ(static_cast<TDxTextureData&>(texture->GetTextureData()).GetSurface(), nullptr);
    // Restoring rebuilds each surface from its file, including the merged mask and the render
    // target, so the pixels read before come back unchanged.
    manager_.RestoreAll();
    for (auto* texture : {a.get(), b.get(), target.get()})
        EXPECT_NE(static_cast<TDxTextureData&>(texture->GetTextureData()).GetSurface(), nullptr);
    EXPECT_EQ(Argb(*a, 9, 5), before);
    EXPECT_EQ(static_cast<TDxTextureData&>(a->GetTextureData()).GetMipCount(), -1);
    EXPECT_EQ(Argb(*b, 3, 3), maskedBefore);
    EXPECT_GT(display_.textureMemory, 0);
    EXPECT_EQ(display_.restoreFailures, 0);
}

TEST_F(TextureTest, RestoreFailuresAreLoggedAndRetriedWhileTheFileExists) {
    AddRgbPng("pics/a.png", 4, 4);
    auto a = TTexture::Get("pics/a");
    manager_.ReleaseAll();
    // The fixture's only file is a.png, so back() is its buffer. Assigning new bytes frees the old
    // buffer, which is why the file must be registered again.
    files_.back() = Bytes{0x89, 'P', 'N', 'G'};  // the file is damaged meanwhile
    RegisterMemoryFile("pics/a.png", files_.back().data(), files_.back().size());
    manager_.RestoreAll();
    EXPECT_NE(Log().find("TDxTextureData::Restore: Failed to restore from file pics/a.png."), std::string::npos);
    // The failed restore is logged and counted once.
    EXPECT_EQ(display_.restoreFailures, 1);

    RemoveFile("pics/a.png");  // gone: nothing more to try
    manager_.RestoreAll();
    // With the file gone, RestoreAll makes no further attempt, so the count stays 1.
    EXPECT_EQ(display_.restoreFailures, 1);
}

TEST_F(TextureTest, TexturesLoadedBeforeTheDisplayAreMadeByTheFirstRestore) {
    display_.up = false;
    AddRgbPng("pics/early.png", 100, 60);
    auto early = TTexture::Get("pics/early.png");
    // With the display down, the load keeps the picture's size but creates no surface. The padded
    // size is 128 x 64 for 100 x 60.
    ASSERT_NE(early, nullptr);  // the load succeeds without a surface
    auto& data = static_cast<TDxTextureData&>(early->GetTextureData());
    EXPECT_EQ(data.GetSurface(), nullptr);
    EXPECT_EQ(data.width, 128u);
    EXPECT_EQ(data.height, 64u);
    display_.up = true;
    manager_.RestoreAll();
    ASSERT_NE(data.GetSurface(), nullptr);
    // The pixel (99, 59) gives red 0x63 and green 0x3B, and comes from the first RestoreAll.
    EXPECT_EQ(Argb(*early, 99, 59), 0xFF633B40u);
}

// Before the first frame a PNG is read to its size; its pixels come when first drawn, read or copied, or else
// in turn (the oldest first) from idle time. A JPEG, a picture with a mask, and anything loaded once the
// decoding is no longer put off are decoded at once.
TEST_F(TextureTest, PutOffPicturesDecodeWhenFirstNeededOrInTurn) {
    AddRgbPng("pics/wide.png", 1000, 300);
    AddRgbaPng("pics/glass.png", 20, 10, 0x80);
    AddRgbaPng("pics/tile.png", 8, 8, 0xC0);
    AddJpeg("pics/dog.jpg", 8, 8);
    AddMask("pics/dog_mask.png", 8, 8);
    DeferPictureDecoding(true);
    auto wide = TTexture::Get("pics/wide.png");
    auto glass = TTexture::Get("pics/glass.png");
    auto tile = TTexture::Get("pics/tile.png");
    auto dog = TTexture::GetWithOptions("pics/dog.jpg", TString("pics/dog_mask"), TTexture::kAlphaOn);
    ASSERT_TRUE(wide && glass && tile && dog);
    // The three PNGs wait in the queue. The JPEG with a mask is decoded at once.
    EXPECT_EQ(WaitingPictures(), 3u);
    // The size and the alpha are known from the header before any pixels are decoded.
    EXPECT_EQ(wide->GetWidth(), 1000);
    EXPECT_EQ(wide->GetTextureData().height, 300u);
    EXPECT_FALSE(wide->HasAlpha());
    EXPECT_TRUE(glass->HasAlpha());

    auto target = TTexture::CreateRenderTarget(16, 16, true);
    ASSERT_TRUE(target->CopyFrom(*tile, TRect(), 0, 0));
    EXPECT_EQ(Argb(*target, 7, 7), 0xC0102030u);
    EXPECT_EQ(Argb(*glass, 3, 3), 0x80102030u);
    // Copying from the tile and reading the glass each decode that picture and take it off the
    // queue, leaving only the wide picture.
    EXPECT_EQ(WaitingPictures(), 1u);
    EXPECT_FALSE(DecodeDeferredPicture());  // not before the first frame
    DeferPictureDecoding(false);
    EXPECT_TRUE(DecodeDeferredPicture());
    // The queue is now empty, so there is nothing left to decode.
    EXPECT_FALSE(DecodeDeferredPicture());
    EXPECT_EQ(Argb(*wide, 999, 299), 0xFFE72B40u);

    AddRgbPng("pics/late.png", 4, 4);
    auto late = TTexture::Get("pics/late.png");
    // A picture loaded after deferral is switched off never enters the queue.
    EXPECT_EQ(WaitingPictures(), 0u);
    EXPECT_EQ(Argb(*late, 3, 3), 0xFF030340u);
}

// A file damaged or replaced between its reading and its decoding leaves its picture blank and says why; one
// whose header is already damaged fails its load as before.
TEST_F(TextureTest, PutOffPicturesDamagedOrReplacedMeanwhileStayBlank) {
    Bytes png = WritePng(MakePng(8, 8, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(64, 9)));
    AddFile("pics/cut.png", Bytes(png.begin(), png.begin() + png.size() - 20));
    AddFile("pics/stub.png", Bytes(png.begin(), png.begin() + 12));
    AddRgbPng("pics/shrunk.png", 64, 64);
    AddRgbPng("pics/grown.png", 4, 4);
    DeferPictureDecoding(true);
    // Twelve bytes do not hold a full header, so this load fails at once even while decoding is
    // put off.
    EXPECT_EQ(TTexture::Get("pics/stub.png"), nullptr);
    auto cut = TTexture::Get("pics/cut.png");
    auto shrunk = TTexture::Get("pics/shrunk.png");
    auto grown = TTexture::Get("pics/grown.png");
    ASSERT_TRUE(cut && shrunk && grown);
    ReplaceFile("pics/shrunk.png", WritePng(MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(4, 9))));
    // The shrunk picture is now 2 x 2, and the grown one is the 8 x 8 grey PNG, replacing the 4 x
    // 4 that was read.
    ReplaceFile("pics/grown.png", png);

    // Reading a pixel triggers the decoding. Each of the three failures leaves a blank, opaque
    // black surface and empties the queue.
    for (auto* texture : {cut.get(), shrunk.get(), grown.get()}) EXPECT_EQ(Argb(*texture, 1, 1), 0xFF000000u);
    EXPECT_EQ(WaitingPictures(), 0u);
    EXPECT_NE(Log().find("Failed to decode picture pics/cut.png"), std::string::npos);
    EXPECT_NE(Log().find("Picture pics/shrunk.png changed its size since it was read"), std::string::npos);
    EXPECT_NE(Log().find("Picture pics/grown.png changed its size since it was read"), std::string::npos);
}

// A waiting picture leaves the queue with its texture, and with its surface at a device loss; restored while the
// decoding is still put off, it waits again.
TEST_F(TextureTest, WaitingPicturesLeaveWithTheirTextureOrSurface) {
    AddRgbPng("pics/a.png", 10, 6);
    AddRgbPng("pics/b.png", 4, 4);
    DeferPictureDecoding(true);
    auto a = TTexture::Get("pics/a.png");
    // The returned pointer is not kept. The texture dies at once, and its queued picture goes with
    // it.
    TTexture::Get("pics/b.png");  // dropped at once
    EXPECT_EQ(WaitingPictures(), 1u);

    display_.object->LoseSurfaces();
    manager_.ReleaseAll();
    // Releasing the surfaces takes the remaining picture off the queue. Restoring while decoding
    // is still put off queues it again.
    EXPECT_EQ(WaitingPictures(), 0u);
    manager_.RestoreAll();
    EXPECT_EQ(WaitingPictures(), 1u);
    DeferPictureDecoding(false);
    EXPECT_TRUE(DecodeDeferredPicture());
    // The pixel (9, 5) gives red 0x09, green 0x05 and blue 0x40.
    EXPECT_EQ(Argb(*a, 9, 5), 0xFF090540u);
}

TEST_F(TextureTest, AssetMapsShareATextureUntilBothLetGo) {
    AddRgbPng("shop/counter.png", 8, 8);
    RegisterTextureAssetKinds();
    auto first = std::make_unique<TAssetMap>();
    auto second = std::make_unique<TAssetMap>();
    first->AddAsset("shop/counter", nullptr, false);
    // The backslash form maps to the same key, so both maps share one texture.
    second->AddAsset("shop\\counter", nullptr, false);
    std::shared_ptr<TTexture> texture = first->GetTexture("shop/counter");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(second->GetTexture("shop/counter"), texture);
    std::weak_ptr<TTexture> weak = texture;
    texture.reset();
    first.reset();
    // The second map still holds the texture after the test's pointer and the first map are gone.
    EXPECT_FALSE(weak.expired());
    second.reset();
    EXPECT_TRUE(weak.expired());
    TAssetMap third;
    third.AddAsset("shop/counter", nullptr, false);
    // Once both maps have let go, a new map loads the texture afresh.
    EXPECT_NE(third.GetTexture("shop/counter"), nullptr);
    UnregisterAssetKind("png");
    UnregisterAssetKind("jpg");
}
