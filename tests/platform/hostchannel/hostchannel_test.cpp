/*
 * Tests the X11 host channel. Without DISPLAY no channel opens. On a private Xvfb server, a
 * channel to a live window posts a 32-bit client message of type _QV_HOST_MESSAGE carrying its
 * three values unchanged, and stops reporting alive once the window is destroyed.
 */
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/hostchannel/hostchannel.h"
#include "tests/support/virtual_display.h"

namespace {

TEST(HostChannel, NoDisplayGivesNoChannel) {
    // An empty saved value means DISPLAY was unset, so nothing is put back.
    std::string saved = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(platform::OpenX11HostChannel(0x1234), nullptr);
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

// A private X server for the test's lifetime.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // VirtualDisplay gives an empty name when no server started.
        if (server_.Name().empty()) GTEST_SKIP() << "Xvfb could not start here";
        display_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_NE(display_, nullptr) << "no connection to " << server_.Name();
        // The channel connects through DISPLAY, so it must name this server.
        setenv("DISPLAY", server_.Name().c_str(), 1);
    }

    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        unsetenv("DISPLAY");
    }

    VirtualDisplay server_{64, 64};
    Display* display_ = nullptr;
};

TEST_F(XvfbTest, PostsClientMessagesAndFollowsTheWindowsLife) {
    Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 8, 8, 0, 0, 0);
    // Flushed, so the window exists on the server before the channel looks for it.
    XSync(display_, False);
    EXPECT_EQ(platform::OpenX11HostChannel(window + 0x100000), nullptr); // no such window
    auto channel = platform::OpenX11HostChannel(window);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->IsAlive());

    channel->Post(1024, 0x656D6147, 0x28646E45);
    XEvent event{};
    bool received = false;
    // Polls up to 3000 × 10 ms = 30 s, skipping any event that is not a client message.
    for (int i = 0; i < 3000 && !received; ++i) {  // a busy machine may take seconds
        if (XPending(display_)) {
            XNextEvent(display_, &event);
            received = event.type == ClientMessage;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(event.xclient.message_type, XInternAtom(display_, "_QV_HOST_MESSAGE", False));
    EXPECT_EQ(event.xclient.format, 32);
    EXPECT_EQ(static_cast<uint32_t>(event.xclient.data.l[0]), 1024u);
    EXPECT_EQ(static_cast<uint32_t>(event.xclient.data.l[1]), 0x656D6147u);
    EXPECT_EQ(static_cast<uint32_t>(event.xclient.data.l[2]), 0x28646E45u);

    XDestroyWindow(display_, window);
    // Flushed, so the destruction reaches the server before IsAlive asks.
    XSync(display_, False);
    EXPECT_FALSE(channel->IsAlive());
}

}  // namespace
