/*
 * Tests OpenRegularFile and ReadRegularFile on files made in a fresh temporary folder for each
 * test. OpenRegularFile returns a RegularFile whose fd is -1 on failure. Its notRegular flag tells
 * a FIFO, folder or device apart from an ordinary failure such as a missing file. ReadRegularFile
 * succeeds only when the whole text fits within the given limit.
 */
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class RegularFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/alembria-regular-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern must be a writable array.
        root_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string Path(const char* name) const { return (root_ / name).string(); }

    fs::path root_;
};

// Nothing at the path but a regular file is opened, in any mode, and none of them waits.
TEST_F(RegularFileTest, AnythingButARegularFileIsRefusedAtOnce) {
    // A plain read-only open of a FIFO blocks until a writer comes. This loop finishing shows that
    // none of the modes waits.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(root_ / "folder");
    for (const char* name : {"fifo", "folder"}) {
        for (int flags : {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_APPEND, O_RDWR}) {
            platform::RegularFile file = platform::OpenRegularFile(Path(name).c_str(), flags);
            EXPECT_EQ(file.fd, -1) << name << " " << flags;
            EXPECT_TRUE(file.notRegular) << name << " " << flags;
        }
    }
    // A character device is refused like the FIFO and the folder.
    platform::RegularFile device = platform::OpenRegularFile("/dev/null", O_RDONLY);
    EXPECT_EQ(device.fd, -1);
    EXPECT_TRUE(device.notRegular);
}

TEST_F(RegularFileTest, RegularFilesOpenAsOpenWouldOpenThem) {
    std::ofstream(Path("old.txt")) << "old text";
    platform::RegularFile kept = platform::OpenRegularFile(Path("old.txt").c_str(), O_RDONLY);
    ASSERT_GE(kept.fd, 0);
    char bytes[16] = {};
    // The 8 bytes of "old text". The descriptor comes back blocking and close-on-exec.
    EXPECT_EQ(read(kept.fd, bytes, sizeof bytes), 8);
    EXPECT_EQ(fcntl(kept.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(kept.fd, F_GETFD) & FD_CLOEXEC, 0);
    close(kept.fd);

    platform::RegularFile emptied = platform::OpenRegularFile(Path("old.txt").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(emptied.fd, 0);
    close(emptied.fd);
    EXPECT_EQ(fs::file_size(root_ / "old.txt"), 0u);

    platform::RegularFile missing = platform::OpenRegularFile(Path("new.txt").c_str(), O_RDONLY);
    EXPECT_EQ(missing.fd, -1);
    EXPECT_FALSE(missing.notRegular);
    // A missing file is an ordinary failure: notRegular stays false and errno keeps the open's
    // ENOENT.
    EXPECT_EQ(errno, ENOENT);
    platform::RegularFile made = platform::OpenRegularFile(Path("new.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(made.fd, 0);
    close(made.fd);
    // The mode 0600 passed with O_CREAT reaches the new file.
    EXPECT_EQ(fs::status(root_ / "new.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

// A text is read whole up to its limit; past it, or anything but a regular file, it is not read.
TEST_F(RegularFileTest, ATextIsReadWholeWithinItsLimit) {
    std::string big(10000, 'x');
    std::ofstream(Path("big.txt")) << big;
    std::string text;
    bool notRegular = true;
    // A limit equal to the size reads the text; one byte less refuses it. The flag argument may be
    // left out.
    EXPECT_TRUE(platform::ReadRegularFile(Path("big.txt").c_str(), big.size(), text, &notRegular));
    EXPECT_EQ(text, big);
    EXPECT_FALSE(notRegular);
    EXPECT_FALSE(platform::ReadRegularFile(Path("big.txt").c_str(), big.size() - 1, text));
    EXPECT_FALSE(platform::ReadRegularFile(Path("missing.txt").c_str(), 100, text, &notRegular));
    EXPECT_FALSE(notRegular);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(platform::ReadRegularFile(Path("fifo").c_str(), 100, text, &notRegular));
    EXPECT_TRUE(notRegular);
}
