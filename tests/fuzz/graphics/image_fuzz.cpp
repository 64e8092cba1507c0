// Pictures from outside, given to each of the three decoders: a decode either fails with no buffer or
// gives a side x side buffer that keeps the layout's promises: PNG and JPEG pictures without alpha are
// opaque and padded with zero; JPEG-2000 padding repeats the edges (a picture whose components cannot
// be read is left black). Checking the pixels up to the buffer's last also lets the address sanitizer
// catch a buffer shorter than it claims.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/image_decode.h"

namespace {

using Decoder = bool (*)(TImageSource&, TDecodedImage*);

struct Rules {
    Decoder decode;
    bool zeroPaddedAndOpaque;  // PNG and JPEG; JPEG-2000 pads with its edges
};

void CheckOpaque(const TDecodedImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<size_t>(y) * image.side + x] >> 24 != 0xFF) std::abort();
}

// The padding rows below the picture are all alike, and so are the padding columns to its right: the
// first and the last of each stand for the rest, so a thin strip padded to a large square is checked in a
// moment. The last pixel checked is the buffer's last.
void CheckPadding(const TDecodedImage& image, bool zeroPadded) {
    auto at = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * image.side + x]; };
    auto check = [&](int x, int y) {
        uint32_t expected = zeroPadded ? 0 : at(std::min(x, image.width - 1), std::min(y, image.height - 1));
        if (at(x, y) != expected) std::abort();
    };
    int last = image.side - 1;
    for (int y = 0; y < image.height && image.width <= last; ++y) {
        check(image.width, y);
        check(last, y);
    }
    for (int y : {image.height, last})
        for (int x = 0; x <= last && image.height <= last; ++x) check(x, y);
}

void Check(const Rules& rules, const uint8_t* data, size_t size) {
    TMemoryImageSource source(data, size);
    TDecodedImage image;
    if (!rules.decode(source, &image)) {
        if (image.pixels) std::abort();
        return;
    }
    if (!image.pixels || image.width < 1 || image.height < 1 || image.side != ImageSide(image.width, image.height))
        std::abort();
    if (rules.zeroPaddedAndOpaque && !image.hasAlpha) CheckOpaque(image);
    CheckPadding(image, rules.zeroPaddedAndOpaque);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const Rules& rules : {Rules{DecodePng, true}, Rules{DecodeJpeg, true}, Rules{DecodeJpeg2000, false}})
        Check(rules, data, size);
    return 0;
}
