/*
 * Checks the PNG, JPEG and JPEG 2000 decoders on pictures the fixture helpers encode in memory, so
 * every expected pixel follows from known samples. Each decode fills a TDecodedImage whose pixels
 * form a square of side ImageSide(width, height), with rows side pixels apart and each pixel read
 * as 0xAARRGGBB. The tests check the pixels inside the picture, the alpha flag and that failed
 * decodes leave pixels null. They also check the padding beyond the picture, which is zero for PNG
 * and JPEG and repeats the edge for JPEG 2000. Most tests go through DecodeBytes and a
 * TMemoryImageSource; the tile test watches how far the decoder reads, and the last test decodes
 * by file names registered in memory.
 */
#include "engine/graphics/image_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/files/file.h"
#include "engine/core/app/system_cursor.h"
#include "tests/engine/graphics/image_fixtures.h"

namespace {

// Wraps the bytes in a memory source so each decoder that takes a source can be run on a byte
// vector; the result is the decoder's own.
bool DecodeBytes(bool (*decode)(TImageSource&, TDecodedImage*), const Bytes& bytes, TDecodedImage* image) {
    TMemoryImageSource source(bytes.data(), bytes.size());
    return decode(source, image);
}

// Rows are side pixels apart, not width: in a 300 x 200 picture of side 512, pixel (0, 1) is at
// index 512.
uint32_t PixelAt(const TDecodedImage& image, int x, int y) { return image.pixels[size_t(y) * image.side + x]; }

// Channels of two pixels differ by at most tolerance (lossy JPEG).
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance) {
    // Steps over the four 8-bit channels, blue at shift 0 up to alpha at shift 24, so one channel
    // off by more than the tolerance fails on its own.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        EXPECT_LE(std::abs(a - e), tolerance) << std::hex << actual << " vs " << expected;
    }
}

}  // namespace

// Side 512 for 300 x 200 because 256 is smaller than 300; 1025 needs 2048 because 1024 no longer
// covers it.
TEST(ImageSide, IsTheSmallestPowerOfTwoCoveringTheLargerSide) {
    struct Case { int w, h, side; } cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 3, 4}, {300, 200, 512}, {1000, 300, 1024},
                                               {1024, 1, 1024}, {1025, 2, 2048}};
    for (auto c : cases) EXPECT_EQ(ImageSide(c.w, c.h), c.side) << c.w << "x" << c.h;
}

// Each PNG colour type as a 2 x 1 picture, with the two pixels it must decode to.
TEST(DecodePng, ColourTypesBecomeBgraWithTheRightAlphaFlag) {
    // The tRNS colour keys: grey pixels of value 7 and RGB pixels equal to (1, 2, 3) become fully
    // transparent.
    png_color_16 transparentGrey{};
    transparentGrey.gray = 7;
    png_color_16 transparentRgb{};
    transparentRgb.red = 1, transparentRgb.green = 2, transparentRgb.blue = 3;

    struct Case {
        const char* name;
        PngPicture picture;
        uint32_t first, second;
        bool hasAlpha;
    };
    // Expected pixels are 0xAARRGGBB. The 2-bit grey samples 1 and 3 scale to 0x55 and 0xFF, and
    // 16-bit samples keep their high byte, so 0x1234, 0x5678, 0x9ABC give 0xFF12569A.
    std::vector<Case> cases = {
        {"rgb", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {0x10, 0x20, 0x30, 0xFF, 0x80, 0x00}), 0xFF102030, 0xFFFF8000, false},
        {"rgba", MakePng(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 0x40, 4, 5, 6, 0}), 0x40010203, 0x00040506, true},
        {"grey", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x9A}), 0xFF000000, 0xFF9A9A9A, false},
        {"grey 2-bit", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 2, {1, 3}), 0xFF555555, 0xFFFFFFFF, false},
        {"grey alpha", MakePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x11, 0x80, 0x22, 0xFF}), 0x80111111, 0xFF222222,
         true},
        {"rgb 16-bit", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 16, {0x1234, 0x5678, 0x9ABC, 0xFFFF, 0, 0x00FF}), 0xFF12569A,
         0xFFFF0000, false},
    };
    PngPicture palette = MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    palette.palette = {{0x10, 0x20, 0x30}, {0xA0, 0xB0, 0xC0}};
    // The plain palette decodes opaque with no alpha flag; adding the tRNS table below turns the
    // flag on.
    cases.push_back({"palette", palette, 0xFF102030, 0xFFA0B0C0, false});
    palette.paletteAlpha = {0x55};  // the second entry lies beyond the chunk: opaque
    cases.push_back({"palette with transparency", palette, 0x55102030, 0xFFA0B0C0, true});
    PngPicture grey = MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 8});
    grey.transparent = transparentGrey;
    // A pixel matching the key keeps its colour channels and only its alpha drops to zero, as
    // 0x00070707 shows.
    cases.push_back({"grey with transparency", grey, 0x00070707, 0xFF080808, true});
    // (1, 2, 4) differs from the key in blue alone and stays opaque.
    PngPicture rgb = MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4});
    rgb.transparent = transparentRgb;
    cases.push_back({"rgb with transparency", rgb, 0x00010203, 0xFF010204, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDecodedImage image;
        ASSERT_TRUE(DecodeBytes(DecodePng, WritePng(c.picture), &image));
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.side, 2);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
        EXPECT_EQ(PixelAt(image, 0, 0), c.first);
        EXPECT_EQ(PixelAt(image, 1, 0), c.second);
        // A 2 x 1 picture has side 2, which leaves row 1 as padding.
        EXPECT_EQ(PixelAt(image, 0, 1), 0u);  // padding row
    }
}

TEST(DecodePng, PaddingRightAndBelowTheImageIsZero) {
    const int w = 300, h = 200;
    std::vector<uint16_t> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) samples.insert(samples.end(), {uint16_t(x & 0xFF), uint16_t(y), 0x77});
    PngPicture picture = MakePng(w, h, PNG_COLOR_TYPE_RGB, 8, samples);
    // Both the plain and the Adam7 interlaced layouts must put pixels in the same places and leave
    // the padding zero.
    for (bool interlaced : {false, true}) {
        picture.interlaced = interlaced;
        TDecodedImage image;
        ASSERT_TRUE(DecodeBytes(DecodePng, WritePng(picture), &image));
        ASSERT_EQ(image.side, 512);
        EXPECT_EQ(PixelAt(image, 0, 0), 0xFF000077u);
        EXPECT_EQ(PixelAt(image, 299, 199), 0xFF2BC777u);
        EXPECT_EQ(PixelAt(image, 123, 45), 0xFF7B2D77u);
        // Padding to the right is checked on the first and last picture rows and below the
        // picture; the next loop checks row 200 under the first and last columns.
        for (int y : {0, 199, 200, 511})
            for (int x : {300, 511}) EXPECT_EQ(PixelAt(image, x, y), 0u) << x << "," << y;
        for (int x : {0, 299}) EXPECT_EQ(PixelAt(image, x, 200), 0u);
    }
}

TEST(DecodePng, OnePixelPictureHasSideOne) {
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodePng, WritePng(MakePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {5})), &image));
    EXPECT_EQ(image.side, 1);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF050505u);
}

TEST(DecodePng, TheBuiltInCursorPictureIsAnArrowOnClearGround) {
    TMemoryImageSource source(kSystemCursorData, kSystemCursorSize);
    TDecodedImage image;
    ASSERT_TRUE(DecodePng(source, &image));
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF000000u);  // the tip's outline
    EXPECT_EQ(PixelAt(image, 1, 2), 0xFFFFFFFFu);  // inside
    // Shifting by 24 keeps only the alpha channel, so the colour at that spot is not checked.
    EXPECT_EQ(PixelAt(image, 20, 20) >> 24, 0u);   // clear around it
}

TEST(DecodePng, GammaChunkCorrectsTowardsTheScreen) {
    PngPicture picture = MakePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {128});
    picture.gamma = 1.0;  // linear samples: brighter on a 2.2 screen
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodePng, WritePng(picture), &image));
    // With the gAMA chunk applied, linear 128 must come out above 158. Grey 8-bit samples
    // otherwise decode unchanged, as in the tests above, so a decoder that skipped the chunk would
    // return 128 and fail.
    EXPECT_GT(PixelAt(image, 0, 0) & 0xFF, 128u + 30);
}

TEST(DecodeJpeg, ColourPictureFillsTheImageAndClearsThePadding) {
    const int w = 300, h = 200;
    std::vector<uint8_t> samples;
    for (int i = 0; i < w * h; ++i) samples.insert(samples.end(), {0xC0, 0x40, 0x20});
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg, WriteJpeg(w, h, 3, samples), &image));
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    ASSERT_EQ(image.side, 512);
    EXPECT_FALSE(image.hasAlpha);
    // JPEG is lossy, so colour pixels are compared channel by channel within 3, while the padding
    // must still be exactly zero.
    ExpectNear(PixelAt(image, 10, 10), 0xFFC04020, 3);
    ExpectNear(PixelAt(image, 299, 199), 0xFFC04020, 3);
    EXPECT_EQ(PixelAt(image, 300, 0), 0u);
    EXPECT_EQ(PixelAt(image, 0, 200), 0u);
    EXPECT_EQ(PixelAt(image, 511, 511), 0u);
}

TEST(DecodeJpeg, GreyPictureBecomesEqualChannels) {
    std::vector<uint8_t> samples(16 * 8, 0x90);
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg, WriteJpeg(16, 8, 1, samples), &image));
    uint32_t p = PixelAt(image, 3, 3);
    EXPECT_EQ(p >> 24, 0xFFu);
    // A grey JPEG must give exactly equal channels; the tolerance applies only to their distance
    // from 0x90.
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    ExpectNear(p, 0xFF909090, 2);
}

TEST(DecodeJpeg, TruncatedPictureStillDecodesAndEmptyInputFails) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 64 * 64; ++i) samples.insert(samples.end(), {uint8_t(i), uint8_t(i >> 4), 0x33});
    Bytes full = WriteJpeg(64, 64, 3, samples);
    // Keeps the first half of the encoded bytes. The decoder must still succeed and report the
    // full 64 x 64 size.
    Bytes cut(full.begin(), full.begin() + full.size() / 2);
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg, cut, &image));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.side, 64);

    TDecodedImage empty;
    // Empty input is a failure and must leave pixels null.
    EXPECT_FALSE(DecodeBytes(DecodeJpeg, Bytes{}, &empty));
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST(DecodeJpeg2000, PaddingRepeatsTheLastColumnAndRow) {
    const int w = 300, h = 200;
    // Red is x & 0xFF, green is y and blue is (x + y) & 0xFF. So (10, 20) gives 0x0A, 0x14, 0x1E,
    // and (299, 199) gives 0x2B, 0xC7 and 498 & 0xFF = 0xF2.
    auto r = MakeComponent(w, h, 1, 1, [](int x, int) { return x & 0xFF; });
    auto g = MakeComponent(w, h, 1, 1, [](int, int y) { return y; });
    auto b = MakeComponent(w, h, 1, 1, [](int x, int y) { return (x + y) & 0xFF; });
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg2000, WriteJp2(MakeJp2(w, h, 1, {r, g, b})), &image));
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    ASSERT_EQ(image.side, 512);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(PixelAt(image, 10, 20), 0xFF0A141Eu);
    uint32_t corner = PixelAt(image, 299, 199);
    EXPECT_EQ(corner, 0xFF2BC7F2u);
    // Unlike PNG and JPEG, columns past 299 copy column 299 and rows past 199 copy row 199, so the
    // far corner copies the last pixel.
    EXPECT_EQ(PixelAt(image, 300, 5), PixelAt(image, 299, 5));
    EXPECT_EQ(PixelAt(image, 511, 5), PixelAt(image, 299, 5));
    EXPECT_EQ(PixelAt(image, 7, 511), PixelAt(image, 7, 199));
    EXPECT_EQ(PixelAt(image, 511, 511), corner);
}

TEST(DecodeJpeg2000, ComponentsBySampleTypeAndPrecision) {
    const int w = 4, h = 2;
    // value(v) makes a constant sample function; at builds a component of the given precision and
    // signedness that holds v everywhere.
    auto value = [](int v) { return [v](int, int) { return v; }; };
    auto at = [&](int prec, bool sgnd, int v) {
        auto c = MakeComponent(w, h, 1, 1, value(v));
        c.precision = prec;
        c.isSigned = sgnd;
        return c;
    };
    // The component flagged alpha supplies alpha 0x40, whether it follows one grey component or
    // three RGB ones.
    auto alpha = at(8, false, 0x40);
    alpha.alpha = true;
    // 12-bit samples lose their low 4 bits (0xABC to 0xAB) and 4-bit samples gain 4 (0xA to 0xA0).
    // Signed 8-bit samples are offset by 128, so -128, 0 and 127 give 0x00, 0x80 and 0xFF.
    struct Case {
        const char* name;
        Jp2Picture picture;
        uint32_t pixel;
        bool hasAlpha;
    } cases[] = {
        {"grey", MakeJp2(w, h, 2, {at(8, false, 0x5A)}), 0xFF5A5A5A, false},
        {"grey with alpha", MakeJp2(w, h, 2, {at(8, false, 0x5A), alpha}), 0x405A5A5A, true},
        {"rgba", MakeJp2(w, h, 1, {at(8, false, 1), at(8, false, 2), at(8, false, 3), alpha}), 0x40010203, true},
        {"12-bit samples shift right", MakeJp2(w, h, 1, {at(12, false, 0xABC), at(12, false, 0x123), at(12, false, 0xFFF)}),
         0xFFAB12FF, false},
        {"4-bit samples shift left", MakeJp2(w, h, 1, {at(4, false, 0xA), at(4, false, 0x1), at(4, false, 0xF)}),
         0xFFA010F0, false},
        {"signed samples offset", MakeJp2(w, h, 1, {at(8, true, -128), at(8, true, 0), at(8, true, 127)}), 0xFF0080FF,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDecodedImage image;
        ASSERT_TRUE(DecodeBytes(DecodeJpeg2000, WriteJp2(c.picture), &image));
        // A 4 x 2 picture has side 4, so (3, 3) lies in padding rows that repeat row 1.
        EXPECT_EQ(image.side, 4);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
        EXPECT_EQ(PixelAt(image, 1, 1), c.pixel);
        EXPECT_EQ(PixelAt(image, 3, 3), c.pixel);  // repeated padding
    }
}

TEST(DecodeJpeg2000, SubsampledYccAndBareCodestream) {
    const int w = 8, h = 8;
    // Colour space 3 is sYCC. Cb and Cr are sampled at half resolution, so Cr sample 0 covers x 0
    // and 1 with 128 and the other samples hold 178.
    auto y = MakeComponent(w, h, 1, 1, [](int x, int) { return x < 4 ? 100 : 200; });
    auto cb = MakeComponent(w, h, 2, 2, [](int, int) { return 128; });
    auto cr = MakeComponent(w, h, 2, 2, [](int x, int) { return x < 2 ? 128 : 178; });
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg2000, WriteJp2(MakeJp2(w, h, 3, {y, cb, cr})), &image));
    EXPECT_EQ(PixelAt(image, 1, 1), 0xFF646464u);  // neutral chroma: grey
    uint32_t reddish = PixelAt(image, 6, 6);       // Cr + 50 from its half-resolution sample
    // Y 200 with Cr 178: red rises past 255 and clips to 0xFF, green drops to 0xA5, and blue stays
    // at 0xC8 because Cb is neutral.
    EXPECT_EQ(reddish, 0xFFFFA5C8u);

    Jp2Picture bare = MakeJp2(w, h, 2, {MakeComponent(w, h, 1, 1, [](int, int) { return 9; })});
    // codestreamOnly writes a bare codestream with no JP2 boxes, and the decoder must accept that
    // too.
    bare.codestreamOnly = true;
    TDecodedImage grey;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg2000, WriteJp2(bare), &grey));
    EXPECT_EQ(PixelAt(grey, 2, 2), 0xFF090909u);
}

TEST(DecodeJpeg2000, UnknownMagicFails) {
    TDecodedImage image;
    // Both a PNG and a two-byte input are refused, and the failures leave no pixels behind.
    EXPECT_FALSE(DecodeBytes(DecodeJpeg2000, WritePng(MakePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {1})), &image));
    EXPECT_FALSE(DecodeBytes(DecodeJpeg2000, Bytes{0xFF, 0x4F}, &image));
    EXPECT_EQ(image.pixels, nullptr);
}

// A JP2 file of the signature box and one codestream box.
Bytes InJp2Boxes(const Bytes& codestream) {
    // The fixed signature box is 12 bytes, so the codestream box header starts at offset 12.
    Bytes file = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    // The box length counts its own 8-byte header, so a 100-byte codestream gives 108, written
    // big-endian before the type jp2c.
    uint32_t length = static_cast<uint32_t>(codestream.size() + 8);
    Bytes header = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 'j', 'p', '2', 'c'};
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), codestream.begin(), codestream.end());
    return file;
}

// A memory source that remembers how far into its bytes the reads reached.
class WatchedSource : public TMemoryImageSource {
public:
    using TMemoryImageSource::TMemoryImageSource;
    // Tell after each read gives the position that read reached. furthest keeps the largest, a
    // high-water mark of how much of the file the decoder consumed.
    size_t Read(void* buffer, size_t count) override {
        size_t got = TMemoryImageSource::Read(buffer, count);
        furthest = std::max(furthest, Tell());
        return got;
    }
    uint64_t furthest = 0;
};

// Codestreams whose headers cut a picture 28 high into 7 x 5 tiles: 4103 wide (3,522 tiles) and 62471
// wide (53,550 tiles, half a gigabyte of tile set-up in the decoder). Each is refused from its size
// marker, which ends 45 bytes into the codestream, before the decoder reads the file.
TEST(DecodeJpeg2000, AMultitudeOfTilesIsRefusedFromTheSizeMarker) {
    const Bytes tiles3522 = {
        0xff, 0x4f, 0xff, 0x51, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00, 0x10, 0x07, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x8b, 0x01, 0x01, 0xff, 0x52, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x01, 0x04, 0x04, 0x00, 0x01, 0xff, 0x5c, 0x00, 0x07, 0x40, 0x60, 0x68, 0x68, 0x70, 0xff, 0x90, 0x00, 0x0a,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x00, 0x01, 0xff, 0x93, 0xcf, 0xe4, 0x48, 0x1e, 0x06, 0x3a, 0xc4, 0xa2,
        0xa6, 0x82, 0x37, 0x27, 0xfd, 0x89, 0xff, 0xff, 0xff, 0x0f, 0x8f, 0xd5, 0xab, 0x80, 0xff, 0xd9};
    Bytes tiles53550 = tiles3522;
    tiles53550[10] = 0xF4;  // width 0xF407
    struct Case {
        const char* name;
        Bytes file;
        uint64_t sizeMarkerEnd;
    } cases[] = {
        {"3,522 tiles", tiles3522, 45},
        {"53,550 tiles", tiles53550, 45},
        {"53,550 tiles in a JP2 file", InJp2Boxes(tiles53550), 12 + 8 + 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // furthest must stay within the end of the size marker. That is 45 bytes for a bare
        // codestream and 65 when the 12-byte signature box and an 8-byte box header come first.
        WatchedSource source(c.file.data(), c.file.size());
        TDecodedImage image;
        EXPECT_FALSE(DecodeJpeg2000(source, &image));
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_LE(source.furthest, c.sizeMarkerEnd);
    }
}

// The size marker is found behind the JP2 file's boxes also when the codestream box gives its length in
// 64 bits (a 32-bit length of 1, then the length).
TEST(DecodeJpeg2000, CodestreamBoxWithA64BitLengthDecodes) {
    Bytes file = WriteJp2(MakeJp2(3, 2, 2, {MakeComponent(3, 2, 1, 1, [](int x, int y) { return 10 * x + y; })}));
    const uint8_t type[] = {'j', 'p', '2', 'c'};
    // A box starts at its 4-byte length field, 4 bytes before its type; the next line asserts that
    // it lies past the 12-byte signature box.
    size_t box = std::search(file.begin(), file.end(), std::begin(type), std::end(type)) - file.begin() - 4;
    ASSERT_GT(box, 12u);
    // The header grows from 8 to 16 bytes. Taking the box to run to the end of the file, its
    // length is the old remainder plus 8.
    uint64_t length = file.size() - box + 8;
    Bytes header = {0, 0, 0, 1, 'j', 'p', '2', 'c'};
    // The new header is a 32-bit length of 1, the type, then the 64-bit length big-endian.
    for (int shift = 56; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(length >> shift));
    file.erase(file.begin() + box, file.begin() + box + 8);
    file.insert(file.begin() + box, header.begin(), header.end());
    TDecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeJpeg2000, file, &image));
    // The sample 10x + y at (2, 1) is 21, which is 0x15.
    EXPECT_EQ(PixelAt(image, 2, 1), 0xFF151515u);
}

TEST(DecodeByFileName, ReadsThroughTheFileLayer) {
    Bytes png = WritePng(MakePng(3, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6}));
    Bytes jpeg = WriteJpeg(8, 8, 1, std::vector<uint8_t>(64, 0x40));
    Bytes jp2 = WriteJp2(MakeJp2(4, 4, 2, {MakeComponent(4, 4, 1, 1, [](int x, int y) { return x + 4 * y; })}));
    // The decoders that take a file name read these in-memory files through the file layer.
    RegisterMemoryFile("fixtures/a.png", png.data(), png.size());
    RegisterMemoryFile("fixtures/a.jpg", jpeg.data(), jpeg.size());
    RegisterMemoryFile("fixtures/a.jp2", jp2.data(), jp2.size());
    TDecodedImage image;
    ASSERT_TRUE(DecodePng(TString("fixtures/a.png"), &image));
    // Row 1 of the 3 x 2 grey picture holds 4, 5, 6, so (2, 1) is 6.
    EXPECT_EQ(PixelAt(image, 2, 1), 0xFF060606u);
    ASSERT_TRUE(DecodeJpeg(TString("fixtures/a.jpg"), &image));
    EXPECT_EQ(image.width, 8);
    ASSERT_TRUE(DecodeJpeg2000(TString("fixtures/a.jp2"), &image));
    // x + 4y at (3, 3) is 15, which is 0x0F.
    EXPECT_EQ(PixelAt(image, 3, 3), 0xFF0F0F0Fu);
    // A name with no registered file fails to decode.
    EXPECT_FALSE(DecodePng(TString("fixtures/missing.png"), &image));
    for (const char* name : {"fixtures/a.png", "fixtures/a.jpg", "fixtures/a.jp2"}) RegisterMemoryFile(name, nullptr, 0);
}
