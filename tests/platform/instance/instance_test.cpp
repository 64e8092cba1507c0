#include "platform/instance/instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// A lock file that cannot be opened (its folder is missing, a FIFO is in its place) guards nothing:
// the start goes on, without waiting on the FIFO.
TEST_F(InstanceTest, NoPlaceForALockLetsTheStartGoOn) {
    ASSERT_EQ(mkfifo(LockPath("fifo.lock").c_str(), 0600), 0);
    for (const std::string& path : {LockPath("fifo.lock"), (folder_ / "missing/game.lock").string()}) {
        platform::InstanceLock lock;
        EXPECT_TRUE(lock.Acquire(path)) << path;
        EXPECT_FALSE(lock.IsHeld()) << path;
    }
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

TEST_F(InstanceTest, LongPathsStillGetASocket) {
    fs::path deep = folder_ / std::string(150, 'x');
    fs::create_directories(deep);
    std::string path = (deep / "game.lock").string();
    platform::InstanceLock holder;
    ASSERT_TRUE(holder.Acquire(path));
    EXPECT_TRUE(platform::InstanceLock::RequestRaise(path));
    EXPECT_TRUE(holder.TakeRaiseRequest());
}

}  // namespace
