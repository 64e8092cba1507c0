// The window's wait at rest on a connection, with a pipe in the connection's place.
#include <unistd.h>

#include <gtest/gtest.h>
#include <thread>
#include <utility>

#include "platform/window/idle_wait.h"

namespace {

using End = platform::IdleWait::End;

// The server's end writes, the window's end is waited on.
struct Connection {
    Connection() { EXPECT_EQ(pipe(ends), 0); }
    ~Connection() {
        for (int fd : ends)
            if (fd >= 0) close(fd);
    }
    int Window() const { return ends[0]; }
    void Send() { EXPECT_EQ(write(ends[1], "x", 1), 1); }
    void Close() { close(std::exchange(ends[1], -1)); }

    int ends[2] = {-1, -1};
};

// What ends a wait that would otherwise last for ever; a wake is taken by the wait it ends.
TEST(IdleWaitTest, AWakeOrAMessageEndsTheWaitAndAWakeIsTakenOnce) {
    enum class Before { Wake, Send, Close };
    struct Case {
        const char* name;
        Before before;
        End end;
    };
    const Case cases[] = {{"a wake from this thread", Before::Wake, End::Woken},
                          {"a message", Before::Send, End::Readable},
                          {"the connection closed", Before::Close, End::Readable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::IdleWait wait;
        ASSERT_TRUE(wait.IsReady());
        Connection connection;
        if (c.before == Before::Wake) wait.Wake();
        if (c.before == Before::Send) connection.Send();
        if (c.before == Before::Close) connection.Close();
        EXPECT_EQ(wait.Wait(connection.Window(), -1), c.end);
        if (c.before == Before::Wake) EXPECT_EQ(wait.Wait(connection.Window(), 0), End::Timeout);
    }
}

TEST(IdleWaitTest, AWakeFromAnotherThreadEndsTheWaitUnderWayOrTheNext) {
    platform::IdleWait wait;
    Connection connection;
    for (int round = 0; round < 3; ++round) {
        std::thread waker([&] { wait.Wake(); });
        EXPECT_EQ(wait.Wait(connection.Window(), -1), End::Woken);
        waker.join();
    }
    EXPECT_EQ(wait.Wait(connection.Window(), 0), End::Timeout);
}

}  // namespace
