/*
 * Checks the package format mounted from the asset folder: a "QVPK" header, a 32-bit entry count,
 * a table of records, then the entry data. Le32 and Record build raw bytes by hand so damaged
 * tables can be made, while the fixture's WritePackage and BuildPackage make sound ones. The tests
 * cover which copy of a name wins, reads bounded by their entry, handles that outlive the mount,
 * remounting, damaged tables logged once, forged "@" locations, a package too large to map, and a
 * build and parse round trip.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/files/file.h"
#include "engine/core/files/package_format.h"
#include "tests/engine/core/files/file_fixture.h"

namespace {

using PackageTest = FileLayerTest;
using PackageDeathTest = FileLayerTest;

// Copies the four bytes of value in the order they lie in memory.
std::string Le32(int32_t value) {
    std::string out(4, '\0');
    memcpy(out.data(), &value, 4);
    return out;
}

// A record is a length byte, the name, then offset and size, so "ok" takes 1 + 2 + 4 + 4 = 11
// bytes. One length byte caps names at 255 bytes.
std::string Record(const std::string& name, int32_t offset, int32_t size) {
    return std::string(1, static_cast<char>(name.size())) + name + Le32(offset) + Le32(size);
}

// The x.png of b.qvp wins over the ones in a.qvp and a.qvp.bak, even though its name differs in
// case. The .bak package still adds bak.txt, and the loose file beats the packed copy.
TEST_F(PackageTest, LaterPackageThenLooseFileWin) {
    WritePackage("assets/a.qvp", {{"x.png", "from a"}, {"only_a.txt", "a"}, {"loose.txt", "packed"}});
    WritePackage("assets/a.qvp.bak", {{"x.png", "from bak"}, {"bak.txt", "bak"}});
    WritePackage("assets/b.qvp", {{"X.PNG", "from b"}});
    Write("assets/loose.txt", "loose");
    InitFileSystem();
    EXPECT_EQ(ReadAll("x.png"), "from b");
    EXPECT_EQ(ReadAll("only_a.txt"), "a");
    EXPECT_EQ(ReadAll("bak.txt"), "bak");
    EXPECT_EQ(ReadAll("loose.txt"), "loose");
}

TEST_F(PackageTest, ReadsClampToTheEntry) {
    WritePackage("assets/p.qvp", {{"first.bin", "0123456789"}, {"second.bin", "abcdefghij"}});
    InitFileSystem();
    TFile file;
    ASSERT_TRUE(file.Open("first.bin", kFileReadBinary));
    // Four bytes before the end of first.bin, a 10-byte read returns only 4, although second.bin's
    // data follows in the package.
    file.Seek(-4, kSeekEnd);
    char buffer[10];
    EXPECT_EQ(file.Read(buffer, 10), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789"); // nothing of the next entry
    EXPECT_TRUE(file.IsEof());
    // Unget from the end steps back to 9 and clears end of file.
    file.Unget();
    EXPECT_FALSE(file.IsEof());
    EXPECT_EQ(file.Tell(), 9);
    // The assets/ prefix also resolves packed names, and GetSize gives the entry size in text mode
    // too.
    ASSERT_TRUE(file.Open("assets/second.bin", kFileReadText));
    EXPECT_EQ(file.GetSize(), 10);
}

TEST_F(PackageTest, LongUpperCaseNamesAreFoundInLowerCase) {
    // 4 + 251 = 255 bytes, the most a length byte allows. The upper-case name must be found by its
    // lower-case form.
    std::string name = "DIR/" + std::string(251, 'N');
    WritePackage("assets/long.qvp", {{name, "long"}});
    InitFileSystem();
    std::string lower = "dir/" + std::string(251, 'n');
    EXPECT_EQ(ReadAll(lower.c_str()), "long");
}

TEST_F(PackageTest, OpenEntriesOutliveTheMount) {
    WritePackage("assets/p.qvp", {{"k.txt", "kept"}});
    InitFileSystem();
    TFile file;
    // The handle is opened before ShutdownFileSystem and must still read the entry's bytes after
    // it.
    ASSERT_TRUE(file.Open("k.txt", kFileReadBinary));
    ShutdownFileSystem();
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "kept");
}

TEST_F(PackageTest, RemountKeepsItsIndex) {
    WritePackage("assets/a.qvp", {{"a.txt", "one"}});
    WritePackage("assets/b.qvp", {{"b.txt", "two"}});
    InitFileSystem();
    TString before = ResolvePath("a.txt", true);
    WritePackage("assets/a.qvp", {{"a.txt", "ONE"}});
    // The rewritten a.qvp has the same layout, so remounting keeps a.txt's location while it now
    // reads "ONE". b.qvp's names stay mounted.
    MountFolder(TString(), GetAssetFolder());
    EXPECT_EQ(ResolvePath("a.txt", true), before);
    EXPECT_EQ(ReadAll("a.txt"), "ONE");
    EXPECT_EQ(ReadAll("b.txt"), "two");
}

TEST_F(PackageTest, DamagedPackagesMountWhatIsSoundAndLogOnce) {
    StartLog();
    Write("assets/good.txt", "good");
    const std::string header = "QVPK";
    // Data of the valid entry "ok" lies right after a table of known length in each case.
    struct Case {
        const char* label;
        std::string bytes;
        bool okMounted;
        const char* logged;
    } const cases[] = {
        {"wrong magic", "QVPX" + Le32(1) + Record("ok", 19, 2) + "OK", false, nullptr},
        {"empty file", "", false, nullptr},
        {"short magic", "QV", false, nullptr},
        {"no count", header, false, "truncated"},
        {"count beyond the table", header + Le32(1000000) + Record("ok", 19, 2) + "OK", true, "truncated"},
        {"negative count", header + Le32(-5), false, "truncated"},
        {"name past the end", header + Le32(1) + "\xff" "abc", false, "truncated"},
        {"record cut short", header + Le32(2) + Record("ok", 22, 2) + "\x05" "ab" "OK", true, "truncated"},
        {"offset past the end", header + Le32(2) + Record("ok", 31, 2) + Record("bad", 1000, 2) + "OK", true,
         "outside the file"},
        {"size past the end", header + Le32(2) + Record("ok", 31, 2) + Record("bad", 0, 99999) + "OK", true,
         "outside the file"},
        {"negative offset", header + Le32(2) + Record("ok", 31, 2) + Record("bad", -4, 2) + "OK", true,
         "outside the file"},
        {"negative size", header + Le32(2) + Record("ok", 31, 2) + Record("bad", 0, -1) + "OK", true,
         "outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Shutting down and restarting the log for each case leaves LogText with only that case's
        // messages.
        ShutdownFileSystem();
        StartLog();
        Write("assets/damaged.qvp", c.bytes);
        InitFileSystem();
        EXPECT_EQ(ReadAll("ok"), c.okMounted ? "OK" : "<missing>");
        EXPECT_EQ(ReadAll("bad"), "<missing>");
        EXPECT_EQ(ReadAll("good.txt"), "good");
        std::string log = LogText();
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            // The first and last newline are the same only when the log holds one line.
            EXPECT_EQ(log.find('\n'), log.rfind('\n')) << "one line: " << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(PackageTest, ForgedLocationsStayInsideTheirPackage) {
    WritePackage("assets/p.qvp", {{"a.txt", "abc"}});
    InitFileSystem();
    std::string location = ResolvePath("a.txt", true).CStr(); // "@0:<offset>,3"
    ASSERT_EQ(ReadAll(location.c_str()), "abc");
    const std::string size = std::to_string(std::filesystem::file_size(root_ / "assets/p.qvp"));
    // A location covering the whole package file is still inside it and opens.
    EXPECT_NE(ReadAll(("@0:0," + size).c_str()), "<missing>"); // the whole file is still inside
    // A range ending one byte past the file is refused, and so are an index other than 0,
    // negative, missing or trailing fields, and an index that overflows.
    const std::string outside[] = {"@0:0," + std::to_string(std::stoll(size) + 1), "@0:" + size + ",1", "@1:0,1",
                                   "@-1:0,1", "@0:-1,2", "@0:0,-1", "@0:0", "@0", "@", "@0:0,1x",
                                   "@99999999999999999999:0,1"};
    for (const std::string& forged : outside) EXPECT_EQ(ReadAll(forged.c_str()), "<missing>") << forged;
}

// Lets the process take at most extra bytes of address space beyond what it holds now.
void LimitAddressSpace(rlim_t extra) {
    // The first field of /proc/self/statm is the process's total size in pages. If it cannot be
    // read, the limit falls to extra alone.
    unsigned long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%lu", &pages) != 1) pages = 0;
        fclose(statm);
    }
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    // The soft limit becomes the current size in bytes plus extra; the hard limit stays as
    // getrlimit returned it.
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extra;
    setrlimit(RLIMIT_AS, &limit);
}

// A package of 1 GiB (sparse on disk, its table at the start and one entry at the very end) in a process
// that may take only 256 MiB more: it can be neither mapped nor read whole. Its names still mount, the
// failure is logged, and opening an entry fails with a message instead of ending the program.
TEST_F(PackageDeathTest, PackageTooLargeToMapKeepsItsNames) {
    // With records of 1 + 9 + 8 = 18 and 1 + 8 + 8 = 17 bytes after the 8-byte header, first.txt's
    // data starts at 43.
    constexpr int32_t kSize = 1 << 30, kFirst = 8 + 18 + 17; // the data of "first.txt" follows the table
    const std::string table = "QVPK" + Le32(2) + Record("first.txt", kFirst, 5) + Record("last.txt", kSize - 4, 4);
    ASSERT_EQ(table.size(), static_cast<size_t>(kFirst));
    Write("assets/huge.qvp", table + "first");
    // Resizing to kSize - 4 leaves a sparse gap. Appending "last" then makes the file exactly 1
    // GiB, with last.txt's 4 bytes at its end.
    std::filesystem::resize_file(root_ / "assets/huge.qvp", kSize - 4);
    std::ofstream(root_ / "assets/huge.qvp", std::ios::binary | std::ios::app) << "last";
    ASSERT_EQ(std::filesystem::file_size(root_ / "assets/huge.qvp"), static_cast<uintmax_t>(kSize));
    Write("assets/loose.txt", "loose");
    const std::string mapFailure = "Failed to open flat file " + (root_ / "assets/huge.qvp").string();
    const std::string location = "@0:" + std::to_string(kFirst) + ",5";
    // The block runs in a child process, which keeps the address-space limit and its mount out of
    // this process. The child prints its five findings and exits with 0, and the parent matches
    // that line on stderr.
    EXPECT_EXIT(
        {
            StartLog();
            LimitAddressSpace(256 << 20);
            InitFileSystem();
            bool named = ResolvePath("FIRST.TXT", true) == location.c_str() && !ResolvePath("last.txt", true).IsEmpty();
            bool opened = ReadAll("first.txt") != "<missing>";
            bool loose = ReadAll("loose.txt") == "loose";
            std::string log = LogText();
            bool mapLogged = log.find(mapFailure) != std::string::npos;
            bool openLogged = log.find("error reading " + location + " from flat file") != std::string::npos;
            std::fprintf(stderr, "named %d, map failure logged %d, opened %d, open failure logged %d, loose %d\n",
                         named, mapLogged, opened, openLogged, loose);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "named 1, map failure logged 1, opened 0, open failure logged 1, loose 1");
}

// Three sources, one of them empty, are built and parsed back, and each name and each data slice
// at its offset and size is compared.
TEST(PackageFormat, BuildAndParseRoundTrip) {
    std::vector<TPackageSource> sources{{"a/b.txt", {'x', 'y'}}, {"empty", {}}, {"c", {'z'}}};
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(BuildPackage(sources, bytes));
    TPackageIndex index = ParsePackageIndex(bytes.data(), bytes.size());
    EXPECT_EQ(index.status, TPackageIndex::kComplete);
    ASSERT_EQ(index.entries.size(), 3u);
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(index.entries[i].name, sources[i].name);
        std::vector<unsigned char> data(bytes.begin() + index.entries[i].offset,
                                        bytes.begin() + index.entries[i].offset + index.entries[i].size);
        EXPECT_EQ(data, sources[i].data);
    }
    // A 256-byte name cannot fit the length byte, so BuildPackage refuses it.
    EXPECT_FALSE(BuildPackage({{TString(std::string(256, 'n').c_str()), {}}}, bytes));
}

}  // namespace
