// What both ways of reading a PNG share: libpng over a byte source. libpng reports errors by a long jump back to
// the reader's setjmp on png_jmpbuf(png), with the message kept here; so no object with a destructor may live in
// the frames the jump skips.
#pragma once

#include <png.h>

#include "engine/graphics/image_decode.h"

struct PngRead {
    TImageSource* source = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[128] = {};  // the message of the error that ended the read
    char damagedChunk[5] = {};  // the last chunk libpng passed over for a wrong check sum
};

// libpng's structures over source, reading through it with the size limits; false when they cannot be made.
bool StartPngRead(PngRead* read, TImageSource& source);
void EndPngRead(PngRead* read);
