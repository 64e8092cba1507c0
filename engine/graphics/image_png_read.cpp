// libpng set up over a byte source, for the PNG readers.
#include "engine/graphics/image_png_read.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

void ReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (read->source->Read(data, length) != length) png_error(png, "Read Error");
}

// libpng passes over an ancillary chunk whose check sum is wrong with the warning "NAME: CRC error" and no other
// sign; a chunk handed to the reader's own callback arrives all the same, so its name is kept for the reader.
void NoteDamagedChunk(png_structp png, png_const_charp message) {
    static constexpr char kDamaged[] = ": CRC error";
    if (std::strlen(message) != 4 + sizeof kDamaged - 1 || std::strcmp(message + 4, kDamaged) != 0) return;
    PngRead* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::memcpy(read->damagedChunk, message, 4);
}

void PngErrorExit(png_structp png, png_const_charp message) {
    PngRead* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->error, sizeof read->error, "%s", message);
    png_longjmp(png, 1);
}

}  // namespace

bool StartPngRead(PngRead* read, TImageSource& source) {
    read->source = &source;
    read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, read, PngErrorExit, NoteDamagedChunk);
    if (read->png) read->info = png_create_info_struct(read->png);
    if (!read->info) return false;
    png_set_read_fn(read->png, read, ReadCallback);
    png_set_user_limits(read->png, kMaxImageSide, kMaxImageSide);
    // libpng reads an ancillary chunk whole before it looks at it: one that says it holds gigabytes (in a file of
    // a few hundred bytes) would have its buffer made and cleared first. Those the readers never use are passed
    // over as they are read, and the others are bounded.
    static const png_byte kUnused[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0pCAL\0sCAL\0eXIf\0hIST";
    png_set_keep_unknown_chunks(read->png, PNG_HANDLE_CHUNK_NEVER, kUnused, sizeof kUnused / 5);
    png_set_chunk_malloc_max(read->png, kMaxChunkBytes);
    // Each chunk's CRC still finds a damaged file; the compressed stream's own checksum on top of it cost a sixth
    // of a picture's decoding.
    png_set_option(read->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    return true;
}

void EndPngRead(PngRead* read) {
    png_destroy_read_struct(read->png ? &read->png : nullptr, read->info ? &read->info : nullptr, nullptr);
}
