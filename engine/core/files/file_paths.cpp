// Folder roots, the name map, path resolution, mounting and the file layer's start-up.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/core/files/file_internal.h"
#include "platform/files/regular_file.h"

namespace fs = std::filesystem;

namespace {

// The most of an exclusion list that is read; the words past it are not used.
constexpr size_t kExclusionListLimit = 99999;

// Disk folders behind the virtual roots, read through TheRoots. Root entries hold references to
// these strings, so a later Set call changes how paths resolve.
struct Roots {
    TString startup;
    TString assets; // empty: "<startup>/assets"
    TString user;
    TString common;
    TString desktop;
};

Roots& TheRoots() {
    static Roots roots;
    return roots;
}

TString Lower(TString text) {
    text.MakeLower();
    return text;
}

bool StartsWith(const TString& text, const char* prefix) {
    return text.Find(TString(prefix)) == 0;
}

TString After(const TString& text, unsigned count) { return text.Mid(static_cast<int>(count)); }

// A rest that starts with '/' is returned unchanged, and an empty folder yields the rest alone.
// Example: "/data" and "final.txt" give "/data/final.txt".
TString JoinPath(const TString& folder, const TString& rest) {
    if (folder.IsEmpty() || rest.CharAt(0) == '/') return rest;
    if (folder.CharAt(folder.Length() - 1) == '/') return folder + rest;
    return folder + "/" + rest;
}

bool CanRead(const TString& path) { return access(path.CStr(), R_OK) == 0; }
bool CanReadWrite(const TString& path) { return access(path.CStr(), R_OK | W_OK) == 0; }

bool IsRegularFile(const TString& path) {
    std::error_code error;
    return fs::is_regular_file(fs::path(path.CStr()), error);
}

// A virtual root: its prefix and the disk folder behind it (empty: the root is unknown, except for
// "::", whose empty folder is the working folder).
struct Root {
    const char* prefix;
    const TString& folder;
};

// The root path begins with, or null.
const Root* RootOf(const TString& lowerPath) {
    const Roots& roots = TheRoots();
    // Built on the first call, holding references into the Roots singleton, so it always sees the
    // current folders. The prefixes are tested in table order against an already lower-cased path.
    static const Root table[] = {
        {"::", roots.startup}, {"user:", roots.user}, {"common:", roots.common}, {"desktop:", roots.desktop}};
    for (const Root& root : table)
        if (StartsWith(lowerPath, root.prefix)) return &root;
    return nullptr;
}

fs::path FolderOf(const Root& root) {
    // An empty folder means the working folder. "/u/" normalises to a path with an empty filename,
    // and taking its parent gives "/u".
    fs::path folder = fs::path(root.folder.IsEmpty() ? "." : root.folder.CStr()).lexically_normal();
    return folder.has_filename() ? folder : folder.parent_path(); // without a closing '/'
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
    // A path equal to the folder gives ".", which counts as inside. Paths with different roots
    // give an empty result, which counts as outside.
    fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// True when the file or folder at path, followed through every link, lies inside folder. A link
// that points nowhere yet counts as outside: writing would create its target.
bool StaysInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    // weakly_canonical follows links in the existing part of both paths, so the comparison is made
    // between real locations.
    fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error) return false;
    fs::path realPath = fs::weakly_canonical(path, error);
    if (error || !IsWithin(realPath, realFolder)) return false;
    fs::path prefix;
    // The path is walked one prefix at a time up to its first part that does not exist. exists
    // follows links, so if that part is itself a link, it is a dangling one and the path is
    // refused.
    for (const fs::path& segment : path) {
        prefix /= segment;
        if (fs::exists(prefix, error)) continue;
        return !fs::is_symlink(fs::symlink_status(prefix, error));
    }
    return true;
}

// Per-thread, so one thread's resolution never changes what another thread's LastPathRefused
// reports.
thread_local bool lastPathRefused = false;

TString RefusePath(const TString& path) {
    LogPrintf("Path %s leaves its folder: refused", path.CStr());
    lastPathRefused = true;
    // The empty result is what ResolvePath and DiskPathOf return for a refused path.
    return TString();
}

// A name of the asset folder's map that could only lie outside it.
bool LeavesAssetFolder(const TString& path) {
    fs::path normal = fs::path(path.CStr()).lexically_normal();
    // Example: "a/../../x" normalises to "../x", which is refused. "a/../x" becomes "x" and is not
    // refused.
    return normal.is_absolute() || (!normal.empty() && *normal.begin() == "..");
}

// The disk path of a rooted path: the rest joined to the root's folder, normalised and matched
// without regard to case; empty when the root is unknown, and empty (logged) when the rest is
// absolute or the result lies outside the folder, directly or through a link.
TString RootedDiskPath(const Root& root, const TString& path) {
    // "::" alone may have an empty folder, which then means the working folder. Any other root
    // with an empty folder is unknown and gives an empty result without being logged.
    if (root.folder.IsEmpty() && strcmp(root.prefix, "::") != 0) return TString();
    TString rest = After(path, static_cast<unsigned>(strlen(root.prefix)));
    if (rest.CharAt(0) == '/') return RefusePath(path);
    fs::path folder = FolderOf(root);
    fs::path joined = (folder / rest.CStr()).lexically_normal();
    // Checked on the normalised join before any disk access. Example: with user folder "/u",
    // "user:../x" joins to "/x", which is outside "/u" and is refused.
    if (!IsWithin(joined, folder)) return RefusePath(path);
    TString disk = filelayer::MatchDiskPathNoCase(TString(joined.c_str()));
    // The case-matched path is checked a second time, because matching may have gone through links
    // that lead out of the folder.
    return StaysInside(fs::path(disk.CStr()), folder) ? disk : RefusePath(path);
}

// The name without its root and folders ("user:a/B.txt" -> "b.txt").
TString LeafName(const TString& lowerPath) {
    int slash = lowerPath.FindChar('/', TString::kBackwards);
    int colon = lowerPath.FindChar(':', TString::kBackwards);
    int cut = slash > colon ? slash : colon;
    return cut < 0 ? lowerPath : lowerPath.Mid(cut + 1);
}

void ReadExclusionList() {
    std::set<TString>& excluded = filelayer::Exclusions();
    excluded.clear();
    // The "firstpeek" switch picks which list file is read from the start-up folder.
    const char* name = IsEnabled("firstpeek") ? "firstpeek.txt" : "final.txt";
    TString path = JoinPath(TheRoots().startup, TString(name));
    std::string text;
    bool notRegular = false;
    bool read = platform::ReadRegularFile(path.CStr(), kExclusionListLimit, text, &notRegular);
    if (notRegular) LogPrintf("File %s is not a regular file: not read", path.CStr());
    // A failed read that returned no more than the limit counts as having no list at all, and
    // every name stays allowed.
    if (!read && text.size() <= kExclusionListLimit) return;
    if (!read) {
        // Too long: the words that fit are kept (a word cut by the limit is not one of them).
        text.resize(kExclusionListLimit + 1);
        size_t lastBlank = text.find_last_of(" \t\r\n");
        text.resize(lastBlank == std::string::npos ? 0 : lastBlank);
        LogPrintf("Exclusion list %s is longer than %zu bytes: only the words within its first %zu bytes are used",
                  path.CStr(), kExclusionListLimit, kExclusionListLimit);
    }

    const char* p = text.c_str();
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        // Reached only at the end of the text, when no blanks or word remain; the outer test then
        // ends the loop.
        if (p == start) continue;
        TString word = Lower(TString(start, static_cast<unsigned>(p - start)));
        // A "-*" word drops every word listed before it; words after it are kept.
        if (word == "-*")
            excluded.clear();
        else
            excluded.insert(word);
    }
}

// Deep enough for any asset tree; stops a folder link that loops.
constexpr int kMaxFolderDepth = 32;

void MountEntries(const TString& prefix, const fs::path& folder, const fs::path& realRoot, int depth) {
    // Stops the recursion once it is more than 32 folders deep.
    if (depth > kMaxFolderDepth) return;
    std::error_code error;
    fs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        TString name(it->path().filename().c_str());
        // Links pointing out of the mounted folder are skipped at any depth. They are judged
        // against the canonical top folder, not the current subfolder.
        if (filelayer::LinksOutOf(*it, realRoot, prefix + name)) continue;
        if (it->is_directory(error)) {
            // ".svn" folders are skipped at every depth.
            if (name == ".svn") continue;
            MountEntries(prefix + name + "/", it->path(), realRoot, depth + 1);
        } else if (!filelayer::IsExcluded(Lower(name))) {
            TString virtualName = Lower(prefix + name);
            if (filelayer::IsExcluded(virtualName)) continue;
            // Assignment overwrites any earlier entry. Mounted after the packages, loose asset
            // files replace package entries of the same name.
            filelayer::NameMap()[virtualName] = TString(it->path().c_str());
        }
    }
}

}  // namespace

namespace filelayer {

bool LinksOutOf(const fs::directory_entry& entry, const fs::path& realFolder, const TString& name) {
    std::error_code error;
    // Only links are judged here; ordinary files and folders are never refused.
    if (!entry.is_symlink(error)) return false;
    fs::path target = fs::weakly_canonical(entry.path(), error);
    // A link whose target cannot be resolved counts as leading out, and is logged and refused.
    if (!error && IsWithin(target, realFolder)) return false;
    RefusePath(name);
    return true;
}

// Modes 2 to 5 write; every other value, negative ones included, reads.
bool IsReadMode(int mode) { return mode < kFileWriteBinary || mode > kFileAppendText; }

bool IsTextMode(int mode) {
    return mode != kFileReadBinary && mode != kFileWriteBinary && mode != kFileAppendBinary;
}

std::map<TString, TString>& NameMap() {
    static std::map<TString, TString> names;
    return names;
}

std::set<TString>& Exclusions() {
    static std::set<TString> excluded;
    return excluded;
}

std::set<TString>& MemoryBlocks() {
    static std::set<TString> blocks;
    return blocks;
}

bool IsExcluded(const TString& lowerPath) {
    const std::set<TString>& excluded = Exclusions();
    if (excluded.empty()) return false;
    // Example: with "b.txt" listed, both "b.txt" and "user:a/b.txt" are excluded.
    return excluded.count(lowerPath) || excluded.count(LeafName(lowerPath));
}

uint32_t ClampSeek(int32_t offset, int origin, uint32_t position, uint32_t size) {
    // The arithmetic is done in 64 bits so a large offset cannot wrap. Example: position 10, size
    // 20, kSeekEnd with offset -5 gives 15, and kSeekCurrent with +30 is clamped to 20.
    int64_t from = origin == kSeekStart ? 0 : origin == kSeekEnd ? size : position;
    int64_t target = from + offset;
    if (target < 0) return 0;
    if (target > size) return size;
    return static_cast<uint32_t>(target);
}

TString MatchDiskPathNoCase(const TString& path) {
    // A path that exists as given is returned without scanning any folder.
    if (path.IsEmpty() || access(path.CStr(), F_OK) == 0) return path;
    fs::path given(path.CStr());
    fs::path matched = given.root_path();
    bool stillMatching = true;
    for (const fs::path& segment : given.relative_path()) {
        fs::path exact = matched / segment;
        std::error_code error;
        // After the first segment found in no case, the later segments are appended unchanged,
        // with no more folder scans.
        if (!stillMatching || fs::exists(exact, error)) {
            matched = exact;
            continue;
        }
        TString wanted = Lower(TString(segment.c_str()));
        bool found = false;
        // A relative path is scanned from the working folder. Example: "Data/foo.TXT", where
        // "data/FOO.txt" exists, yields "data/FOO.txt".
        fs::directory_iterator it(matched.empty() ? fs::path(".") : matched, error), end;
        for (; !error && it != end; it.increment(error)) {
            if (Lower(TString(it->path().filename().c_str())) == wanted) {
                matched /= it->path().filename();
                found = true;
                break;
            }
        }
        // An empty or unreadable folder also ends here, keeping the segment as given.
        if (!found) {
            matched = exact;
            stillMatching = false;
        }
    }
    return TString(matched.c_str());
}

TString DiskPathOf(const TString& path) {
    const Root* root = RootOf(Lower(path));
    // A path with no root is only case-matched and is never checked for leaving a folder.
    return root ? RootedDiskPath(*root, path) : MatchDiskPathNoCase(path);
}

bool InsideRoot(const TString& lowerPath, const TString& location) {
    const Root* root = RootOf(lowerPath);
    // Paths without a root, such as asset names, pass without any link check.
    return !root || StaysInside(fs::path(location.CStr()), FolderOf(*root));
}

}  // namespace filelayer

void SetStartupFolder(const TString& folder) { TheRoots().startup = folder; }
void SetAssetFolder(const TString& folder) { TheRoots().assets = folder; }
void SetUserDataFolder(const TString& folder) { TheRoots().user = folder; }
void SetCommonDataFolder(const TString& folder) { TheRoots().common = folder; }
void SetDesktopFolder(const TString& folder) { TheRoots().desktop = folder; }
TString GetStartupFolder() { return TheRoots().startup; }
TString GetUserDataFolder() { return TheRoots().user; }
TString GetCommonDataFolder() { return TheRoots().common; }

TString GetAssetFolder() {
    const Roots& roots = TheRoots();
    return roots.assets.IsEmpty() ? JoinPath(roots.startup, TString("assets")) : roots.assets;
}

bool LastPathRefused() { return lastPathRefused; }

TString ResolvePath(const TString& path, bool mustExist) {
    // The flag is cleared on every call, so it describes only this resolution.
    lastPathRefused = false;
    // A location made by MakeMemoryFilePath or the package layer passes through.
    if (path.CharAt(0) == '@') return path;
    // Only locations issued by MakeMemoryFilePath and not since removed resolve; any other '&'
    // text is empty.
    if (path.CharAt(0) == '&') return filelayer::MemoryBlocks().count(path) ? path : TString();
    TString lower = Lower(path);
    const auto& names = filelayer::NameMap();
    auto hit = names.find(lower);
    if (hit != names.end()) {
        // A mounted data folder may hold a link that points out of it.
        const TString& location = hit->second;
        bool onDisk = location.CharAt(0) != '@' && location.CharAt(0) != '&';
        // Package and memory locations are returned as they are. Disk locations under a root are
        // rechecked on every lookup, so a link added after mounting is still refused.
        return !onDisk || filelayer::InsideRoot(lower, location) ? location : RefusePath(path);
    }

    // "::" paths are not in the exclusion check. They resolve only to an existing, readable,
    // regular file, whatever mustExist says.
    if (StartsWith(lower, "::")) {
        TString disk = filelayer::DiskPathOf(path);
        return IsRegularFile(disk) && CanRead(disk) ? disk : TString();
    }
    // Exclusions apply to root paths only when existence is required, so an excluded name under
    // "user:" can still be opened for writing.
    if (mustExist && filelayer::IsExcluded(lower)) return TString();

    if (StartsWith(lower, "user:") || StartsWith(lower, "common:") || StartsWith(lower, "desktop:")) {
        TString disk = filelayer::DiskPathOf(path);
        // With mustExist, the file must be both readable and writable. Without it, any path inside
        // the root resolves, even one that does not exist.
        if (disk.IsEmpty() || (mustExist && !CanReadWrite(disk))) return TString();
        return disk;
    }
    if (StartsWith(lower, "assets/") || StartsWith(lower, "assets\\"))
        return ResolvePath(After(path, 7), mustExist);
    // A name not found in the map is empty either way. It is flagged as refused only when it could
    // lie outside the asset folder.
    return LeavesAssetFolder(path) ? RefusePath(path) : TString();
}

TString ResolveDiskPath(const TString& path) {
    lastPathRefused = false;
    return filelayer::DiskPathOf(path);
}

bool FileExists(const TString& path) { return !ResolvePath(path, true).IsEmpty(); }

TString MakeMemoryFilePath(const void* address, size_t size) {
    TString location = TString::Format("&%lu,%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)),
                                       static_cast<unsigned long>(size));
    // A null address is never entered, so its location never resolves.
    if (address) filelayer::MemoryBlocks().insert(location);
    return location;
}

void RegisterMemoryFile(const TString& name, const void* address, size_t size) {
    TString key = Lower(name);
    auto& names = filelayer::NameMap();
    auto old = names.find(key);
    if (old != names.end()) {
        // The old location is withdrawn from the memory blocks, so its "&" text no longer opens
        // directly either.
        filelayer::MemoryBlocks().erase(old->second);
        names.erase(old);
    }
    if (address) names[key] = MakeMemoryFilePath(address, size);
}

void MountFolder(const TString& prefix, const TString& folder) {
    // Packages live in the asset folder only: the name map opens them from there.
    if (prefix.IsEmpty()) filelayer::MountPackages(folder);
    std::error_code error;
    fs::path realFolder = fs::weakly_canonical(fs::path(folder.CStr()), error);
    // When the folder's canonical form cannot be found, nothing of the folder is mounted, but its
    // packages are still tried.
    if (!error) MountEntries(prefix, fs::path(folder.CStr()), realFolder, 0);
}

void InitFileSystem() {
    // The list must be read first: MountEntries consults it while filling the map.
    ReadExclusionList();
    MountFolder(TString(), GetAssetFolder());
    // When "activex" is "1", only the asset folder is mounted.
    if (GetConfig("activex") == "1") return;
    const Roots& roots = TheRoots();
    if (!roots.user.IsEmpty()) MountFolder(TString("user:"), roots.user);
    if (!roots.common.IsEmpty()) MountFolder(TString("common:"), roots.common);
}

void ShutdownFileSystem() {
    filelayer::NameMap().clear();
    filelayer::Exclusions().clear();
    // An open package entry keeps its own shared mapping, so its view stays mapped after the
    // package list is cleared.
    filelayer::Packages().clear();
    filelayer::MemoryBlocks().clear();
}

TString GetFullPath(const TString& path) {
    if (path.IsEmpty()) return TString();
    std::error_code error;
    fs::path full = fs::absolute(fs::path(path.CStr()), error).lexically_normal();
    // A result of PATH_MAX characters or more is treated as a failure.
    if (error || full.native().size() >= PATH_MAX) return TString();
    return TString(full.c_str());
}

int GetDesktopFolder(char* buffer, int size) {
    const TString& folder = TheRoots().desktop;
    if (folder.IsEmpty()) return -1;
    // Example: "/home/d" becomes "/home/d/", which needs 9 bytes with its NUL. A null buffer also
    // returns the needed length.
    TString text = folder.CharAt(folder.Length() - 1) == '/' ? folder : folder + "/";
    int needed = static_cast<int>(text.Length()) + 1;
    if (!buffer || size < needed) return needed;
    memcpy(buffer, text.CStr(), needed);
    return 0;
}

bool IsSingleByteText(const TString& text) {
    // The scan stops at the first NUL byte, so a NUL itself is never judged.
    for (const char* p = text.CStr(); *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0xC0) return false;
    return true;
}
