/*
 * Tests how surfaces hold and change pixels, and how pixel formats pack colours and read them
 * back. Lock, ColorFill, Blt and Flip all write the same pixel rows. A surface marked lost refuses
 * Lock and ColorFill until Restore. Dirty rectangles collect until TakeDirty. A cached summary of
 * row and column maxima must be dropped by every kind of write. Fresh pixel memory and never-drawn
 * surfaces must read as zero, and a z-buffer as depth 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/video/pixel_memory.h"
#include "platform/video/surface.h"

namespace platform::video {
namespace {

// Red and blue the other way round: 32 bits of 8-bit channels, yet not where 0xAARRGGBB has them.
const PixelFormat kA8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

TEST(PixelFormatTest, PacksByTruncationAndReadsBackByShifting) {
  struct Case {
    const PixelFormat* format;
    uint32_t argb, raw, readBack;
    // Zero means no single AND packs the format: 16-bit formats must shift, and A8B8G8R8 must move
    // red and blue.
    uint32_t wholeChannelMask;  // packing as a single AND, or 0
  };
  // Packing keeps each channel's top bits: for R5G6B5, 0x12FF8307 gives red 0xFF>>3=0x1F<<11
  // (0xF800), green 0x83>>2=0x20<<5 (0x400) and blue 0x07>>3=0, so 0xFC00.
  const Case cases[] = {
      {&kA8R8G8B8, 0x80FF4020, 0x80FF4020, 0x80FF4020, 0xFFFFFFFF},
      {&kX8R8G8B8, 0x80FF4020, 0x00FF4020, 0xFFFF4020, 0x00FFFFFF},
      {&kR5G6B5, 0x12FF8307, 0xFC00, 0xFFF88000, 0},
      {&kR5G6B5, 0xFF0F1F3F, 0x08E7, 0xFF081C38, 0},
      {&kA4R4G4B4, 0xFFFFFFFF, 0xFFFF, 0xF0F0F0F0, 0},
      {&kA4R4G4B4, 0xF7102030, 0xF123, 0xF0102030, 0},
      {&kA1R5G5B5, 0x7FFFFFFF, 0x7FFF, 0x00F8F8F8, 0},
      {&kA8B8G8R8, 0x80FF4020, 0x802040FF, 0x80FF4020, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.argb << " bits " << c.format->bits);
    EXPECT_EQ(PackColor(*c.format, c.argb), c.raw);
    // Reading back shifts the bits up without filling the low bits, so A4R4G4B4's 0xFFFF reads as
    // 0xF0F0F0F0. Formats with no alpha read alpha as FF, and A1R5G5B5 drops alpha 0x7F to 0.
    EXPECT_EQ(UnpackColor(*c.format, c.raw), c.readBack);
    EXPECT_EQ(WholeChannelMask(*c.format), c.wholeChannelMask);
  }
}

TEST(SurfaceTest, LockGivesPitchWiderThanTheRowAndAddressesTheRectangle) {
  Surface s(5, 4, kA8R8G8B8, caps::kOffscreenPlain);
  uint8_t* bits = nullptr;
  int pitch = 0;
  // Rect is left, top, right, bottom, with right and bottom excluded; bits then points at pixel
  // (2, 1).
  Rect r{2, 1, 4, 3};
  ASSERT_EQ(s.Lock(&r, &bits, &pitch), kOk);
  // Five 32-bit pixels take 20 bytes, but the pitch may be wider and stays a multiple of 4.
  EXPECT_GE(pitch, 20);
  EXPECT_EQ(pitch % 4, 0);
  // bits + pitch is row 2, and index 1 there is column 3.
  reinterpret_cast<uint32_t*>(bits + pitch)[1] = 0xFF123456;  // (3, 2)
  EXPECT_EQ(s.Unlock(), kOk);
  EXPECT_EQ(s.Pixel(3, 2), 0xFF123456u);

  // The right edge 6 passes the width 5.
  Rect outside{3, 3, 6, 4};
  EXPECT_EQ(s.Lock(&outside, &bits, &pitch), kInvalidParams);
  // Lost surfaces refuse Lock and ColorFill until Restore.
  s.MarkLost();
  EXPECT_EQ(s.Lock(nullptr, &bits, &pitch), kSurfaceLost);
  EXPECT_EQ(s.ColorFill(nullptr, 0), kSurfaceLost);
  EXPECT_EQ(s.Restore(), kOk);
  EXPECT_EQ(s.Lock(nullptr, &bits, &pitch), kOk);
}

TEST(SurfaceTest, ColorFillWritesTheRawValueAndRecordsDirtyRectangles) {
  Surface s(8, 8, kR5G6B5, caps::kOffscreenPlain);
  Rect r{1, 2, 4, 5};
  // The value is written raw, without conversion; 0x07E0 is R5G6B5's whole green field.
  ASSERT_EQ(s.ColorFill(&r, 0x07E0), kOk);
  EXPECT_EQ(s.RawPixel(1, 2), 0x07E0u);
  EXPECT_EQ(s.RawPixel(3, 4), 0x07E0u);
  // (4, 4) and (3, 5) lie on the excluded right and bottom edges.
  EXPECT_EQ(s.RawPixel(4, 4), 0u);
  EXPECT_EQ(s.RawPixel(3, 5), 0u);
  Rect inner{2, 3, 3, 4};
  s.ColorFill(&inner, 0);  // inside the last rectangle: not listed again
  // TakeDirty hands over the list and empties it.
  EXPECT_EQ(s.TakeDirty(), std::vector<Rect>{r});
  EXPECT_TRUE(s.Dirty().empty());
}

TEST(SurfaceTest, BltCopiesStretchesAndConverts) {
  Surface src(2, 2, kA8R8G8B8, caps::kOffscreenPlain);
  src.SetRawPixel(0, 0, 0xFF102030);
  src.SetRawPixel(1, 0, 0xFF405060);
  src.SetRawPixel(0, 1, 0xFF708090);
  src.SetRawPixel(1, 1, 0x80A0B0C0);

  Surface same(4, 4, kA8R8G8B8, caps::kOffscreenPlain);
  Rect at{1, 1, 3, 3};
  // A destination rectangle of the source's size copies one to one.
  ASSERT_EQ(same.Blt(&at, src, nullptr), kOk);
  EXPECT_EQ(same.Pixel(1, 1), 0xFF102030u);
  EXPECT_EQ(same.Pixel(2, 2), 0x80A0B0C0u);

  Surface stretched(4, 4, kA8R8G8B8, caps::kOffscreenPlain);
  // A null destination means the whole surface, so each source pixel covers a 2 x 2 block:
  // destination (2, 1) samples source (1, 0).
  ASSERT_EQ(stretched.Blt(nullptr, src, nullptr), kOk);
  EXPECT_EQ(stretched.Pixel(1, 1), 0xFF102030u);
  EXPECT_EQ(stretched.Pixel(2, 1), 0xFF405060u);
  EXPECT_EQ(stretched.Pixel(3, 3), 0x80A0B0C0u);

  Surface sixteen(2, 2, kA4R4G4B4, caps::kOffscreenPlain);
  ASSERT_EQ(sixteen.Blt(nullptr, src, nullptr), kOk);
  // 0x80A0B0C0 keeps the top nibble of each channel, giving 0x8ABC. It reads back unchanged
  // because its low nibbles were zero.
  EXPECT_EQ(sixteen.RawPixel(1, 1), 0x8ABCu);
  EXPECT_EQ(sixteen.Pixel(1, 1), 0x80A0B0C0u);
}

TEST(SurfaceTest, FlipExchangesWithTheBackBufferAndReportsPendingFlips) {
  auto front = std::make_shared<Surface>(2, 2, kA8R8G8B8, caps::kPrimarySurface | caps::kFlip);
  auto back = std::make_shared<Surface>(2, 2, kA8R8G8B8, caps::kBackBuffer | caps::k3DDevice);
  front->AttachBackBuffer(back);
  back->ColorFill(nullptr, 0xFF00FF00);
  // The next two GetFlipStatus calls report still drawing, and the third reports kOk.
  front->SetStillDrawing(2);
  EXPECT_EQ(front->GetFlipStatus(), kWasStillDrawing);
  EXPECT_EQ(front->GetFlipStatus(), kWasStillDrawing);
  EXPECT_EQ(front->GetFlipStatus(), kOk);
  ASSERT_EQ(front->Flip(), kOk);
  EXPECT_EQ(front->Pixel(1, 1), 0xFF00FF00u);
}

// Every byte of a surface, as a pointer into its rows reads it.
bool AllBytesAre(const Surface& s, uint8_t value) {
  // Reads Pitch bytes per row, so the padding past the last pixel must be zero too.
  for (int y = 0; y < s.Height(); ++y)
    for (int i = 0; i < s.Pitch(); ++i)
      if (s.Row(y)[i] != value) return false;
  return true;
}

// Pixels are made on first use: whatever comes first (a read, a partial fill, a flip of a back buffer never drawn
// to), a surface reads as zero where nothing was drawn and a z-buffer as depth 1.
// Small blocks come from the heap, large ones are mapped on their own: both arrive zeroed, whole and writable.
TEST(SurfaceTest, PixelMemoryArrivesZeroedAtEverySize) {
  // Zero words must still give a non-null block. The sizes sit on both sides of 1 << 18 words and
  // reach 5 << 20.
  for (size_t words : {size_t{0}, size_t{1}, size_t{1000}, (size_t{1} << 18) - 1, size_t{1} << 18, size_t{5} << 20}) {
    PixelWords block = AllocatePixelWords(words);
    ASSERT_NE(block, nullptr) << words;
    EXPECT_TRUE(std::all_of(block.get(), block.get() + words, [](uint32_t word) { return word == 0; })) << words;
    // Writing the last word shows the block is whole and writable.
    if (words > 0) block[words - 1] = 0xFFFFFFFF;
  }
}

TEST(SurfaceTest, SurfacesReadZeroBeforeAnyDraw) {
  struct Case {
    const char* name;
    PixelFormat format;
    uint32_t caps;
  } cases[] = {{"offscreen", kA8R8G8B8, caps::kOffscreenPlain},
               {"render target", kA8R8G8B8, caps::kTexture | caps::k3DDevice | caps::kVideoMemory},
               {"16-bit render target", kR5G6B5, caps::kTexture | caps::k3DDevice},
               {"back buffer", kX8R8G8B8, caps::kBackBuffer | caps::k3DDevice}};
  for (const Case& c : cases) {
    Surface read(64, 48, c.format, c.caps);
    EXPECT_TRUE(AllBytesAre(read, 0)) << c.name;
    Surface filled(64, 48, c.format, c.caps);
    // Covers columns 60 to 63 and rows 44 to 47; (59, 47), just left of it, must stay zero.
    Rect corner{60, 44, 64, 48};
    ASSERT_EQ(filled.ColorFill(&corner, 0xFFFF), kOk) << c.name;
    EXPECT_EQ(filled.RawPixel(0, 0), 0u) << c.name;
    EXPECT_EQ(filled.RawPixel(59, 47), 0u) << c.name;
    EXPECT_EQ(filled.RawPixel(63, 47), 0xFFFFu) << c.name;
  }

  // A copy from a surface never drawn to reads as zero, whether or not the destination was drawn to.
  Surface blank(16, 8, kA8R8G8B8, caps::kOffscreenPlain);
  Surface untouched(16, 8, kA8R8G8B8, caps::kOffscreenPlain);
  ASSERT_EQ(untouched.Blt(nullptr, blank, nullptr), kOk);
  EXPECT_TRUE(AllBytesAre(untouched, 0));
  Surface drawn(16, 8, kA8R8G8B8, caps::kOffscreenPlain);
  drawn.ColorFill(nullptr, 0xFF102030);
  Rect middle{4, 2, 12, 6};
  // The same rectangle on both sides copies zeros over the middle only; (3, 2) keeps the fill.
  ASSERT_EQ(drawn.Blt(&middle, blank, &middle), kOk);
  EXPECT_EQ(drawn.RawPixel(4, 2), 0u);
  EXPECT_EQ(drawn.RawPixel(3, 2), 0xFF102030u);

  Surface depth(8, 4, PixelFormat{32, 0, 0, 0, 0}, caps::kZBuffer);
  // Depth(y) gives row y as floats, so Depth(3)[7] is the last depth of an 8 x 4 z-buffer.
  EXPECT_EQ(depth.Depth(3)[7], 1.0f);
  EXPECT_EQ(depth.Depth(0)[0], 1.0f);

  auto front = std::make_shared<Surface>(4, 4, kA8R8G8B8, caps::kPrimarySurface | caps::kFlip);
  front->ColorFill(nullptr, 0xFF102030);
  front->AttachBackBuffer(std::make_shared<Surface>(4, 4, kA8R8G8B8, caps::kBackBuffer | caps::k3DDevice));
  ASSERT_EQ(front->Flip(), kOk);
  EXPECT_TRUE(AllBytesAre(*front, 0)) << "the front takes the picture of a back buffer never drawn to";
  front->BackBuffer()->SetRawPixel(3, 3, 0xFF405060);
  ASSERT_EQ(front->Flip(), kOk);
  EXPECT_EQ(front->Pixel(3, 3), 0xFF405060u);
  // The second flip shows only the pixel drawn on the back buffer; the front's earlier 0xFF102030
  // fill does not come back.
  EXPECT_EQ(front->Pixel(0, 0), 0u);
}

// Line maxima are taken channel by channel; once the pixels change, by whatever way, the old maxima are never
// answered again: the first ask after a change answers none, the next the new maxima.
TEST(SurfaceTest, LineSummaryFollowEveryChangeOfThePixels) {
  auto make = [] {
    auto s = std::make_shared<Surface>(4, 3, kA8R8G8B8, caps::kTexture);
    s->SetRawPixel(1, 0, 0x10FF0000);
    s->SetRawPixel(2, 2, 0x800000FF);
    s->SetRawPixel(2, 1, 0x0000FF00);
    return s;
  };
  {
    auto s = make();
    std::shared_ptr<const LineSummary> lines = s->Lines();
    ASSERT_TRUE(lines);
    // Column 2 takes green from (2, 1) and alpha and blue from (2, 2): 0x0000FF00 and 0x800000FF
    // give 0x8000FFFF.
    EXPECT_EQ(lines->rowMaxima, (std::vector<uint32_t>{0x10FF0000, 0x0000FF00, 0x800000FF}));
    EXPECT_EQ(lines->columnMaxima, (std::vector<uint32_t>{0, 0x10FF0000, 0x8000FFFF, 0}));
    using Span = LineSummary::Span;
    // A span is the first and past-last column with nonzero alpha; row 1 has none, so {0, 0}.
    EXPECT_EQ(lines->alphaSpans, (std::vector<Span>{{1, 2}, {0, 0}, {2, 3}}));
    EXPECT_EQ(s->Lines(), lines) << "unchanged pixels keep theirs";
    Surface opaque(4, 2, kX8R8G8B8, caps::kTexture);
    opaque.SetRawPixel(0, 0, 0x00000000);
    // X8R8G8B8 has no alpha bits, so every pixel counts as opaque, even the zero one.
    EXPECT_EQ(opaque.Lines()->alphaSpans, (std::vector<Span>{{0, 4}, {0, 4}}));
    // No summary is made for a 16-bit format or for a render target.
    EXPECT_FALSE(Surface(4, 4, kR5G6B5, caps::kTexture).Lines());
    EXPECT_FALSE(Surface(4, 4, kA8R8G8B8, caps::kTexture | caps::k3DDevice).Lines()) << "a render target";
  }
  const Rect corner{3, 2, 4, 3};
  struct Case {
    const char* what;
    std::function<void(Surface&)> write;
  };
  const Case cases[] = {
      {"a pixel set", [](Surface& s) { s.SetRawPixel(3, 2, 0xFF000001); }},
      {"a lock", [&](Surface& s) {
         uint8_t* bits = nullptr;
         int pitch = 0;
         ASSERT_EQ(s.Lock(&corner, &bits, &pitch), kOk);
         // While the surface is locked, Lines answers none each time it is asked.
         EXPECT_FALSE(s.Lines());
         EXPECT_FALSE(s.Lines()) << "a locked surface is summed up";
         const uint32_t value = 0xFF000001;
         std::memcpy(bits, &value, 4);
         s.Unlock();
       }},
      {"a copy", [&](Surface& s) {
         Surface from(1, 1, kA8R8G8B8, caps::kTexture);
         from.SetRawPixel(0, 0, 0xFF000001);
         ASSERT_EQ(s.Blt(&corner, from, nullptr), kOk);
       }},
      {"a fill", [&](Surface& s) { ASSERT_EQ(s.ColorFill(&corner, 0xFF000001), kOk); }},
      {"a row written", [](Surface& s) { reinterpret_cast<uint32_t*>(s.Row(2))[3] = 0xFF000001; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = make();
    ASSERT_TRUE(s->Lines());
    c.write(*s);
    EXPECT_FALSE(s->Lines());
    std::shared_ptr<const LineSummary> lines = s->Lines();
    ASSERT_TRUE(lines);
    // Row 2 takes the channel maxima of 0x800000FF and the new 0xFF000001, giving 0xFF0000FF; its
    // alpha span widens to {2, 4}.
    EXPECT_EQ(lines->rowMaxima[2], 0xFF0000FFu);
    EXPECT_EQ(lines->columnMaxima[3], 0xFF000001u);
    EXPECT_EQ(lines->alphaSpans[2], (LineSummary::Span{2, 4}));
  }
  // A surface lost and restored reads zero again; a flip gives the front the back buffer's pixels.
  auto lost = make();
  ASSERT_TRUE(lost->Lines());
  lost->MarkLost();
  ASSERT_EQ(lost->Restore(), kOk);
  EXPECT_FALSE(lost->Lines());
  // After Restore the pixels read as zero, so every column maximum is 0.
  EXPECT_EQ(lost->Lines()->columnMaxima, (std::vector<uint32_t>{0, 0, 0, 0}));
  auto front = std::make_shared<Surface>(4, 3, kA8R8G8B8, caps::kPrimarySurface | caps::kFlip);
  front->AttachBackBuffer(make());
  front->ColorFill(nullptr, 0xFF101010);
  ASSERT_TRUE(front->Lines());
  ASSERT_EQ(front->Flip(), kOk);
  EXPECT_FALSE(front->Lines());
  // Only the back buffer's row 0 shows; mixing in the front's 0xFF101010 fill would have given
  // 0xFFFF1010.
  EXPECT_EQ(front->Lines()->rowMaxima[0], 0x10FF0000u);
}

}  // namespace
}  // namespace platform::video
