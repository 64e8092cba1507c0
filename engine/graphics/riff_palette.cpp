// RIFF palette files: the chunks after the "PAL " form are walked to the "data" chunk, which holds a logical
// palette (version, count, entries of red, green, blue and flags). Every size read from the file is checked
// against the bytes that are there.
#include <algorithm>
#include <cstring>

#include "engine/graphics/image_decode.h"

namespace {

constexpr int kMaxColours = 256;

uint32_t Little32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool ReadAt(TImageSource& source, uint64_t position, void* buffer, size_t count) {
    return source.SeekTo(position) && source.Read(buffer, count) == count;
}

bool Fail(std::string* error, std::string reason) {
    if (error) *error = "palette: " + reason;
    return false;
}

// The entries of a data chunk of size bytes at position.
bool ReadColours(TImageSource& source, uint64_t position, uint32_t size, TRiffPalette* palette, std::string* error) {
    uint8_t head[4];
    if (size < sizeof head || !ReadAt(source, position, head, sizeof head)) return Fail(error, "its data chunk is cut short");
    int count = head[2] | head[3] << 8;
    if (count > kMaxColours) return Fail(error, std::to_string(count) + " colours where at most 256 fit");
    uint8_t entries[4 * kMaxColours];
    if (sizeof head + 4u * count > size || !ReadAt(source, position + sizeof head, entries, 4u * count))
        return Fail(error, "its data chunk holds fewer than its " + std::to_string(count) + " colours");
    palette->count = count;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = entries + 4 * i;
        palette->colours[i] = static_cast<uint32_t>(entry[0]) << 16 | entry[1] << 8 | entry[2];
    }
    return true;
}

}  // namespace

bool ReadRiffPalette(TImageSource& source, TRiffPalette* palette, std::string* error) {
    uint8_t header[12];
    if (!ReadAt(source, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "PAL ", 4) != 0)
        return Fail(error, "not a RIFF palette");
    // The form ends where it says or where the file does, whichever comes first.
    const uint64_t end = std::min<uint64_t>(source.Size(), 8 + uint64_t{Little32(header + 4)});
    for (uint64_t position = sizeof header; position + 8 <= end;) {
        uint8_t chunk[8];
        if (!ReadAt(source, position, chunk, sizeof chunk)) break;
        uint32_t size = Little32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (position + 8 + size > end) return Fail(error, "its data chunk runs past the end of the file");
            return ReadColours(source, position + 8, size, palette, error);
        }
        position += 8 + uint64_t{size} + (size & 1);  // chunks start on even offsets
    }
    return Fail(error, "no data chunk");
}
