/*
 * Checks two things: NoSessionBusToFind, which decides from a bus address, a runtime folder and a
 * colon-separated folder list whether no session bus can be found, and NoSessionBusLaunch, which
 * sets DBUS_SESSION_BUS_ADDRESS to "disabled:" for its lifetime when there is nothing to find. The
 * fixture builds the scratch folders the cases point at. It also saves the three bus-related
 * variables so that tests can change them freely.
 */
#include "platform/window/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scratch folder with a runtime folder (a bus socket in it, or a plain file named "bus") and folders with and
// without dbus-launch. The environment's variables for the bus come back as they were.
class SessionBusTest : public testing::Test {
protected:
    void SetUp() override {
        // Values are saved before anything is created, with nullopt for an unset variable, so
        // TearDown can unset it again rather than set it empty.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // The process id in the name keeps test processes running side by side from sharing one
        // scratch folder.
        root_ = fs::temp_directory_path() / ("alembria-session-bus-" + std::to_string(getpid()));
        for (const char* folder : {"listening", "plain", "launcher", "unusable", "empty"})
            fs::create_directories(root_ / folder);
        // "listening" holds a bound Unix socket named bus, and "plain" a regular file of that
        // name; the cases expect only the socket to count as a bus.
        listener_ = Listen(root_ / "listening" / "bus");
        std::ofstream(root_ / "plain" / "bus") << "not a socket";
        // Both scripts only exit 1 and differ just in mode, executable in "launcher" and not in
        // "unusable", so the cases turn on whether the file can be run.
        MakeFile(root_ / "launcher" / "dbus-launch", 0755);
        MakeFile(root_ / "unusable" / "dbus-launch", 0644);
    }
    void TearDown() override {
        if (listener_ >= 0) close(listener_);
        fs::remove_all(root_);
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

    std::string Folder(const char* name) const { return (root_ / name).string(); }

    fs::path root_;
    int listener_ = -1;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;

private:
    static constexpr const char* kVariables[] = {"PATH", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"};

    static int Listen(const fs::path& path) {
        int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // address{} zeroed sun_path and copy stops one byte short, so the path stays terminated
        // even if it is cut.
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        // A failed bind is reported but the descriptor is still returned, and TearDown closes it.
        if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << path;
        return socketFd;
    }
    static void MakeFile(const fs::path& path, mode_t mode) {
        std::ofstream(path) << "#!/bin/sh\nexit 1\n";
        chmod(path.c_str(), mode);
    }
};

TEST_F(SessionBusTest, ABusIsLookedForOnlyWhereOneIsNamedListensOrCanBeLaunched) {
    std::string listening = Folder("listening"), plain = Folder("plain"), launcher = Folder("launcher"),
                unusable = Folder("unusable"), empty = Folder("empty");
    struct Case {
        const char* name;
        const char* address;
        const char* runtimeFolder;
        // Given in PATH form: "empty::launcher" holds an empty entry and still finds dbus-launch
        // in the later folder.
        std::string launcherFolders;
        bool nothingToFind;
    } cases[] = {
        {"nothing anywhere", nullptr, nullptr, empty, true},
        {"an empty address, no runtime folder", "", "", empty, true},
        {"a named bus", "unix:path=/run/user/1000/bus", nullptr, empty, false},
        {"a bus listening in the runtime folder", nullptr, listening.c_str(), empty, false},
        {"a plain file named bus", nullptr, plain.c_str(), empty, true},
        {"dbus-launch in a later folder", nullptr, plain.c_str(), empty + "::" + launcher, false},
        {"a dbus-launch that cannot run", nullptr, nullptr, unusable + ":" + empty, true},
        {"no folders to search", nullptr, nullptr, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NoSessionBusToFind({c.address, c.runtimeFolder, c.launcherFolders}), c.nothingToFind)
            << c.name;
}

// Where there is nothing to find, the address names no bus while SDL starts, and is gone again afterwards.
TEST_F(SessionBusTest, TheAddressNamesNoBusOnlyWhileItIsSkipped) {
    if (access("/usr/bin/dbus-launch", X_OK) == 0) GTEST_SKIP() << "dbus-launch is installed here";
    setenv("PATH", Folder("empty").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", Folder("plain").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        platform::NoSessionBusLaunch noLaunch;
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_NE(address, nullptr);
        EXPECT_STREQ(address, "disabled:");
    }
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);

    // With an executable dbus-launch on PATH there is something to find, so this time the address
    // stays unset.
    setenv("PATH", Folder("launcher").c_str(), 1);
    {
        platform::NoSessionBusLaunch noLaunch;
        EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "dbus-launch may find or start a bus";
    }
}

}  // namespace
