/*
 * Checks where the platform folder functions point, under a scratch HOME with XDG_DATA_HOME and
 * XDG_CONFIG_HOME unset. Data goes under ~/.local/share and the desktop comes from user-dirs.dirs
 * when one is found. The program and working folder helpers are checked too. The fixture records
 * each variable's value or its absence before the test, and TearDown puts back exactly that.
 */
#include "platform/folders/folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs with a scratch HOME and no XDG variables; restores them afterwards.
class FoldersTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        // The process id keeps test processes running side by side out of each other's folders.
        home_ = fs::temp_directory_path() / ("alembria-folders-" + std::to_string(getpid()));
        fs::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
        fs::remove_all(home_);
    }

    fs::path home_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(FoldersTest, DefaultsUnderHome) {
    EXPECT_EQ(platform::UserDataBase(), home_.string() + "/.local/share");
    EXPECT_EQ(platform::CommonDataBase(), home_.string() + "/.local/share/common-data");
    EXPECT_EQ(platform::DesktopFolder(), home_.string() + "/Desktop");
}

TEST_F(FoldersTest, EnvironmentAndUserDirsWin) {
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(platform::UserDataBase(), "/data/here");
    // The common data folder follows XDG_DATA_HOME as well.
    EXPECT_EQ(platform::CommonDataBase(), "/data/here/common-data");

    fs::create_directories(home_ / ".config");
    // $HOME in the entry expands to the scratch home. The comment line and the other entry are
    // passed over.
    std::ofstream(home_ / ".config/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(platform::DesktopFolder(), home_.string() + "/Schreibtisch");
    // With XDG_CONFIG_HOME pointing where no user-dirs.dirs exists, the default Desktop returns,
    // so the file is sought there.
    setenv("XDG_CONFIG_HOME", (home_ / "elsewhere").c_str(), 1);
    EXPECT_EQ(platform::DesktopFolder(), home_.string() + "/Desktop");
}

// A FIFO or a folder in place of user-dirs.dirs is read as no file at all, at once: the start of the
// game never waits on it.
TEST_F(FoldersTest, AUserDirsFileThatIsNoFileIsNotWaitedOn) {
    fs::create_directories(home_ / ".config");
    const fs::path userDirs = home_ / ".config/user-dirs.dirs";
    ASSERT_EQ(mkfifo(userDirs.c_str(), 0600), 0);
    EXPECT_EQ(platform::DesktopFolder(), home_.string() + "/Desktop");
    fs::remove(userDirs);
    fs::create_directory(userDirs);
    EXPECT_EQ(platform::DesktopFolder(), home_.string() + "/Desktop");
}

TEST_F(FoldersTest, ProgramAndWorkingFolders) {
    EXPECT_TRUE(fs::exists(platform::ProgramPath()));
    EXPECT_EQ(fs::path(platform::ProgramPath()).parent_path().string(), platform::ProgramFolder());
    std::string before = platform::CurrentFolder();
    fs::path nested = home_ / "a/b/c";
    EXPECT_TRUE(platform::MakeFolders(nested.string()));
    EXPECT_TRUE(platform::ChangeFolder(nested.string()));
    // Compared with the canonical path, since the temporary folder may sit behind a link.
    EXPECT_EQ(platform::CurrentFolder(), fs::canonical(nested).string());
    EXPECT_FALSE(platform::ChangeFolder((home_ / "missing").string()));
    EXPECT_FALSE(platform::ChangeFolder(""));
    // Returns to the starting folder, so later tests do not run inside a folder TearDown removes.
    EXPECT_TRUE(platform::ChangeFolder(before));
}

}  // namespace
