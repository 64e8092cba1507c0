#include "engine/graphics/image_jp2_size.h"

namespace {

// Grey, grey + alpha, colour, colour + alpha: anything beyond is not a picture for a texture.
constexpr uint32_t kMaxComponents = 4;
// A picture cut into more tiles than this takes seconds to decode, for nothing a game draws.
constexpr uint64_t kMaxTiles = 1024;
constexpr uint32_t kCodestreamBox = 0x6A703263;  // "jp2c"
constexpr uint16_t kStartOfCodestream = 0xFF4F, kSizeMarker = 0xFF51;
// The start-of-codestream marker, then the size marker's own marker, length and capabilities, eight
// 32-bit numbers (picture and tile grid) and the component count.
constexpr size_t kSizeHeadLength = 2 + 2 + 2 + 2 + 8 * 4 + 2;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

bool ReadAt(TImageSource& source, uint64_t position, uint8_t* bytes, size_t count) {
    return source.SeekTo(position) && source.Read(bytes, count) == count;
}

// Where the codestream of a JP2 file starts: behind the header of its first top-level "jp2c" box.
bool FindCodestream(TImageSource& source, uint64_t* start) {
    uint64_t size = source.Size();
    for (uint64_t at = 0; size - at >= 8;) {
        uint8_t header[16];
        if (!ReadAt(source, at, header, 8)) return false;
        uint64_t length = Be32(header), headerLength = 8;
        if (length == 1) {  // a 64-bit length follows
            if (!ReadAt(source, at + 8, header + 8, 8)) return false;
            length = uint64_t{Be32(header + 8)} << 32 | Be32(header + 12);
            headerLength = 16;
        } else if (length == 0) {  // the last box, to the end of the file
            length = size - at;
        }
        if (Be32(header + 4) == kCodestreamBox) {
            *start = at + headerLength;
            return true;
        }
        if (length < headerLength || length > size - at) return false;
        at += length;
    }
    return false;
}

struct SizeMarker {
    uint32_t right, bottom, left, top;  // the picture's area on the reference grid
    uint32_t tileWidth, tileHeight, tileLeft, tileTop;
    uint16_t components;
};

bool ReadSizeMarker(TImageSource& source, uint64_t start, SizeMarker* size) {
    uint8_t bytes[kSizeHeadLength];
    if (!ReadAt(source, start, bytes, sizeof bytes) || Be16(bytes) != kStartOfCodestream ||
        Be16(bytes + 2) != kSizeMarker)
        return false;
    uint32_t numbers[8];
    for (int i = 0; i < 8; ++i) numbers[i] = Be32(bytes + 8 + 4 * i);
    *size = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6], numbers[7],
             Be16(bytes + 40)};
    return true;
}

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

bool Decodable(const SizeMarker& s) {
    if (s.right <= s.left || s.bottom <= s.top || s.right - s.left > static_cast<uint32_t>(kMaxImageSide) ||
        s.bottom - s.top > static_cast<uint32_t>(kMaxImageSide))
        return false;
    if (s.components < 1 || s.components > kMaxComponents) return false;
    // The tile grid starts at or before the picture (the decoder refuses anything else).
    if (s.tileWidth == 0 || s.tileHeight == 0 || s.tileLeft > s.left || s.tileTop > s.top) return false;
    return CeilDiv(s.right - s.tileLeft, s.tileWidth) * CeilDiv(s.bottom - s.tileTop, s.tileHeight) <= kMaxTiles;
}

}  // namespace

bool Jp2SizeIsDecodable(TImageSource& source, bool boxed) {
    uint64_t start = 0;
    SizeMarker size;
    bool decodable = (!boxed || FindCodestream(source, &start)) && ReadSizeMarker(source, start, &size) &&
                     Decodable(size);
    return source.SeekTo(0) && decodable;
}
