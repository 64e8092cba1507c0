/*
 * Reads and writes a package's record table, which holds a magic, a little-endian entry count and
 * one record per entry (a length-prefixed name, an offset and a size). ReadPackageIndex pulls
 * records through a caller-supplied reader and keeps only the entries whose bytes fit the stated
 * file size. ParsePackageIndex turns a memory buffer into such a reader. BuildPackage writes the
 * same table followed by the data of each source.
 */
#include "engine/core/files/package_format.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/byte_order.h"

namespace {

// The magic plus the int32 entry count, before the first record.
constexpr size_t kHeaderSize = 8;

void WriteLe32(std::vector<unsigned char>& out, uint32_t value) {
    // Low byte first: 0x01020304 is pushed as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

TPackageIndex ReadPackageIndex(const TPackageReader& read, uint64_t fileSize) {
    TPackageIndex index;
    // This is large enough for the longest record: one length byte, 255 name bytes and the two
    // 4-byte fields.
    unsigned char record[1 + 255 + 8];
    if (read(record, 4) < 4 || memcmp(record, "QVPK", 4) != 0) return index;
    // From here on, any short read returns with kTruncated and whatever entries were gathered so
    // far.
    index.status = TPackageIndex::kTruncated;
    if (read(record, 4) < 4) return index;
    int32_t count = static_cast<int32_t>(ReadLe32(record));
    for (int32_t i = 0; i < count; ++i) {
        if (read(record, 1) < 1) return index;
        size_t length = record[0];
        if (read(record + 1, length + 8) < length + 8) return index;
        TPackageEntry entry;
        entry.name = TString(reinterpret_cast<const char*>(record + 1), static_cast<unsigned>(length));
        int32_t offset = static_cast<int32_t>(ReadLe32(record + 1 + length));
        int32_t bytes = static_cast<int32_t>(ReadLe32(record + 5 + length));
        // The sum is taken in 64 bits so it cannot wrap. Offset 100 with size 50 in a 120-byte
        // file is refused and counted, and reading goes on with the next record.
        if (offset < 0 || bytes < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(bytes) > fileSize) {
            ++index.refused;
            continue;
        }
        entry.offset = static_cast<uint32_t>(offset);
        entry.size = static_cast<uint32_t>(bytes);
        index.entries.push_back(entry);
    }
    // A negative count reads no records but still marks the index kTruncated.
    index.status = count < 0 ? TPackageIndex::kTruncated : TPackageIndex::kComplete;
    return index;
}

TPackageIndex ParsePackageIndex(const unsigned char* data, size_t size) {
    if (!data) size = 0;
    size_t at = 0;
    auto read = [&](unsigned char* out, size_t count) {
        // Clamps to the bytes left, so a read near the end answers short instead of going past
        // size.
        count = std::min(count, size - at);
        if (count > 0) memcpy(out, data + at, count);
        at += count;
        return count;
    };
    return ReadPackageIndex(read, size);
}

bool BuildPackage(const std::vector<TPackageSource>& sources, std::vector<unsigned char>& out) {
    // Offsets count from the file start past the whole table, so the table size comes first. Names
    // "a" and "bc" give 8 + 10 + 11 = 29, so the first data starts at 29.
    uint64_t tableSize = kHeaderSize;
    for (const TPackageSource& source : sources) {
        if (source.name.Length() > 255) return false;
        tableSize += 1 + source.name.Length() + 8;
    }
    out.assign({'Q', 'V', 'P', 'K'});
    WriteLe32(out, static_cast<uint32_t>(sources.size()));
    uint64_t offset = tableSize;
    for (const TPackageSource& source : sources) {
        // Offsets and sizes are stored as int32 and the reader refuses negative ones, so no entry
        // may end beyond INT32_MAX.
        if (offset + source.data.size() > INT32_MAX) return false;
        out.push_back(static_cast<unsigned char>(source.name.Length()));
        out.insert(out.end(), source.name.CStr(), source.name.CStr() + source.name.Length());
        WriteLe32(out, static_cast<uint32_t>(offset));
        WriteLe32(out, static_cast<uint32_t>(source.data.size()));
        offset += source.data.size();
    }
    for (const TPackageSource& source : sources) out.insert(out.end(), source.data.begin(), source.data.end());
    return true;
}
