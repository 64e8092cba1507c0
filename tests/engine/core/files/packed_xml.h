// XML text packed as the reader's "ZXML" block: the tag, the compressed and the plain size (each a
// little-endian 32-bit word), then the zlib stream. The deltas give a block that states wrong sizes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

inline std::string Zxml(const std::string& text, int32_t statedCompressedDelta = 0, int32_t statedSizeDelta = 0) {
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
    packed.resize(size);
    uint32_t c = static_cast<uint32_t>(size + statedCompressedDelta);
    uint32_t u = static_cast<uint32_t>(text.size() + statedSizeDelta);
    std::string out = "ZXML";
    out.append(reinterpret_cast<const char*>(&c), 4);
    out.append(reinterpret_cast<const char*>(&u), 4);
    return out + packed;
}
