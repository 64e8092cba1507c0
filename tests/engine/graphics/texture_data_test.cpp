/*
 * Tests for TDxTextureData, each run against a fresh TestTextureDisplay whose fields (up,
 * squareOnly, screenBits, device formats) steer what Create picks, and whose counters
 * (textureMemory, outOfVideoMemory, restoreFailures) record what the data did. Faults are injected
 * through platform::video::ActiveProfile().faults before a Create or Restore to drive the retry
 * and failure paths. Pixels go in through SetPixels, Lock/Unlock or Blit and are checked on the
 * surface with Pixel, which samples as 32-bit ARGB, or RawPixel, which gives the stored value.
 */
#include "engine/graphics/texture_data.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "tests/engine/graphics/texture_test_display.h"

namespace {

// Only the flags are set before Create; size and surface come from Create itself.
std::unique_ptr<TDxTextureData> NewData(uint8_t flags) {
    auto data = std::make_unique<TDxTextureData>();
    data->flags = flags;
    return data;
}

// How many pages of the surface's pixels are in memory, as mincore(2) tells for its own range: a page
// only read counts too (the kernel maps it, to the shared zero page or to a page of its own, as it
// likes), a page never reached does not, on every kernel. -1 when mincore fails.
long ResidentPages(const platform::video::Surface& surface) {
    // mincore wants a page-aligned start, so the start is rounded down to the page holding row 0.
    const long page = sysconf(_SC_PAGESIZE);
    auto start = reinterpret_cast<uintptr_t>(surface.Row(0)) & ~static_cast<uintptr_t>(page - 1);
    // The end is not rounded; the ceiling division below still counts its partial last page.
    auto end = reinterpret_cast<uintptr_t>(surface.Row(0)) + static_cast<size_t>(surface.Pitch()) * surface.Height();
    std::vector<unsigned char> resident((end - start + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0) return -1;
    // Only bit 0 of each mincore entry means resident; the other bits are left unspecified and are
    // masked off.
    return std::count_if(resident.begin(), resident.end(), [](unsigned char flags) { return flags & 1; });
}

}  // namespace

// With a square-only display, 100x60 grows to 128x128 and the picture is centred: borderX is (128
// - 100) / 2 = 14 and borderY is (128 - 60) / 2 = 34. Before the display is up, only the
// power-of-two sizes are recorded, and no surface exists.
TEST(TextureData, SurfaceSizesFollowTheSquareAndPreDisplayRules) {
    struct Case {
        const char* name;
        bool up, squareOnly;
        uint8_t flags;
        int w, h;
        bool result;
        uint32_t width, height;
        int borderX, borderY;
    } cases[] = {
        {"square display", true, true, 0, 100, 60, true, 128, 128, 14, 34},
        {"square display, already square", true, true, 0, 64, 64, true, 64, 64, 0, 0},
        {"simple texture is never squared", true, true, kTextureSimple, 100, 60, true, 100, 60, 0, 0},
        {"display up keeps the asked size", true, false, 0, 100, 60, true, 100, 60, 0, 0},
        {"before the display: sizes recorded", false, false, 0, 100, 60, false, 128, 64, 0, 0},
        {"before the display: at least 2", false, false, 0, 1, 1, false, 2, 2, 0, 0},
        {"before the display: render target", false, false, kTextureMadeAsTarget, 5, 3, true, 8, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTextureDisplay display;
        display.up = c.up;
        display.squareOnly = c.squareOnly;
        auto data = NewData(c.flags);
        EXPECT_EQ(data->Create(c.w, c.h, false), c.result);
        EXPECT_EQ(data->width, c.width);
        EXPECT_EQ(data->height, c.height);
        EXPECT_EQ(data->borderX, c.borderX);
        EXPECT_EQ(data->borderY, c.borderY);
        // A surface exists exactly when the display is up; the render-target case returns true
        // without one.
        EXPECT_EQ(data->GetSurface() != nullptr, c.up);
    }
}

// A mipmap flag never changes the format; only alpha and the screen depth choose it.
TEST(TextureData, FormatsByAlphaAndScreenDepth) {
    struct Case {
        int screenBits;
        uint8_t flags;
        platform::video::PixelFormat format;
    } cases[] = {
        {32, kTextureAlpha, platform::video::kA8R8G8B8},
        {32, 0, platform::video::kX8R8G8B8},
        {16, kTextureAlpha, platform::video::kA4R4G4B4},
        {16, 0, platform::video::kR5G6B5},
        {32, kTextureAlpha | kTextureMipmap, platform::video::kA8R8G8B8},
        {16, kTextureMipmap, platform::video::kR5G6B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenBits << " bits, flags " << int(c.flags));
        TestTextureDisplay display;
        display.screenBits = c.screenBits;
        auto data = NewData(c.flags);
        ASSERT_TRUE(data->Create(16, 16, true));
        EXPECT_EQ(data->GetSurface()->Format(), c.format);
    }
}

// At 16 bits, A4R4G4B4 beats A1R5G5B5 because it holds more alpha bits, and the 32-bit A8R8G8B8 is
// passed over.
TEST(TextureData, AlphaFormatIsTheDevicesRichestInAlpha) {
    TestTextureDisplay display;
    display.screenBits = 16;
    display.device.textureFormats = {platform::video::kR5G6B5, platform::video::kA1R5G5B5, platform::video::kA4R4G4B4,
                                     platform::video::kA8R8G8B8};
    auto data = NewData(kTextureAlpha);
    ASSERT_TRUE(data->Create(8, 8, false));
    EXPECT_EQ(data->GetSurface()->Format(), platform::video::kA4R4G4B4);

    // Create is called again on the same data, so this also shows that a second Create replaces
    // the first surface.
    display.device.textureFormats = {platform::video::kR5G6B5};  // nothing with alpha at 16 bits
    display.screenBits = 32;
    ASSERT_TRUE(data->Create(8, 8, false));
    EXPECT_EQ(data->GetSurface()->Format(), platform::video::kA8R8G8B8);
}

TEST(TextureData, MipmapsRenderTargetsAndTheMemoryCount) {
    TestTextureDisplay display;
    {
        auto mipmapped = NewData(kTextureMipmap | kTextureAlpha);
        ASSERT_TRUE(mipmapped->Create(8, 4, false));
        EXPECT_EQ(mipmapped->GetMipCount(), -1);
        std::vector<std::pair<int, int>> levels;
        for (auto level = mipmapped->GetSurface(); level; level = level->NextMipLevel())
            levels.push_back({level->Width(), level->Height()});
        // Each level halves both sides, but a side never goes below 1: 8x4, 4x2, 2x1, 1x1.
        EXPECT_EQ(levels, (std::vector<std::pair<int, int>>{{8, 4}, {4, 2}, {2, 1}, {1, 1}}));
        // Level pixels come from the level above, box-filtered.
        uint32_t pixels[8 * 4] = {};
        pixels[0] = 0xFF000000, pixels[1] = 0xFF0000FF, pixels[8] = 0xFF00FF00, pixels[9] = 0xFFFF0000;
        ASSERT_TRUE(mipmapped->SetPixels(8, 1, pixels));
        // The four top-left pixels average per channel: red, green and blue each see 0xFF once and
        // 0 three times, and 63.75 comes out as 0x40, while alpha stays 0xFF.
        EXPECT_EQ(mipmapped->GetSurface()->NextMipLevel()->Pixel(0, 0), 0xFF404040u);

        auto target = NewData(kTextureRenderTarget | kTextureAlpha);
        ASSERT_TRUE(target->Create(64, 32, true));
        ASSERT_NE(target->GetSurface()->ZBuffer(), nullptr);
        EXPECT_EQ(target->GetSurface()->ZBuffer()->Width(), 64);
        EXPECT_TRUE(target->GetSurface()->Caps() & platform::video::caps::k3DDevice);

        // The memory count adds pitch times height for each top-level surface only; the lower mip
        // levels and the z-buffer add nothing to the expected sum.
        int64_t expected = int64_t(mipmapped->GetSurface()->Pitch()) * 4 + int64_t(target->GetSurface()->Pitch()) * 32;
        EXPECT_EQ(display.textureMemory, expected);
        target->Release();
        EXPECT_EQ(target->GetSurface(), nullptr);
    }
    // Leaving the scope destroys both data objects, and the count returns to zero.
    EXPECT_EQ(display.textureMemory, 0);
}

// 0x80FF8040 keeps the top bits of each channel, so in A4R4G4B4 it becomes 0x8F84. In R5G6B5, red
// 0xFF>>3 = 0x1F, green 0x80>>2 = 0x20 and blue 0x40>>3 = 8 give 0xFC08. Reading back shifts the
// bits up again, so 0x1F becomes 0xF8, and a format without alpha reads alpha as 0xFF.
TEST(TextureData, SetPixelsConvertsThroughTheChannelMasks) {
    struct Case {
        const char* name;
        int screenBits;
        uint8_t flags;
        uint32_t raw;      // the stored value of 0x80FF8040
        uint32_t sampled;  // what reading it back gives
    } cases[] = {
        {"A4R4G4B4 with alpha", 16, kTextureAlpha, 0x8F84, 0x80F08040},
        {"without alpha the alpha bits stay 0", 16, kTextureAlpha | kTextureSimple, 0x0F84, 0x00F08040},
        {"R5G6B5", 16, 0, 0xFC08, 0xFFF88040},
        {"A8R8G8B8", 32, kTextureAlpha, 0x80FF8040, 0x80FF8040},
        {"X8R8G8B8 samples alpha 255", 32, 0, 0x00FF8040, 0xFFFF8040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTextureDisplay display;
        display.screenBits = c.screenBits;
        auto data = NewData(c.flags);
        ASSERT_TRUE(data->Create(4, 2, false));
        // The surface is still A4R4G4B4, but with the flag gone, SetPixels leaves its alpha nibble
        // at 0.
        if (c.flags & kTextureSimple) data->flags &= ~kTextureAlpha;  // an alpha surface written without the flag
        // The source pitch of 8 is wider than the 4-pixel surface, so only the first 4 of each row
        // are taken.
        std::vector<uint32_t> pixels(8 * 2, 0x80FF8040);               // rows longer than the surface
        ASSERT_TRUE(data->SetPixels(8, 0, pixels.data()));
        EXPECT_EQ(data->GetSurface()->RawPixel(3, 1), c.raw);
        EXPECT_EQ(data->GetSurface()->Pixel(0, 0), c.sampled);
    }
}

// A fresh surface reads zero without being read or written, so a picture's clear pixels (the padding to a power of
// two, the space around an animation's frames) are not written and take no memory. Pixels set again replace the
// old ones, clear ones included.
TEST(TextureData, ThePicturesClearPixelsTakeNoMemory) {
    TestTextureDisplay display;
    auto data = NewData(kTextureAlpha);
    ASSERT_TRUE(data->Create(1024, 1024, false));
    std::vector<uint32_t> pixels(1024 * 1024, 0);
    // The first four rows of 1024 pixels are coloured; the rest stay zero and must never touch
    // their pages.
    std::fill_n(pixels.begin(), 1024 * 4, 0xFF336699);  // four rows of colour over a clear picture
    ASSERT_TRUE(data->SetPixels(1024, 0, pixels.data()));
    platform::video::Surface& surface = *data->GetSurface();
    long written = ResidentPages(surface);
    ASSERT_GE(written, 0);
    // Each coloured row lies in its own page, so 16 leaves room for a few more pages while staying
    // far below the 1,024 pages of the whole picture.
    EXPECT_LE(written, 16);  // the four rows of colour, a page each; not the 1,024 pages

    EXPECT_EQ(surface.Pixel(1023, 3), 0xFF336699u);
    EXPECT_EQ(surface.RawPixel(0, 4), 0u);

    std::vector<uint32_t> again(1024 * 1024, 0x80112233);
    // A zero written over a coloured pixel must overwrite it, not be skipped like a fresh clear
    // pixel.
    again[2] = 0;
    ASSERT_TRUE(data->SetPixels(1024, 0, again.data()));
    EXPECT_EQ(surface.RawPixel(2, 0), 0u);
    EXPECT_EQ(surface.Pixel(3, 0), 0x80112233u);
    EXPECT_EQ(surface.Pixel(700, 1000), 0x80112233u);
}

TEST(TextureData, LockLendsTheSurfaceOrAConvertedCopy) {
    TestTextureDisplay display;
    auto direct = NewData(kTextureAlpha);
    ASSERT_TRUE(direct->Create(8, 4, true));
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(direct->Lock(&pixels, &pitch));
    // Lock gives its pitch in 32-bit pixels, not in bytes.
    EXPECT_EQ(pitch, direct->GetSurface()->Pitch() / 4);
    pixels[pitch + 2] = 0x12345678;
    direct->Unlock();
    EXPECT_EQ(direct->GetSurface()->Pixel(2, 1), 0x12345678u);

    display.screenBits = 16;
    auto converted = NewData(0);
    // At 16 bits without alpha, the surface is R5G6B5, so Lock hands out a converted 32-bit copy
    // whose pitch is the width, 6.
    ASSERT_TRUE(converted->Create(6, 2, true));  // R5G6B5
    uint32_t start[6 * 2];
    std::fill(std::begin(start), std::end(start), 0xFFFFFFFF);
    converted->SetPixels(6, 0, start);
    ASSERT_TRUE(converted->Lock(&pixels, &pitch));
    EXPECT_EQ(pitch, 6);
    // White stored as 0xFFFF reads back as 0xFFF8FCF8, since the low bits of each channel are
    // lost.
    EXPECT_EQ(pixels[5], 0xFFF8FCF8u);
    EXPECT_FALSE(converted->Lock(&pixels, &pitch));  // one lock at a time
    // Index 6 + 1 is row 1, column 1. Unlock converts the whole copy back, so blue 0xFF becomes
    // 0x001F, while the untouched white neighbour stays 0xFFFF.
    pixels[6 + 1] = 0xFF0000FF;
    converted->Unlock();
    EXPECT_EQ(converted->GetSurface()->RawPixel(1, 1), 0x001Fu);
    EXPECT_EQ(converted->GetSurface()->RawPixel(0, 1), 0xFFFFu);
}

TEST(TextureData, ClearAndBlit) {
    TestTextureDisplay display;
    auto source = NewData(kTextureAlpha);
    auto target = NewData(kTextureAlpha);
    ASSERT_TRUE(source->Create(4, 4, false));
    ASSERT_TRUE(target->Create(8, 8, false));
    std::vector<uint32_t> fill(16, 0xFFABCDEF);
    source->SetPixels(4, 0, fill.data());
    target->SetPixels(4, 0, std::vector<uint32_t>(64, 0x11111111).data());
    target->Clear();
    EXPECT_EQ(target->GetSurface()->Pixel(0, 0), 0u);
    source->GetSurface()->MarkLost();
    target->GetSurface()->MarkLost();
    // Clear on a lost surface restores it before filling it.
    target->Clear();  // a lost surface is restored and filled again
    EXPECT_EQ(target->GetSurface()->IsLost(), platform::video::kOk);
    source->GetSurface()->Restore();  // a restored surface comes back blank
    source->SetPixels(4, 0, fill.data());
    // The source rectangle is 2 wide and 3 tall, with right and bottom excluded, so it lands on x
    // 5..6 and y 2..4. That is why (7,2) and (5,5) stay clear.
    ASSERT_TRUE(target->Blit(*source, TRect(1, 1, 3, 4), 5, 2));
    EXPECT_EQ(target->GetSurface()->Pixel(5, 2), 0xFFABCDEFu);
    EXPECT_EQ(target->GetSurface()->Pixel(6, 4), 0xFFABCDEFu);
    EXPECT_EQ(target->GetSurface()->Pixel(7, 2), 0u);
    EXPECT_EQ(target->GetSurface()->Pixel(5, 5), 0u);
}

TEST(TextureData, RefusedCreatesRetryAndOutOfMemoryIsReported) {
    TestTextureDisplay display;
    // One refused surface is retried, and the second attempt succeeds.
    platform::video::ActiveProfile().faults.refuseSurfaces = 1;
    auto retried = NewData(kTextureAlpha);
    EXPECT_TRUE(retried->Create(16, 16, false));

    platform::video::ActiveProfile().faults.outOfVideoMemorySurfaces = 3;
    auto refused = NewData(kTextureAlpha);
    EXPECT_FALSE(refused->Create(16, 16, false));
    // Each of the three out-of-memory refusals is counted on the display before Create gives up.
    EXPECT_EQ(display.outOfVideoMemory, 3);
    EXPECT_EQ(refused->GetSurface(), nullptr);

    // A render target with alpha that cannot be made drops its render-target bit and tries again.
    platform::video::ActiveProfile().faults.refuseSurfaces = 2;
    // Two refusals are consumed before the third attempt, without the render-target bit, is made.
    auto target = NewData(kTextureAlpha | kTextureRenderTarget);
    EXPECT_TRUE(target->Create(16, 16, false));
    EXPECT_FALSE(target->flags & kTextureRenderTarget);
}

TEST(TextureData, RestoreRebuildsABlankSurface) {
    TestTextureDisplay display;
    auto data = NewData(kTextureAlpha | kTextureRenderTarget);
    ASSERT_TRUE(data->Create(32, 16, true));
    data->Release();
    EXPECT_EQ(data->GetSurface(), nullptr);
    data->Restore();
    ASSERT_NE(data->GetSurface(), nullptr);
    EXPECT_EQ(data->GetSurface()->Width(), 32);
    EXPECT_NE(data->GetSurface()->ZBuffer(), nullptr);

    data->Release();
    // More refusals than Restore attempts leave no surface; the display counts one restore
    // failure, not one per refusal.
    platform::video::ActiveProfile().faults.refuseSurfaces = 10;
    data->Restore();
    EXPECT_EQ(data->GetSurface(), nullptr);
    EXPECT_EQ(display.restoreFailures, 1);
}
