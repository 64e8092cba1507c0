// PNG decoding to full colour. Everything ReadPng must free after a long jump from libpng lives in a PngJob owned
// by the caller.
#include <cstring>
#include <new>

#include "engine/graphics/image_png_read.h"

namespace {

struct PngJob {
    PngRead read;
    platform::video::PixelWords pixels;
    png_bytep* rows = nullptr;
    int width = 0;
    int height = 0;
    int side = 0;
    bool hasAlpha = false;
    bool headerOnly = false;  // the size and alpha, no pixels
};

// Transforms to 8-bit BGRA: 16-bit stripped, palette and small grey expanded, transparency as
// alpha, grey to RGB, blue first, 0xFF filler where no alpha, gamma to a 2.2 screen.
void SetTransforms(PngJob* job) {
    png_structp png = job->read.png;
    png_infop info = job->read.info;
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);

    // A transparency chunk makes an alpha channel whatever the colour type.
    job->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    if (!job->hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);

    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

void AllocateBuffer(PngJob* job) {
    size_t pixelCount = static_cast<size_t>(job->side) * job->side;
    job->pixels = platform::video::AllocatePixelWords(pixelCount);  // zero-filled
    job->rows = new (std::nothrow) png_bytep[job->height];
    if (!job->pixels || !job->rows) png_error(job->read.png, "Visual PNG: out of memory");
    for (int y = 0; y < job->height; ++y)
        job->rows[y] = reinterpret_cast<png_bytep>(job->pixels.get() + size_t(y) * job->side);
}

bool ReadPng(PngJob* job) {
    png_structp png = job->read.png;
    png_infop info = job->read.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    job->width = static_cast<int>(png_get_image_width(png, info));
    job->height = static_cast<int>(png_get_image_height(png, info));
    job->side = ImageSide(job->width, job->height);
    SetTransforms(job);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(job->width) * 4) png_error(png, "unexpected row layout");
    if (job->headerOnly) return true;
    AllocateBuffer(job);
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);
    return true;
}

bool ReadPngFrom(TImageSource& source, TDecodedImage* image, bool headerOnly) {
    PngJob job;
    job.headerOnly = headerOnly;
    bool ok = StartPngRead(&job.read, source) && ReadPng(&job);
    EndPngRead(&job.read);
    delete[] job.rows;
    if (!ok) return false;
    image->pixels = std::move(job.pixels);
    image->width = job.width;
    image->height = job.height;
    image->side = job.side;
    image->hasAlpha = job.hasAlpha;
    return true;
}

}  // namespace

bool DecodePng(TImageSource& source, TDecodedImage* image) { return ReadPngFrom(source, image, false); }

bool ReadPngHeader(TImageSource& source, TDecodedImage* image) { return ReadPngFrom(source, image, true); }
