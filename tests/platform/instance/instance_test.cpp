#include "platform/instance/instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>

namespace fs = std::filesystem;

namespace {

class InstanceTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/alembria-instance-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string LockPath(const std::string& name = "game.lock") const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(InstanceTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    platform::InstanceLock first, second, elsewhere;
    ASSERT_TRUE(first.Acquire(LockPath()));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_FALSE(second.Acquire(LockPath()));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(elsewhere.Acquire(LockPath("other.lock")));  // another folder's lock
    first.Release();
    EXPECT_TRUE(second.Acquire(LockPath()));
    EXPECT_TRUE(fs::exists(LockPath()));
}

// Nothing at the lock's place and no file can be made there (its folder is missing): nothing the
// game could change needs guarding, and the start goes on without a lock.
TEST_F(InstanceTest, NoPlaceForALockLetsTheStartGoOn) {
    platform::InstanceLock lock;
    EXPECT_TRUE(lock.Acquire((folder_ / "missing/game.lock").string()));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(lock.Refusal(), "");
}

// Anything but a lock file this user can hold would let a second game run beside the first: it is
// refused, named, left as it is and never waited on.
TEST_F(InstanceTest, WhatIsNoLockFileIsRefusedAndNamed) {
    ASSERT_EQ(mkfifo(LockPath("fifo.lock").c_str(), 0600), 0);
    fs::create_directory(LockPath("folder.lock"));
    fs::create_symlink(folder_ / "target", LockPath("link.lock"));
    fs::create_symlink(LockPath("fifo.lock"), LockPath("fifo-link.lock"));
    std::ofstream(LockPath("foreign.lock")) << "";
    bool asRoot = geteuid() == 0;
    if (asRoot) ASSERT_EQ(chown(LockPath("foreign.lock").c_str(), 4321, 4321), 0);
    const std::pair<std::string, std::string> cases[] = {{"fifo.lock", "a FIFO"},
                                                         {"folder.lock", "a folder"},
                                                         {"link.lock", "a link"},
                                                         {"fifo-link.lock", "a link"},
                                                         {"foreign.lock", "another user's file"}};
    for (const auto& [name, refusal] : cases) {
        if (name == "foreign.lock" && !asRoot) continue;  // only root can give a file to another user
        SCOPED_TRACE(name);
        platform::InstanceLock lock;
        EXPECT_FALSE(lock.Acquire(LockPath(name)));
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(lock.Refusal(), refusal);
    }
    EXPECT_FALSE(fs::exists(folder_ / "target"));
    EXPECT_TRUE(fs::is_directory(LockPath("folder.lock")));
}

TEST_F(InstanceTest, RaiseRequestsReachTheHolder) {
    platform::InstanceLock holder;
    ASSERT_TRUE(holder.Acquire(LockPath()));
    EXPECT_FALSE(holder.TakeRaiseRequest());
    EXPECT_TRUE(platform::InstanceLock::RequestRaise(LockPath()));
    EXPECT_TRUE(platform::InstanceLock::RequestRaise(LockPath()));
    EXPECT_TRUE(holder.TakeRaiseRequest());  // both taken at once
    EXPECT_FALSE(holder.TakeRaiseRequest());
    holder.Release();
    EXPECT_FALSE(platform::InstanceLock::RequestRaise(LockPath()));  // nobody listens any more
}

// A holder that takes no requests (busy, stopped) fills its queue: later requests are refused at once
// instead of waiting for room, and those queued still reach the holder.
TEST_F(InstanceTest, RequestsToAHolderThatTakesNoneAreRefusedWithoutWaiting) {
    platform::InstanceLock holder;
    ASSERT_TRUE(holder.Acquire(LockPath()));
    int taken = 0;
    for (int start = 0; start < 20; ++start) taken += platform::InstanceLock::RequestRaise(LockPath()) ? 1 : 0;
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 20);
    EXPECT_TRUE(holder.TakeRaiseRequest());
    EXPECT_TRUE(platform::InstanceLock::RequestRaise(LockPath()));  // room again
}

// A folder path too long for a socket address keeps the socket beside the lock all the same, where only
// the player can write: never in a shared folder where another user could take its name first.
TEST_F(InstanceTest, LongPathsKeepTheirSocketBesideTheLock) {
    fs::path deep = folder_ / std::string(150, 'x');
    fs::create_directories(deep);
    std::string path = (deep / "game.lock").string();
    platform::InstanceLock holder;
    ASSERT_TRUE(holder.Acquire(path));
    EXPECT_TRUE(fs::is_socket(path + ".sock"));
    EXPECT_TRUE(platform::InstanceLock::RequestRaise(path));
    EXPECT_TRUE(holder.TakeRaiseRequest());
    holder.Release();
    EXPECT_FALSE(fs::exists(path + ".sock"));
}

}  // namespace
