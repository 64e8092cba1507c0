// Pictures from outside, given to each of the three decoders: a decode either fails with no buffer or
// gives a side x side buffer that keeps the layout's promises: PNG and JPEG pictures without alpha are
// opaque and padded with zero; JPEG-2000 padding repeats the edges (a picture whose components cannot
// be read is left black). Checking the pixels up to the buffer's last also lets the address sanitizer
// catch a buffer shorter than it claims.
// A PNG also goes the other ways it is read: to its size only, as palette indices, and as a texture whose
// decoding is put off until after the first frame, which must end as the texture decoded at once does. The
// same bytes are read as a RIFF palette too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/asset.h"
#include "engine/core/files/file.h"
#include "engine/graphics/deferred_decoding.h"
#include "engine/graphics/image_decode.h"
#include "engine/graphics/texture.h"
#include "tests/engine/graphics/texture_test_display.h"

namespace {

using Decoder = bool (*)(TImageSource&, TDecodedImage*);

struct Rules {
    Decoder decode;
    bool zeroPaddedAndOpaque;  // PNG and JPEG; JPEG-2000 pads with its edges
};

uint32_t At(const TDecodedImage& image, int x, int y) { return image.pixels[static_cast<size_t>(y) * image.side + x]; }

void CheckOpaque(const TDecodedImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (At(image, x, y) >> 24 != 0xFF) std::abort();
}

// The padding rows below the picture are all alike, and so are the padding columns to its right: the
// first and the last of each stand for the rest, so a thin strip padded to a large square is checked in a
// moment. The last pixel checked is the buffer's last.
void CheckPadding(const TDecodedImage& image, bool zeroPadded) {
    auto check = [&](int x, int y) {
        uint32_t expected = zeroPadded ? 0 : At(image, std::min(x, image.width - 1), std::min(y, image.height - 1));
        if (At(image, x, y) != expected) std::abort();
    };
    int last = image.side - 1;
    for (int y = 0; y < image.height && image.width <= last; ++y) {
        check(image.width, y);
        check(last, y);
    }
    for (int y : {image.height, last})
        for (int x = 0; x <= last && image.height <= last; ++x) check(x, y);
}

bool Check(const Rules& rules, const uint8_t* data, size_t size, TDecodedImage* image) {
    TMemoryImageSource source(data, size);
    if (!rules.decode(source, image)) {
        if (image->pixels) std::abort();
        return false;
    }
    if (!image->pixels || image->width < 1 || image->height < 1 ||
        image->side != ImageSide(image->width, image->height))
        std::abort();
    if (rules.zeroPaddedAndOpaque && !image->hasAlpha) CheckOpaque(*image);
    CheckPadding(*image, rules.zeroPaddedAndOpaque);
    return true;
}

// The size read from the header alone is the decoded picture's, with no pixels.
void CheckHeader(const uint8_t* data, size_t size, const TDecodedImage* decoded) {
    TMemoryImageSource source(data, size);
    TDecodedImage header;
    bool read = ReadPngHeader(source, &header);
    if (header.pixels) std::abort();
    if (!decoded) return;
    if (!read || header.width != decoded->width || header.height != decoded->height ||
        header.side != decoded->side || header.hasAlpha != decoded->hasAlpha)
        std::abort();
}

// Whether the bytes hold a chunk of that type (or its name by chance).
bool Holds(const uint8_t* data, size_t size, const char* type) {
    return std::search(data, data + size, type, type + 4) != data + size;
}

// Read as indices, every pixel names an entry of the file's palette, whose colour the full-colour decoding
// shows there unless a gamma, sRGB or ICC chunk corrects its colours; a picture that reads as indices reads in
// full colour too.
void CheckIndexed(const uint8_t* data, size_t size, const TDecodedImage* decoded) {
    TMemoryImageSource source(data, size);
    TIndexedImage indexed;
    std::string error;
    if (!DecodePngIndexed(source, nullptr, &indexed, &error)) {
        if (indexed.indices || error.empty()) std::abort();
        return;
    }
    if (!indexed.indices || !decoded || indexed.width != decoded->width || indexed.height != decoded->height)
        std::abort();
    bool gamma = Holds(data, size, "gAMA") || Holds(data, size, "sRGB") || Holds(data, size, "iCCP");
    for (int y = 0; y < indexed.height; ++y)
        for (int x = 0; x < indexed.width; ++x) {
            uint32_t colour = indexed.palette[indexed.indices[static_cast<size_t>(y) * indexed.width + x]];
            if (!gamma && colour != At(*decoded, x, y)) std::abort();
        }
}

void CheckRiffPalette(const uint8_t* data, size_t size) {
    TMemoryImageSource source(data, size);
    TRiffPalette palette;
    std::string error;
    if (!ReadRiffPalette(source, &palette, &error)) {
        if (error.empty()) std::abort();
        return;
    }
    if (palette.count < 0 || palette.count > 256) std::abort();
    for (int i = 0; i < palette.count; ++i)
        if (palette.colours[i] > 0xFFFFFFu) std::abort();
}

// The picture's surface, as a copy; empty without one.
std::vector<uint32_t> SurfacePixels(TTexture& texture) {
    TTextureData& data = texture.GetTextureData();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!data.Lock(&pixels, &pitch)) return {};
    std::vector<uint32_t> copy;
    for (uint32_t y = 0; y < data.height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        copy.insert(copy.end(), row, row + data.width);
    }
    data.Unlock();
    return copy;
}

// A texture whose decoding was put off, decoded in turn once the first frame is drawn, ends as the same picture
// decoded at once; one whose full decoding fails is still made, blank, from its header when that reads.
void CheckPutOffTexture(const uint8_t* data, size_t size) {
    static TAssetManager manager;
    static TestTextureDisplay display;
    SetAssetManager(&manager);
    RegisterMemoryFile("fuzz/now.png", data, size);
    RegisterMemoryFile("fuzz/later.png", data, size);
    DeferPictureDecoding(false);
    std::shared_ptr<TTexture> now = TTexture::Get("fuzz/now.png");
    DeferPictureDecoding(true);
    std::shared_ptr<TTexture> later = TTexture::Get("fuzz/later.png");
    DeferPictureDecoding(false);
    while (DecodeDeferredPicture()) {
    }
    if (now) {
        if (!later || later->GetWidth() != now->GetWidth() || later->GetHeight() != now->GetHeight() ||
            later->HasAlpha() != now->HasAlpha() || SurfacePixels(*later) != SurfacePixels(*now))
            std::abort();
    }
    now.reset();
    later.reset();
    RegisterMemoryFile("fuzz/now.png", nullptr, 0);
    RegisterMemoryFile("fuzz/later.png", nullptr, 0);
    SetAssetManager(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDecodedImage png;
    bool pngDecoded = Check(Rules{DecodePng, true}, data, size, &png);
    for (const Rules& rules : {Rules{DecodeJpeg, true}, Rules{DecodeJpeg2000, false}}) {
        TDecodedImage image;
        Check(rules, data, size, &image);
    }
    CheckHeader(data, size, pngDecoded ? &png : nullptr);
    CheckIndexed(data, size, pngDecoded ? &png : nullptr);
    CheckRiffPalette(data, size);
    CheckPutOffTexture(data, size);
    return 0;
}
