// Image decoders: PNG (libpng), JPEG (libjpeg) and JPEG-2000 (OpenJPEG) into the one layout texture
// surfaces take: a square buffer of side x side 32-bit pixels 0xAARRGGBB (bytes blue, green, red,
// alpha), rows top-down, the image at the top-left; side is the smallest power of two not below
// the larger of width and height. Padding: PNG and JPEG zero, JPEG-2000 repeats the edge pixels.
// A palette PNG can also be read as it is stored, as indices into its palette.
// The decoders read through the file layer, so packed and loose files decode alike; a damaged
// file makes them answer false with no buffer, never crash. Only the indexed reading over a file
// name logs (no loader above it says what failed).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/tstring.h"
#include "platform/video/pixel_memory.h"

class TFile;

struct TDecodedImage {
    platform::video::PixelWords pixels;  // side * side words
    int width = 0;
    int height = 0;
    int side = 0;
    bool hasAlpha = false;  // PNG and JPEG-2000 only; a JPEG never has alpha
};

// A palette picture as it is stored: one 8-bit index a pixel (width x height, rows top-down, whatever the file's
// bit depth) into 256 colours 0xAARRGGBB. The palette holds the file's colours with the transparency chunk's
// alpha; entries past that chunk are opaque, entries past the file's palette opaque black.
struct TIndexedImage {
    std::unique_ptr<uint8_t[]> indices;
    std::array<uint32_t, 256> palette{};
    int width = 0;
    int height = 0;
};

// Larger images are refused: a damaged header must not ask for gigabytes.
constexpr int kMaxImageSide = 8192;

// The smallest power of two not below the larger of width and height (1 for 1 x 1).
int ImageSide(int width, int height);

// Where a decoder's bytes come from: an open file, or a block of memory.
class TImageSource {
public:
    virtual ~TImageSource() = default;
    // Copies up to count bytes; answers how many arrived (0 at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual bool SeekTo(uint64_t position) = 0;
    virtual uint64_t Tell() = 0;
    virtual uint64_t Size() = 0;
};

class TMemoryImageSource : public TImageSource {
public:
    TMemoryImageSource(const void* bytes, size_t size)
        : bytes_(static_cast<const uint8_t*>(bytes)), size_(size) {}
    size_t Read(void* buffer, size_t count) override;
    bool SeekTo(uint64_t position) override;
    uint64_t Tell() override { return position_; }
    uint64_t Size() override { return size_; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

class TFileImageSource : public TImageSource {
public:
    explicit TFileImageSource(TFile& file) : file_(file) {}
    size_t Read(void* buffer, size_t count) override;
    bool SeekTo(uint64_t position) override;
    uint64_t Tell() override;
    uint64_t Size() override;

private:
    TFile& file_;
};

// Decoders over a virtual file name: false when the file cannot be opened or decoded.
bool DecodePng(const TString& fileName, TDecodedImage* image);
bool DecodeJpeg(const TString& fileName, TDecodedImage* image);
bool DecodeJpeg2000(const TString& fileName, TDecodedImage* image);

// A PNG's size and alpha from its header, its pixels left empty: false as DecodePng for a header it would refuse.
bool ReadPngHeader(const TString& fileName, TDecodedImage* image);

// A palette PNG as indices; a RIFF palette file, when named, replaces the colours of the entries it holds (their
// alpha stays). False, with a log line naming the file and the reason, for any other picture, a pixel whose index
// lies past the file's palette, or a damaged picture or palette file.
bool DecodePngIndexed(const TString& fileName, const TString& paletteFileName, TIndexedImage* image);

// The same over any byte source.
bool DecodePng(TImageSource& source, TDecodedImage* image);
bool ReadPngHeader(TImageSource& source, TDecodedImage* image);
bool DecodeJpeg(TImageSource& source, TDecodedImage* image);
bool DecodeJpeg2000(TImageSource& source, TDecodedImage* image);
// riffPalette may be null; a failure leaves its reason in error.
bool DecodePngIndexed(TImageSource& source, TImageSource* riffPalette, TIndexedImage* image, std::string* error);

// A RIFF palette file ("RIFF", "PAL " and a "data" chunk of a version word, a count word and count entries of red,
// green, blue and a flags byte): count colours 0x00RRGGBB. False, with the reason in error, for a file that is
// none, that holds more than 256 colours or fewer bytes than its count says.
struct TRiffPalette {
    int count = 0;
    std::array<uint32_t, 256> colours{};
};
bool ReadRiffPalette(TImageSource& source, TRiffPalette* palette, std::string* error);
