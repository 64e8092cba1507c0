// Palette PNGs read as they are stored: one byte a pixel holding its index, and the palette apart. Everything
// ReadIndexed must free after a long jump from libpng lives in an IndexedJob owned by the caller.
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/graphics/image_png_read.h"

namespace {

struct IndexedJob {
    PngRead read;
    std::unique_ptr<uint8_t[]> indices;
    png_bytep* rows = nullptr;
    int width = 0;
    int height = 0;
    int colours = 0;  // the file's palette entries
    std::array<uint32_t, 256> palette{};
    std::array<uint8_t, 256> alpha{};  // the transparency chunk's entries
    int alphaCount = 0;
};

// The transparency chunk, read here rather than by libpng, which passes over one longer than the palette with a
// warning: the picture would lose its transparency unnoticed. Its entries must not outnumber the palette's. One
// whose check sum is wrong is passed over, and so are one without entries and one after a chunk that gave entries,
// as the full-colour reader passes over them: a picture reads the same either way.
int ReadTransparency(png_structp png, png_unknown_chunkp chunk) {
    if (std::memcmp(chunk->name, "tRNS", 4) != 0) return 0;
    auto* job = static_cast<IndexedJob*>(png_get_user_chunk_ptr(png));
    if (std::memcmp(job->read.damagedChunk, "tRNS", 4) == 0) {
        job->read.damagedChunk[0] = '\0';
        return 1;
    }
    if (job->alphaCount > 0 || chunk->size == 0) return 1;
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (!png_get_PLTE(png, job->read.info, &colours, &colourCount)) png_error(png, "transparency before the palette");
    if (chunk->size > static_cast<size_t>(colourCount)) {
        char message[96];
        std::snprintf(message, sizeof message, "transparency for %zu colours of a palette of %d", chunk->size,
                      colourCount);
        png_error(png, message);
    }
    job->alphaCount = static_cast<int>(chunk->size);
    std::memcpy(job->alpha.data(), chunk->data, chunk->size);
    return 1;
}

void ReadTransparencyHere(IndexedJob* job) {
    static const png_byte kTransparency[] = "tRNS";
    png_set_keep_unknown_chunks(job->read.png, PNG_HANDLE_CHUNK_NEVER, kTransparency, 1);
    png_set_read_user_chunk_fn(job->read.png, job, ReadTransparency);
}

// The file's colours, opaque, with the transparency chunk's alpha over its first entries.
void ReadPalette(IndexedJob* job) {
    png_colorp colours = nullptr;
    if (!png_get_PLTE(job->read.png, job->read.info, &colours, &job->colours))
        png_error(job->read.png, "no palette");
    job->palette.fill(0xFF000000u);
    for (int i = 0; i < job->colours; ++i)
        job->palette[i] = 0xFF000000u | colours[i].red << 16 | colours[i].green << 8 | colours[i].blue;
    for (int i = 0; i < job->alphaCount; ++i)
        job->palette[i] = (job->palette[i] & 0x00FFFFFFu) | uint32_t{job->alpha[i]} << 24;
}

void AllocateIndices(IndexedJob* job) {
    job->indices.reset(new (std::nothrow) uint8_t[static_cast<size_t>(job->width) * job->height]);
    job->rows = new (std::nothrow) png_bytep[job->height];
    if (!job->indices || !job->rows) png_error(job->read.png, "Visual PNG: out of memory");
    for (int y = 0; y < job->height; ++y) job->rows[y] = job->indices.get() + static_cast<size_t>(y) * job->width;
}

// An index past the file's palette names no colour the file has: the file is damaged.
void CheckIndices(IndexedJob* job) {
    for (int y = 0; y < job->height; ++y)
        for (int x = 0; x < job->width; ++x) {
            int index = job->rows[y][x];
            if (index < job->colours) continue;
            char message[96];
            std::snprintf(message, sizeof message, "pixel (%d, %d) uses colour %d of a palette of %d", x, y, index,
                          job->colours);
            png_error(job->read.png, message);
        }
}

bool ReadIndexed(IndexedJob* job) {
    png_structp png = job->read.png;
    png_infop info = job->read.info;
    if (setjmp(png_jmpbuf(png))) return false;
    ReadTransparencyHere(job);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) png_error(png, "not a palette picture");
    job->width = static_cast<int>(png_get_image_width(png, info));
    job->height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(job->width)) png_error(png, "unexpected row layout");
    ReadPalette(job);
    AllocateIndices(job);
    png_read_image(png, job->rows);
    CheckIndices(job);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePngIndexed(TImageSource& source, TImageSource* riffPalette, TIndexedImage* image, std::string* error) {
    TRiffPalette replacement;
    if (riffPalette && !ReadRiffPalette(*riffPalette, &replacement, error)) return false;
    IndexedJob job;
    bool ok = StartPngRead(&job.read, source) && ReadIndexed(&job);
    EndPngRead(&job.read);
    delete[] job.rows;
    if (!ok) {
        if (error) *error = job.read.error[0] ? job.read.error : "libpng cannot start";
        return false;
    }
    for (int i = 0; i < replacement.count; ++i)
        job.palette[i] = (job.palette[i] & 0xFF000000u) | replacement.colours[i];
    image->indices = std::move(job.indices);
    image->palette = job.palette;
    image->width = job.width;
    image->height = job.height;
    return true;
}
