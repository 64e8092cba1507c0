// Palette pictures read as they are stored: indices, the palette with its transparency, a RIFF palette over its
// colours, and damaged pictures and palettes refused with their reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/graphics/image_decode.h"
#include "tests/engine/graphics/image_fixtures.h"

namespace {

// A RIFF palette file whose "data" chunk says count colours and holds the given entries (red, green, blue, flags),
// after a chunk of another kind with an odd size; count and the chunk's size may lie.
Bytes RiffPalette(int count, const Bytes& entries, uint32_t dataSize = 0) {
    auto add32 = [](Bytes& out, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
    };
    Bytes data = {0x00, 0x03, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    data.insert(data.end(), entries.begin(), entries.end());
    Bytes body = {'P', 'A', 'L', ' ', 'n', 'o', 't', 'e'};
    add32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to an even size
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    add32(body, dataSize ? dataSize : static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    Bytes file = {'R', 'I', 'F', 'F'};
    add32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A 5 x 3 picture of the given depth whose pixel (x, y) holds index (x + 2y) mod 4, over four colours of which
// the first two carry alpha.
PngPicture FourColours(int bitDepth, bool interlaced) {
    std::vector<uint16_t> indices;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) indices.push_back(static_cast<uint16_t>((x + 2 * y) % 4));
    PngPicture picture = MakePng(5, 3, PNG_COLOR_TYPE_PALETTE, bitDepth, indices);
    picture.palette = {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}, {0xA0, 0xB0, 0xC0}};
    picture.paletteAlpha = {0x00, 0x80};
    picture.interlaced = interlaced;
    return picture;
}

bool Decode(const Bytes& png, const Bytes* riff, TIndexedImage* image, std::string* error) {
    TMemoryImageSource source(png.data(), png.size());
    if (!riff) return DecodePngIndexed(source, nullptr, image, error);
    TMemoryImageSource palette(riff->data(), riff->size());
    return DecodePngIndexed(source, &palette, image, error);
}

}  // namespace

// Every depth and interlacing gives one byte a pixel; the palette's entries past the transparency chunk are opaque
// and those past the file's palette opaque black; each pixel's entry is the colour the full-colour decoding gives.
TEST(DecodePngIndexed, IndicesAndTheWholePaletteAgreeWithTheFullColourPicture) {
    for (int bitDepth : {2, 4, 8}) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << bitDepth << "-bit" << (interlaced ? " interlaced" : ""));
            Bytes png = WritePng(FourColours(bitDepth, interlaced));
            TIndexedImage image;
            std::string error;
            ASSERT_TRUE(Decode(png, nullptr, &image, &error)) << error;
            ASSERT_EQ(image.width, 5);
            ASSERT_EQ(image.height, 3);
            EXPECT_EQ(image.palette[0], 0x00102030u);
            EXPECT_EQ(image.palette[1], 0x80405060u);
            EXPECT_EQ(image.palette[3], 0xFFA0B0C0u);
            EXPECT_EQ(image.palette[4], 0xFF000000u);
            EXPECT_EQ(image.palette[255], 0xFF000000u);
            TDecodedImage full;
            TMemoryImageSource source(png.data(), png.size());
            ASSERT_TRUE(DecodePng(source, &full));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    uint8_t index = image.indices[y * 5 + x];
                    EXPECT_EQ(index, (x + 2 * y) % 4) << x << "," << y;
                    EXPECT_EQ(image.palette[index], full.pixels[size_t(y) * full.side + x]) << x << "," << y;
                }
        }
    }
}

// The RIFF palette's entries take the place of the file's colours, their alpha kept; the entries it lacks stay.
TEST(DecodePngIndexed, ARiffPaletteReplacesTheColoursOfItsEntries) {
    Bytes riff = RiffPalette(2, {0xFF, 0x00, 0x00, 0, 0x00, 0xFF, 0x00, 0});
    TIndexedImage image;
    std::string error;
    ASSERT_TRUE(Decode(WritePng(FourColours(8, false)), &riff, &image, &error)) << error;
    EXPECT_EQ(image.palette[0], 0x00FF0000u);
    EXPECT_EQ(image.palette[1], 0x8000FF00u);
    EXPECT_EQ(image.palette[2], 0xFF708090u);
}

// What libpng only warns about (an sRGB chunk with an unknown rendering intent, one out of place) leaves the picture
// to be read as the full-colour reader reads it, its transparency kept.
TEST(DecodePngIndexed, ChunksLibpngOnlyWarnsAboutAreReadPast) {
    Bytes good = WritePng(FourColours(8, false));
    struct Case {
        const char* name;
        Bytes png;
    } cases[] = {
        {"rendering intent 7", WithChunk(good, "sRGB", {7}, "PLTE")},
        {"sRGB after the palette", WithChunk(good, "sRGB", {0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIndexedImage image;
        std::string error;
        ASSERT_TRUE(Decode(c.png, nullptr, &image, &error)) << error;
        EXPECT_EQ(image.palette[1], 0x80405060u);
        EXPECT_EQ(image.indices[3], 3);
        TDecodedImage full;
        TMemoryImageSource source(c.png.data(), c.png.size());
        EXPECT_TRUE(DecodePng(source, &full));
    }
}

// A transparency chunk whose check sum is wrong is passed over by both readers: every pixel opaque, in the colour the
// full-colour reader gives it.
TEST(DecodePngIndexed, ATransparencyChunkWithAWrongCheckSumIsPassedOver) {
    Bytes png = WritePng(FourColours(4, true));
    const char type[] = "tRNS";
    auto at = std::search(png.begin(), png.end(), type, type + 4);
    ASSERT_NE(at, png.end());
    at[4 + 2] ^= 0xFF;  // the check sum's first byte, after the chunk's two entries
    TIndexedImage image;
    std::string error;
    ASSERT_TRUE(Decode(png, nullptr, &image, &error)) << error;
    TDecodedImage full;
    TMemoryImageSource source(png.data(), png.size());
    ASSERT_TRUE(DecodePng(source, &full));
    EXPECT_EQ(image.palette[0], 0xFF102030u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.palette[image.indices[y * 5 + x]], full.pixels[size_t(y) * full.side + x]) << x << "," << y;
}

// Of two transparency chunks both readers take the first: each pixel's entry is the colour the full-colour reader
// gives it, the first chunk's alpha over it. A first chunk without entries gives none, and the second then holds.
TEST(DecodePngIndexed, OfTwoTransparencyChunksTheFirstWithEntriesHolds) {
    struct Case {
        const char* name;
        Bytes first;
        uint32_t entry0, entry1, entry2;
    } cases[] = {
        {"two entries, then three", {0x00, 0x80}, 0x00102030u, 0x80405060u, 0xFF708090u},
        {"none, then three", {}, 0x11102030u, 0x22405060u, 0x33708090u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngPicture picture = FourColours(8, false);
        picture.paletteAlpha = c.first;
        Bytes png = picture.paletteAlpha.empty() ? WithChunk(WritePng(picture), "tRNS", {}) : WritePng(picture);
        const char data[] = "IDAT";
        auto at = std::search(png.begin(), png.end(), data, data + 4) - 4;
        Bytes second = PngChunk("tRNS", {0x11, 0x22, 0x33});
        png.insert(at, second.begin(), second.end());
        TIndexedImage image;
        std::string error;
        ASSERT_TRUE(Decode(png, nullptr, &image, &error)) << error;
        EXPECT_EQ(image.palette[0], c.entry0);
        EXPECT_EQ(image.palette[1], c.entry1);
        EXPECT_EQ(image.palette[2], c.entry2);
        TDecodedImage full;
        TMemoryImageSource source(png.data(), png.size());
        ASSERT_TRUE(DecodePng(source, &full));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(image.palette[image.indices[y * 5 + x]], full.pixels[size_t(y) * full.side + x]) << x << "," << y;
    }
}

// Damage in the picture or in its palette file fails the reading with a reason that says what is wrong.
TEST(DecodePngIndexed, DamagedPicturesAndPalettesAreRefusedWithTheirReason) {
    Bytes good = WritePng(FourColours(8, false));
    Bytes rgb = WritePng(MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
    Bytes twoColours = WithChunk(good, "PLTE", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    Bytes longAlpha = WithChunk(good, "tRNS", {1, 2, 3, 4, 5});
    Bytes cut(good.begin(), good.end() - 20);
    Bytes colours(8, 0x7F);
    struct Case {
        const char* name;
        Bytes png;
        std::optional<Bytes> riff;
        const char* reason;
    } cases[] = {
        {"full colour", rgb, {}, "not a palette picture"},
        {"index past the palette", twoColours, {}, "pixel (2, 0) uses colour 2 of a palette of 2"},
        {"transparency longer than the palette", longAlpha, {}, "transparency for 5 colours of a palette of 4"},
        {"transparency before the palette", WithChunk(good, "tRNS", {1}, "PLTE"), {}, "transparency before the palette"},
        {"cut short", cut, {}, "Read Error"},
        {"no RIFF", good, Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'P', 'A', 'L', ' '}, "palette: not a RIFF palette"},
        {"empty palette file", good, Bytes{}, "palette: not a RIFF palette"},
        {"too many colours", good, RiffPalette(1000, colours), "palette: 1000 colours where at most 256 fit"},
        {"fewer colours than counted", good, RiffPalette(200, colours),
         "palette: its data chunk holds fewer than its 200 colours"},
        {"data chunk past the end", good, RiffPalette(2, colours, 0xFFFFFFF0u),
         "palette: its data chunk runs past the end of the file"},
        {"no data chunk", good, Bytes{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'P', 'A', 'L', ' ', 'x', 'y', 'z',
                                      'w', 0xF0, 0xFF, 0xFF, 0xFF}, "palette: no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIndexedImage image;
        std::string error;
        EXPECT_FALSE(Decode(c.png, c.riff ? &*c.riff : nullptr, &image, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(image.indices, nullptr);
    }
}

// Read by file name, a failure is logged with the file and the reason.
TEST(DecodePngIndexed, FailuresByFileNameAreLogged) {
    auto folder = std::filesystem::temp_directory_path() / ("alembria-indexed-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    LogInit(folder.c_str());
    Bytes good = WritePng(FourColours(4, false));
    Bytes bad = WithChunk(good, "tRNS", {1, 2, 3, 4, 5});
    RegisterMemoryFile("pics/good.png", good.data(), good.size());
    RegisterMemoryFile("pics/bad.png", bad.data(), bad.size());
    TIndexedImage image;
    EXPECT_TRUE(DecodePngIndexed("pics/good.png", TString(), &image));
    EXPECT_FALSE(DecodePngIndexed("pics/bad.png", TString(), &image));
    EXPECT_FALSE(DecodePngIndexed("pics/good.png", "pics/none.pal", &image));
    RegisterMemoryFile("pics/good.png", nullptr, 0);
    RegisterMemoryFile("pics/bad.png", nullptr, 0);
    LogInit(nullptr);
    std::ifstream in(folder / "logfile.txt", std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    std::filesystem::remove_all(folder);
    EXPECT_NE(log.str().find("Failed to decode palette picture pics/bad.png: transparency for 5 colours of a palette "
                             "of 4"),
              std::string::npos);
    EXPECT_NE(log.str().find("Failed to decode palette picture pics/good.png: cannot open the palette pics/none.pal"),
              std::string::npos);
}
