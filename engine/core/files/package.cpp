// Mounting ".qvp" asset packages: each package is mapped read-only once and its entries are
// read straight out of the view.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/files/file_internal.h"
#include "engine/core/base/log.h"
#include "engine/core/files/package_format.h"

namespace filelayer {

namespace {

int PackageIndexOf(const TString& path) {
    // A linear search compares full disk paths, so the same file reached by two different texts
    // counts as two packages.
    const auto& packages = Packages();
    for (size_t i = 0; i < packages.size(); ++i)
        if (packages[i].path == path) return static_cast<int>(i);
    return -1;
}

// Enters the package's entries into the name map, logging damage once.
void MountIndex(const TPackageIndex& index, const TString& path, int packageIndex) {
    for (const TPackageEntry& entry : index.entries) {
        TString key = entry.name;
        key.MakeLower();
        // The number in the location is the package's place in Packages(), which
        // TFlatFileMap::Open looks up again. The last entry of a repeated name wins.
        NameMap()[key] = TString::Format("@%d:%ld,%ld", packageIndex, static_cast<long>(entry.offset),
                                         static_cast<long>(entry.size));
    }
    if (index.status == TPackageIndex::kTruncated)
        LogPrintf("Flat file %s: record table is truncated; %d entries mounted", path.CStr(),
                  static_cast<int>(index.entries.size()));
    if (index.refused > 0) LogPrintf("Flat file %s: entries outside the file refused: %d", path.CStr(), index.refused);
}

// The record table of a package file, read a record at a time: a package that cannot be mapped, or is
// larger than the memory left, still mounts its names.
TPackageIndex ReadDiskIndex(const TString& diskPath) {
    TDiskFileData file;
    std::error_code error;
    uint64_t size = std::filesystem::file_size(std::filesystem::path(diskPath.CStr()), error);
    // A size that cannot be read, or a file that cannot be opened, gives a default TPackageIndex.
    if (error || !file.Open(diskPath, kFileReadBinary)) return TPackageIndex();
    auto read = [&file](unsigned char* out, size_t count) {
        // A negative read count becomes 0, which the index reader sees as having no more data.
        return static_cast<size_t>(std::max(file.Read(out, static_cast<int32_t>(count)), 0));
    };
    return ReadPackageIndex(read, size);
}

// Parses "<digits><stop>" at text; advances text past the stop byte.
bool ParseNumber(const char*& text, char stop, long long& value) {
    char* end = nullptr;
    // A leading digit is required, so negative numbers and signs are rejected.
    if (*text < '0' || *text > '9') return false;
    value = strtoll(text, &end, 10);
    if (*end != stop) return false;
    // With stop '\0', text is left on the terminator, not moved past it.
    text = stop ? end + 1 : end;
    return true;
}

}  // namespace

std::vector<TFileMapHandler>& Packages() {
    static std::vector<TFileMapHandler> packages;
    return packages;
}

TFileMapData::~TFileMapData() {
    if (base_) munmap(const_cast<unsigned char*>(base_), size_);
    if (fd_ >= 0) close(fd_);
}

bool TFileMapData::Open(const TString& diskPath) {
    fd_ = open(diskPath.CStr(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat info;
    // On these failures fd_ stays open, and the destructor closes it. An empty file is never
    // mapped.
    if (fstat(fd_, &info) != 0 || info.st_size <= 0) return false;
    void* view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (view == MAP_FAILED) return false;
    base_ = static_cast<const unsigned char*>(view);
    size_ = static_cast<size_t>(info.st_size);
    return true;
}

void AddFlatFile(const TString& path) {
    // The path is made absolute so that PackageIndexOf compares the same text on every mount.
    TString diskPath = GetFullPath(DiskPathOf(path));
    if (diskPath.IsEmpty()) return;
    TPackageIndex packageIndex = ReadDiskIndex(diskPath);
    if (packageIndex.status == TPackageIndex::kNotPackage) return;

    // Remounting a known package keeps its index, so locations already in the name map stay valid.
    int existing = PackageIndexOf(diskPath);
    int index = existing >= 0 ? existing : static_cast<int>(Packages().size());
    // Names are mounted before the mapping is attempted; if mapping fails, they stay mounted and
    // fail only when opened.
    MountIndex(packageIndex, diskPath, index);
    auto mapping = std::make_shared<TFileMapData>();
    if (!mapping->Open(diskPath)) {
        LogPrintf("Failed to open flat file %s", diskPath.CStr());
        mapping.reset();
    }
    // Replacing a mapping leaves entries already open on the old view, which they keep alive
    // through their own shared pointer.
    if (existing >= 0)
        Packages()[static_cast<size_t>(existing)].mapping = mapping;
    else
        Packages().push_back({diskPath, mapping});
}

void MountPackages(const TString& folder) {
    std::vector<TString> names;
    std::error_code error;
    std::filesystem::path realFolder = std::filesystem::weakly_canonical(std::filesystem::path(folder.CStr()), error);
    std::filesystem::directory_iterator it(std::filesystem::path(folder.CStr()), error), end;
    for (; !error && it != end; it.increment(error)) {
        TString name(it->path().filename().c_str());
        // ".qvp" may appear anywhere in the name. Links pointing out of the folder are skipped.
        if (name.Find(TString(".qvp")) >= 0 && !LinksOutOf(*it, realFolder, name)) names.push_back(name);
    }
    // Sorting fixes the mount order, so for a name held by two packages, the package later in byte
    // order wins.
    std::sort(names.begin(), names.end());
    for (const TString& name : names) AddFlatFile(GetFullPath(folder + "/" + name));
}

bool TFlatFileMap::Open(const TString& location, int mode) {
    Close();
    const char* text = location.CStr();
    long long index = 0, offset = 0, size = 0;
    ++text; // '@'
    // The package index must name an existing slot. ParseNumber allows no sign, so the index is
    // never negative.
    if (!ParseNumber(text, ':', index) || index >= static_cast<long long>(Packages().size())) return false;
    const std::shared_ptr<TFileMapData>& mapping = Packages()[static_cast<size_t>(index)].mapping;
    if (!mapping || !mapping->Base()) {
        LogPrintf("error reading %s from flat file", location.CStr());
        return false;
    }
    if (!ParseNumber(text, ',', offset) || !ParseNumber(text, '\0', size) ||
        static_cast<unsigned long long>(offset) + static_cast<unsigned long long>(size) > mapping->Size())
        return false;
    // Copying the shared pointer keeps the view mapped while this entry is open.
    mapping_ = mapping;
    data_ = mapping->Base() + offset;
    size_ = static_cast<uint32_t>(size);
    mode_ = mode;
    position_ = 0;
    eof_ = false;
    return true;
}

void TFlatFileMap::Close() {
    mapping_.reset();
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
    eof_ = true;
}

void TFlatFileMap::Unget() {
    // At position 0 the seek clamps to 0, so Unget stays at the start but still clears eof_.
    Seek(-1, kSeekCurrent);
    eof_ = false;
}

void TFlatFileMap::Seek(int32_t offset, int origin) {
    position_ = ClampSeek(offset, origin, position_, size_);
    // Seeking to the end leaves eof_ as it was; any position before the end clears it.
    if (position_ < size_) eof_ = false;
}

int32_t TFlatFileMap::Read(void* buffer, int32_t count) {
    if (!data_) return 0;
    // eof_ is set before copying when the request reaches past the end. Example: position 8 of
    // size 10 with count 3 sets it; count 2 does not.
    if (static_cast<int64_t>(position_) + count > size_) eof_ = true;
    uint32_t consumed = 0;
    int32_t stored = CopyBytes(data_ + position_, size_ - position_, buffer, count, IsTextMode(mode_), consumed);
    // The position moves by the source bytes used, which in text mode can exceed the bytes stored.
    position_ += consumed;
    return stored;
}

}  // namespace filelayer
