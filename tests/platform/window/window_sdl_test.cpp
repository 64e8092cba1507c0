// The SDL2 window on a real X server (Xvfb); skipped where Xvfb cannot start.
#include <poll.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/window/frame_scaler.h"
#include "platform/window/picture_fit.h"
#include "platform/window/switch_focus.h"
#include "platform/window/window.h"
#include "tests/support/desktop_window.h"
#include "tests/support/virtual_display.h"

// GCC names the address sanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAKS_CHECKED 1
#endif
#endif
#ifdef LEAKS_CHECKED
#include <sanitizer/lsan_interface.h>
// SDL loads the X11 and D-Bus libraries at run time and unloads them again; what they keep is
// reported as leaks of unknown modules. This test looks at the display, not at our allocations
// (the headless tests do), so the main thread's allocations here are not leak-checked.
#define IGNORE_DISPLAY_LIBRARY_LEAKS() __lsan_disable()
#define CHECK_LEAKS_AGAIN() __lsan_enable()
#else
#define IGNORE_DISPLAY_LIBRARY_LEAKS()
#define CHECK_LEAKS_AGAIN()
#endif

namespace {

class SdlWindowTest : public testing::Test {
protected:
    SdlWindowTest(int width = 800, int height = 600, WindowManager manager = WindowManager::Absent)
        : display_(width, height, manager) {}
    void SetUp() override {
        if (display_.Name().empty() || !display_.ManagerRunning())
            GTEST_SKIP() << display_.Why() << "; the real window is not tested";
        setenv("DISPLAY", display_.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        IGNORE_DISPLAY_LIBRARY_LEAKS();
        leakCheckOff_ = true;
    }
    void TearDown() override {
        if (leakCheckOff_) CHECK_LEAKS_AGAIN();
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    VirtualDisplay display_;
    bool leakCheckOff_ = false;
};

TEST_F(SdlWindowTest, OpensWithAUtf8TitleAndRoundTripsTheClipboard) {
    ASSERT_EQ(platform::DetectBackends(), platform::Backends::Real);
    platform::UseBackends(platform::DetectBackends());
    auto window = platform::CreateWindow();
    ASSERT_EQ(dynamic_cast<platform::HeadlessWindow*>(window.get()), nullptr);
    platform::WindowOptions options;
    options.title = "Alembria";
    ASSERT_TRUE(window->Create(options)) << SDL_GetError();
    ASSERT_NE(window->Handle(), 0u);

    window->SetTitle("Grüße €");
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(window->Handle())), "Grüße €");

    EXPECT_TRUE(window->SetClipboardText("Grüße €"));
    EXPECT_EQ(window->GetClipboardText(), "Grüße €");

    int width = 0, height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    int desktopWidth = 0, desktopHeight = 0;
    EXPECT_TRUE(window->DesktopSize(desktopWidth, desktopHeight));
    EXPECT_EQ(desktopWidth, 800);  // the Xvfb screen
    EXPECT_EQ(desktopHeight, 600);
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height, 0x00336699u);
    window->PresentFrame(frame.data(), width, height, width * 4, nullptr);

    // Input pushed through SDL comes out as native records; a posted quit is seen waiting.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "é", sizeof text.text.text);
    SDL_PushEvent(&text);
    window->PostQuit();
    uint32_t quitCode = 1;
    EXPECT_TRUE(window->QuitWaiting(quitCode));
    EXPECT_EQ(quitCode, 0u);
    std::vector<uint32_t> messages;
    platform::NativeEvent record;
    for (int i = 0; i < 500; ++i) {
        while (window->PollEvent(record) && record.message != platform::kMsgQuit) {
            messages.push_back(record.message);
            if (record.message == platform::kMsgChar) {
                EXPECT_EQ(record.code, 0xE9u);
            }
        }
        if (record.message == platform::kMsgQuit) {
            messages.push_back(record.message);
            break;
        }
        window->WaitForEvent(1);
    }
    EXPECT_NE(std::find(messages.begin(), messages.end(), static_cast<uint32_t>(platform::kMsgQuit)), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), static_cast<uint32_t>(platform::kMsgChar)), messages.end());
}

// Another thread ends the main thread's wait for input, whether its wake comes before the wait or during it,
// and the wake is no quit.
TEST_F(SdlWindowTest, AWakeFromAnotherThreadEndsTheWait) {
    platform::UseBackends(platform::DetectBackends());
    auto window = platform::CreateWindow();
    ASSERT_TRUE(window->Create(platform::WindowOptions())) << SDL_GetError();
    platform::NativeEvent record;
    while (window->PollEvent(record)) {
    }
    for (int round = 0; round < 3; ++round) {
        std::thread waker([&] { window->Wake(); });
        window->WaitForEvent(UINT32_MAX);  // without the wake: no end
        waker.join();
        while (window->PollEvent(record)) EXPECT_NE(record.message, platform::kMsgQuit);
    }
}

// A black frame before the first with something in it (the display's own, made with it) is not drawn: the window
// shows the server's black meanwhile, and the first frame said to be shown is the first the game drew.
TEST_F(SdlWindowTest, TheFirstFrameShownIsTheFirstWithSomethingInIt) {
    platform::UseBackends(platform::DetectBackends());
    auto window = platform::CreateWindow();
    ASSERT_TRUE(window->Create(platform::WindowOptions())) << SDL_GetError();
    // What the window says on its standard output as it takes a frame and passes its events.
    auto present = [&](const std::vector<uint32_t>& frame) {
        testing::internal::CaptureStdout();
        window->PresentFrame(frame.data(), 800, 600, 800 * 4, nullptr);
        platform::NativeEvent record;
        while (window->PollEvent(record)) {
        }
        return testing::internal::GetCapturedStdout();
    };
    std::vector<uint32_t> frame(800 * 600, 0);
    EXPECT_EQ(present(frame), "");
    frame[300 * 800 + 400] = 0x00336699u;
    EXPECT_EQ(present(frame), "first frame shown\n");
}

// How long the test waits for the window manager before it counts as hung: far beyond any on a busy machine.
constexpr int kHangGuardMs = 300000;

// The X id of the window under the SDL window.
::Window XWindowOf(const platform::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Handle()), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// The window's own connection to the X server.
Display* ConnectionOf(const platform::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Handle()), &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

// The desktop as another client sees it, through a connection of its own.
class DesktopLook {
public:
    explicit DesktopLook(const VirtualDisplay& desktop) : display_(XOpenDisplay(desktop.Name().c_str())) {
        // From here on, the server tells of each window made, moved, sized or mapped on the root.
        if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        if (display_) XSync(display_, False);
    }
    ~DesktopLook() {
        if (display_) XCloseDisplay(display_);
    }
    bool Opened() const { return display_ != nullptr; }

    // Where the window on the root that holds `window` (a window manager's frame, or the window itself) stood as the
    // server first mapped it, from the server's notices since the look began; empty when it was not mapped.
    ScreenArea FirstMapped(::Window window) {
        XSync(display_, False);
        ::Window topLevel = TopLevelOf(window);
        ScreenArea area, mapped;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify && event.xcreatewindow.window == topLevel)
                area = {event.xcreatewindow.x, event.xcreatewindow.y, event.xcreatewindow.width,
                        event.xcreatewindow.height};
            if (event.type == ConfigureNotify && event.xconfigure.window == topLevel)
                area = {event.xconfigure.x, event.xconfigure.y, event.xconfigure.width, event.xconfigure.height};
            if (event.type == MapNotify && event.xmap.window == topLevel && mapped.width == 0) mapped = area;
        }
        return mapped;
    }

    // Waits until the window manager has given the window the full-screen state, or taken it away.
    bool StateSettles(::Window window, bool fullScreen) {
        Atom fullScreenAtom = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        bool settled = Await([&] {
            std::vector<Atom> states = States(window);
            return (std::find(states.begin(), states.end(), fullScreenAtom) != states.end()) == fullScreen;
        });
        // Whatever the server sent the window's own connection with the change is there now.
        if (settled) XSync(display_, False);
        return settled;
    }

    // Takes the window manager's check window off the root, or puts it back: a manager still starting, that takes the
    // windows in but has not said so yet.
    void HideManager(bool hidden) {
        Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        ::Window root = DefaultRootWindow(display_);
        if (hidden) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                   &data) == Success && count == 1)
                hiddenCheck_ = *reinterpret_cast<::Window*>(data);
            if (data) XFree(data);
            XDeleteProperty(display_, root, check);
        } else {
            XChangeProperty(display_, root, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&hiddenCheck_), 1);
        }
        XSync(display_, False);
    }

    // Where the window's own area lies on the screen.
    ScreenArea AreaOf(::Window window) { return AreaOnScreen(display_, window); }

    // Waits until the window has the size on the server.
    bool Sized(::Window window, int width, int height) {
        return Await([&] {
            ScreenArea area = AreaOnScreen(display_, window);
            return area.width == width && area.height == height;
        });
    }

    // The colour the screen shows where the picture point (x, y) of an 800 x 600 picture shows in the window.
    unsigned long ColourAtPicturePoint(::Window window, int x, int y) {
        ScreenArea picture = PictureIn(AreaOnScreen(display_, window));
        return PixelOnScreen(display_, picture.x + (2 * x + 1) * picture.width / 1600,
                             picture.y + (2 * y + 1) * picture.height / 1200);
    }

    // The colours the window shows, row by row, and where it stands on the screen.
    std::vector<unsigned long> Colours(::Window window, ScreenArea& area) {
        area = AreaOnScreen(display_, window);
        return PixelsOnScreen(display_, area);
    }

    // Paints a square of the window as another client may (a window manager's damage, say), round the picture point.
    void PaintOver(::Window window, int x, int y, unsigned long colour) {
        ScreenArea area = AreaOnScreen(display_, window);
        ScreenArea picture = PictureIn(area);
        GC gc = XCreateGC(display_, window, 0, nullptr);
        XSetForeground(display_, gc, colour);
        XFillRectangle(display_, window, gc, picture.x - area.x + x * picture.width / 800 - 8,
                       picture.y - area.y + y * picture.height / 600 - 8, 16, 16);
        XFreeGC(display_, gc);
        XSync(display_, False);
    }

    // The colour the screen shows in the middle of the window.
    unsigned long ColourAtMiddle(::Window window) {
        ScreenArea area = AreaOnScreen(display_, window);
        return PixelOnScreen(display_, area.x + area.width / 2, area.y + area.height / 2);
    }

    // Waits until the screen shows the colour in the middle of the window.
    bool ShowsAtMiddle(::Window window, unsigned long colour) {
        return Await([&] { return ColourAtMiddle(window) == colour; });
    }

    // The window's shapes on the screen, one for each notice of a change, since the last call.
    std::vector<ScreenArea> Shapes(::Window window) {
        XSync(display_, False);
        std::vector<ScreenArea> shapes;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == window)
                shapes.push_back({event.xconfigure.x, event.xconfigure.y, event.xconfigure.width, event.xconfigure.height});
        }
        return shapes;
    }

    // Waits for the server's notice of the next window mapped at the top; 0 when none is. The wait lies in poll(),
    // touching nothing that another thread's fork meanwhile may copy half-changed (the sanitizers' allocator).
    ::Window NextMapped() {
        pollfd ready = {ConnectionNumber(display_), POLLIN, 0};
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
            if (poll(&ready, 1, 1000) != 1) continue;
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify) return event.xmap.window;
            }
        }
        return 0;
    }
    // Waits until the window has the keyboard's focus.
    bool Focused(::Window window) {
        return Await([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            return focus == window;
        });
    }
    void Focus(::Window window) {
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }
    // Gives the window the full-screen state or takes it away, as a window manager does once it has taken the window
    // in, without changing its shape.
    void SetFullScreenState(::Window window, bool fullScreen) {
        long wmState[] = {NormalState, None};
        Atom wmStateAtom = XInternAtom(display_, "WM_STATE", False);
        XChangeProperty(display_, window, wmStateAtom, wmStateAtom, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(wmState), 2);
        Atom fullScreenAtom = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullScreenAtom), fullScreen ? 1 : 0);
        XSync(display_, False);
    }
    // Has the server tell the window to draw itself again: a paint record that comes behind all that came before.
    void Uncover(::Window window) {
        XClearArea(display_, window, 0, 0, 0, 0, True);
        XSync(display_, False);
    }
    void MovePointer(int x, int y) {
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
        XSync(display_, False);
    }

private:
    template <typename Condition>
    bool Await(Condition condition) {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    ::Window TopLevelOf(::Window window) {
        for (;;) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root) return window;
            window = parent;
        }
    }
    std::vector<Atom> States(::Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> states;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        if (data) XFree(data);
        return states;
    }

    Display* display_;
    ::Window hiddenCheck_ = None;
};

// The SDL window, made full screen or not; null when it could not be made.
std::unique_ptr<platform::Window> CreateRealWindow(bool fullScreen) {
    platform::UseBackends(platform::DetectBackends());
    auto window = platform::CreateWindow();
    platform::WindowOptions options;
    options.title = "Alembria";
    options.fullScreen = fullScreen;
    if (!window->Create(options)) return nullptr;
    return window;
}

// Hands the window a frame of one colour and lets it take its events; the window shows what it may.
void PresentColour(platform::Window& window, uint32_t colour) {
    std::vector<uint32_t> frame(800 * 600, colour);
    window.PresentFrame(frame.data(), 800, 600, 800 * 4, nullptr);
    platform::NativeEvent record;
    while (window.PollEvent(record)) {
    }
    window.WaitForEvent(0);  // a frame held for a notice taken in the last pass shows now
}

struct FirstLookDesktop {
    friend void PrintTo(const FirstLookDesktop& desktop, std::ostream* out) { *out << desktop.name; }

    const char* name;
    WindowManager manager;
};

class FirstLookTest : public SdlWindowTest, public testing::WithParamInterface<FirstLookDesktop> {
protected:
    FirstLookTest() : SdlWindowTest(1024, 768, GetParam().manager) {}
};

// A window told to be full screen before it shows is shown full screen from its first look: neither a window
// manager's frame nor the window is mapped first in the window's made size, to be made full screen after.
TEST_P(FirstLookTest, AWindowToldToBeFullScreenShowsFullScreenFromItsFirstLook) {
    DesktopLook look(display_);
    ASSERT_TRUE(look.Opened());
    auto window = CreateRealWindow(false);
    ASSERT_TRUE(window) << SDL_GetError();
    // The game tells how it wants the window once its display is made, after the window.
    window->SetFullScreen(true);
    EXPECT_EQ(look.FirstMapped(XWindowOf(*window)), (ScreenArea{0, 0, 1024, 768}));
}

INSTANTIATE_TEST_SUITE_P(Desktops, FirstLookTest,
                         testing::Values(FirstLookDesktop{"openbox", WindowManager::Openbox},
                                         FirstLookDesktop{"no_window_manager", WindowManager::Absent}),
                         [](const testing::TestParamInfo<FirstLookDesktop>& desktop) {
                             return std::string(desktop.param.name);
                         });

// Makes the call; a call that does not return within kHangGuardMs fails the test and ends the process, so that a
// window that is never shown cannot hang the run.
void WithinHangGuard(const char* what, const std::function<void()>& call) {
    std::mutex returnedLock;
    std::condition_variable returnedSignal;
    bool returned = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(returnedLock);
        if (returnedSignal.wait_for(lock, std::chrono::milliseconds(kHangGuardMs), [&] { return returned; })) return;
        std::fprintf(stderr, "FAILED: %s did not return in %d s\n", what, kHangGuardMs / 1000);
        std::_Exit(1);
    });
    call();
    {
        std::lock_guard<std::mutex> lock(returnedLock);
        returned = true;
    }
    returnedSignal.notify_one();
    guard.join();
}

// Whether the window is mapped, as another client sees it.
bool MappedOn(const VirtualDisplay& desktop, ::Window window) {
    Display* display = XOpenDisplay(desktop.Name().c_str());
    if (!display) return false;
    XWindowAttributes attributes;
    bool mapped = XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
    XCloseDisplay(display);
    return mapped;
}

class ShowTest : public SdlWindowTest, public testing::WithParamInterface<FirstLookDesktop> {
protected:
    ShowTest() : SdlWindowTest(800, 600, GetParam().manager) {}
};

// Showing the window returns once it is mapped, also where the window manager lets the first request go, as one
// still starting does: the window asks again.
TEST_P(ShowTest, ShowingTheWindowReturnsWithTheWindowMapped) {
    auto window = CreateRealWindow(false);
    ASSERT_TRUE(window) << SDL_GetError();
    WithinHangGuard("showing the window", [&] { window->SetFullScreen(false); });
    EXPECT_TRUE(MappedOn(display_, XWindowOf(*window)));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShowTest,
                         testing::Values(FirstLookDesktop{"manager_that_lets_first_maps_go", WindowManager::DropsFirstMap},
                                         FirstLookDesktop{"manager_that_maps_at_once", WindowManager::RefusesFullScreen},
                                         FirstLookDesktop{"openbox", WindowManager::Openbox},
                                         FirstLookDesktop{"no_window_manager", WindowManager::Absent}),
                         [](const testing::TestParamInfo<FirstLookDesktop>& desktop) {
                             return std::string(desktop.param.name);
                         });

// On the desktop, a manager held that then ends (true) or goes on; and that has said it runs, or not yet (true: one
// still starting).
using HeldManager = std::tuple<FirstLookDesktop, bool, bool>;

class HeldManagerTest : public SdlWindowTest, public testing::WithParamInterface<HeldManager> {
protected:
    HeldManagerTest() : SdlWindowTest(1024, 768, std::get<0>(GetParam()).manager) {}
};

// A window manager that cannot answer as the game starts (stopped), and goes on or ends a moment later: the window
// told to be full screen comes full screen all the same, from the manager or covering the desktop itself.
TEST_P(HeldManagerTest, AWindowShownFullScreenWhileTheManagerCannotAnswerEndsFullScreen) {
    DesktopLook look(display_);
    ASSERT_TRUE(look.Opened());
    auto window = CreateRealWindow(false);
    ASSERT_TRUE(window) << SDL_GetError();
    display_.HoldManager(true);
    if (std::get<2>(GetParam())) look.HideManager(true);
    // When the manager is let go makes no difference to the end; a moment after the window asks to show, as a player's
    // busy desktop.
    std::thread release([this, &look] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (std::get<1>(GetParam())) {
            display_.EndManager();
        } else {
            if (std::get<2>(GetParam())) look.HideManager(false);
            display_.HoldManager(false);
        }
    });
    WithinHangGuard("showing the window", [&] { window->SetFullScreen(true); });
    release.join();
    ::Window xwindow = XWindowOf(*window);
    const ScreenArea screen{0, 0, 1024, 768};
    // As the game goes on: it draws its frames and takes its events.
    auto start = std::chrono::steady_clock::now();
    while (look.AreaOf(xwindow) != screen &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs)) {
        PresentColour(*window, 0x00C03020u);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(look.AreaOf(xwindow), screen);
}

INSTANTIATE_TEST_SUITE_P(Desktops, HeldManagerTest,
                         testing::Combine(testing::Values(FirstLookDesktop{"metacity", WindowManager::Metacity},
                                                          FirstLookDesktop{"openbox", WindowManager::Openbox}),
                                          testing::Values(false, true), testing::Values(false, true)),
                         [](const testing::TestParamInfo<HeldManager>& desktop) {
                             return std::string(std::get<0>(desktop.param).name) +
                                    (std::get<2>(desktop.param) ? "_starting" : "") +
                                    (std::get<1>(desktop.param) ? "_that_ends" : "_that_goes_on");
                         });

// A desktop of the size under openbox.
template <int Width, int Height>
class OpenboxDesktopTest : public SdlWindowTest {
protected:
    OpenboxDesktopTest() : SdlWindowTest(Width, Height, WindowManager::Openbox) {}
};
using DesktopOfTheWindowsSizeTest = OpenboxDesktopTest<800, 600>;
using LaptopDesktopTest = OpenboxDesktopTest<1366, 768>;

// The desktop's look opened, and the window made full screen and covering the laptop's desktop; false when either
// cannot be had.
bool ShowFullScreen(DesktopLook& look, std::unique_ptr<platform::Window>& window, ::Window& xwindow) {
    if (!look.Opened() || !(window = CreateRealWindow(true))) return false;
    xwindow = XWindowOf(*window);
    return look.Sized(xwindow, 1366, 768);
}

// On a desktop of the window's own size full screen leaves the window's size as it was, in both directions: each
// frame handed over after a switch shows as soon as the window manager has answered, at the start and at each switch.
TEST_F(DesktopOfTheWindowsSizeTest, AFrameShowsOnceTheWindowManagerHasAnswered) {
    DesktopLook look(display_);
    ASSERT_TRUE(look.Opened());
    auto window = CreateRealWindow(true);
    ASSERT_TRUE(window) << SDL_GetError();
    ::Window xwindow = XWindowOf(*window);
    struct Step {
        bool fullScreen;
        uint32_t colour;
    };
    const Step steps[] = {{true, 0x00C03020u}, {false, 0x0020C030u}, {true, 0x003020C0u}, {false, 0x00C0C020u}};
    for (size_t step = 0; step < std::size(steps); ++step) {
        if (step > 0) window->SetFullScreen(steps[step].fullScreen);
        ASSERT_TRUE(look.StateSettles(xwindow, steps[step].fullScreen)) << "step " << step;
        PresentColour(*window, steps[step].colour);
        EXPECT_EQ(look.ColourAtMiddle(xwindow), steps[step].colour & 0xFFFFFFu) << "step " << step;
    }
}

// The server drops the window's picture as the window manager gives it its new shape: the last frame shows at the new
// place in the pass over the events that reads the notice of the shape, before the game paints anew or draws its next
// frame (a whole frame's work, in a day).
TEST_F(LaptopDesktopTest, TheLastFrameShowsInTheNewShapeBeforeTheGamePaintsAnew) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowFullScreen(look, window, xwindow)) << SDL_GetError();
    constexpr uint32_t kColour = 0x00C03020u;
    PresentColour(*window, kColour);
    ASSERT_EQ(look.ColourAtMiddle(xwindow), kColour);
    for (bool fullScreen : {false, true, false, true}) {
        window->SetFullScreen(fullScreen);
        ASSERT_TRUE(fullScreen ? look.Sized(xwindow, 1366, 768) : look.Sized(xwindow, 800, 600));
        // As the game does: it paints anew when told so, and draws its next frame once no record waits.
        platform::NativeEvent record;
        while (window->PollEvent(record))
            if (record.message == platform::kMsgPaint)
                EXPECT_EQ(look.ColourAtMiddle(xwindow), kColour) << "told to paint, full screen " << fullScreen;
        EXPECT_EQ(look.ColourAtMiddle(xwindow), kColour) << "no record waits, full screen " << fullScreen;
    }
}

// The desktop's look opened, and the window made (not full screen), shown with a frame of the colour and standing at
// its size; false when either cannot be had.
bool ShowWindow(DesktopLook& look, std::unique_ptr<platform::Window>& window, ::Window& xwindow, uint32_t colour) {
    if (!look.Opened() || !(window = CreateRealWindow(false))) return false;
    xwindow = XWindowOf(*window);
    PresentColour(*window, colour);
    return look.Sized(xwindow, 800, 600);
}

// A desktop of a laptop's size whose window manager takes no request to change a window's shape.
class RefusingManagerLaptopTest : public SdlWindowTest {
protected:
    RefusingManagerLaptopTest() : SdlWindowTest(1366, 768, WindowManager::RefusesFullScreen) {}
};

// A window manager may shape its frame before the window (openbox, now and then): asked to switch, the window shows
// black rather than its old picture cut to the frame, until a frame is drawn whole in the shape it is given; here the
// manager never answers, so that frame comes in the shape the window had.
TEST_F(RefusingManagerLaptopTest, AWindowAskedToSwitchShowsBlackUntilItIsDrawnWholeAgain) {
    constexpr uint32_t kColour = 0x00C03020u;
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, kColour)) << SDL_GetError();
    ASSERT_TRUE(look.ShowsAtMiddle(xwindow, kColour));
    window->SetFullScreen(true);
    EXPECT_TRUE(look.ShowsAtMiddle(xwindow, 0));
    bool shownAgain = false;
    for (int pass = 0; pass < kHangGuardMs / 5 && !shownAgain; ++pass) {
        PresentColour(*window, kColour);
        shownAgain = look.ColourAtMiddle(xwindow) == kColour;
        if (!shownAgain) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(shownAgain);
}

// A desktop of a laptop's size without a window manager.
class NoManagerLaptopTest : public SdlWindowTest {
protected:
    NoManagerLaptopTest() : SdlWindowTest(1366, 768, WindowManager::Absent) {}
};

// Without a window manager the window is placed and sized in one step each way: no shape between shows the old picture
// at the new place (in the screen's top left corner) or of the new size at the old place.
TEST_F(NoManagerLaptopTest, EachSwitchPlacesAndSizesTheWindowAtOnce) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, 0x00C03020u)) << SDL_GetError();
    const ScreenArea windowed{283, 84, 800, 600}, fullScreen{0, 0, 1366, 768};
    look.Shapes(xwindow);
    for (bool on : {true, false, true}) {
        window->SetFullScreen(on);
        const ScreenArea& asked = on ? fullScreen : windowed;
        ASSERT_TRUE(look.Sized(xwindow, asked.width, asked.height));
        EXPECT_EQ(look.Shapes(xwindow), std::vector<ScreenArea>{asked}) << "full screen " << on;
    }
}

// The display made anew for a switch hands over a black frame before the game's first picture on it: the window keeps
// the last picture in its new place until a frame with something in it comes.
TEST_F(NoManagerLaptopTest, ABlackFrameAfterASwitchLeavesTheLastPictureShown) {
    constexpr uint32_t kColour = 0x00C03020u, kNext = 0x0020C030u;
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, kColour)) << SDL_GetError();
    ASSERT_EQ(look.ColourAtMiddle(xwindow), kColour);
    for (bool on : {true, false}) {
        window->SetFullScreen(on);
        ASSERT_TRUE(on ? look.Sized(xwindow, 1366, 768) : look.Sized(xwindow, 800, 600));
        PresentColour(*window, 0);
        EXPECT_EQ(look.ColourAtMiddle(xwindow), kColour) << "full screen " << on;
    }
    PresentColour(*window, kNext);
    EXPECT_EQ(look.ColourAtMiddle(xwindow), kNext);
}

// An X error in the answer to a request about a window gone (SDL asks about the window manager's frame of the window,
// which metacity may have destroyed meanwhile at a switch) is said, and the game and its window go on.
TEST_F(SdlWindowTest, AnXErrorAboutAWindowGoneLeavesTheGameRunning) {
    constexpr uint32_t kColour = 0x00C03020u, kNext = 0x0020C030u;
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, kColour)) << SDL_GetError();
    Display* connection = ConnectionOf(*window);
    ASSERT_NE(connection, nullptr);
    ::Window gone = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(connection, gone);
    XWindowAttributes attributes;
    testing::internal::CaptureStderr();
    EXPECT_EQ(XGetWindowAttributes(connection, gone, &attributes), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("BadWindow"), std::string::npos);
    PresentColour(*window, kNext);
    EXPECT_EQ(look.ColourAtMiddle(xwindow), kNext);
}

// A window shown, its own connection to the server and another client's, which sends the window messages.
class ServerMessageTest : public SdlWindowTest {
protected:
    void ShowBesideAnotherClient() {
        ASSERT_TRUE(ShowWindow(look_, window_, xwindow_, 0x00336699u)) << SDL_GetError();
        own_ = ConnectionOf(*window_);
        ASSERT_NE(own_, nullptr);
        other_ = XOpenDisplay(display_.Name().c_str());
        ASSERT_NE(other_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        if (other_) XCloseDisplay(other_);
        SdlWindowTest::TearDown();
    }

    DesktopLook look_{display_};
    std::unique_ptr<platform::Window> window_;
    ::Window xwindow_ = 0;
    Display* own_ = nullptr;
    Display* other_ = nullptr;
};

// The wait at rest ends with the server's next message to the window: one sent during the wait or before it, and one
// that the window's connection has read already with an answer (it waits in the X library's queue, no longer on the
// connection).
TEST_F(ServerMessageTest, AMessageFromTheServerEndsTheWaitWhereverItWaits) {
    ASSERT_NO_FATAL_FAILURE(ShowBesideAnotherClient());
    for (bool readAlready : {false, true}) {
        SCOPED_TRACE(readAlready ? "read already" : "on the connection");
        platform::NativeEvent record;
        while (window_->PollEvent(record)) {
        }
        // Another client clears the window: the server tells the window to draw itself again.
        std::thread sender([&] {
            XClearArea(other_, xwindow_, 0, 0, 0, 0, True);
            XSync(other_, False);
        });
        if (readAlready) {
            sender.join();
            XSync(own_, False);
        }
        window_->WaitForEvent(UINT32_MAX);  // without the message: no end
        if (!readAlready) sender.join();
    }
}

// A quit posted is seen without reading the connection: a message the server sent meanwhile stays on it, and the
// next PollEvent reads it with the quit.
TEST_F(ServerMessageTest, APostedQuitIsSeenWithoutReadingTheServer) {
    ASSERT_NO_FATAL_FAILURE(ShowBesideAnotherClient());
    platform::NativeEvent record;
    while (window_->PollEvent(record)) {
    }
    XClearArea(other_, xwindow_, 0, 0, 0, 0, True);  // the server tells the window to draw itself again
    XSync(other_, False);
    pollfd connection{ConnectionNumber(own_), POLLIN, 0};
    ASSERT_EQ(poll(&connection, 1, 10000), 1);
    window_->PostQuit();
    uint32_t code = 1;
    EXPECT_TRUE(window_->QuitWaiting(code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(SDL_HasEvent(SDL_WINDOWEVENT));
    EXPECT_EQ(poll(&connection, 1, 0), 1);
    bool quit = false;
    while (!quit && window_->PollEvent(record)) quit = record.message == platform::kMsgQuit;
    EXPECT_TRUE(quit);
    EXPECT_EQ(poll(&connection, 1, 0), 0);
}

// The X server goes away under the window: the window tells it with the quit record, whether the server went before
// PollEvent, before the wait (which would not end on the connection gone) or while it waits. Each case in a process of
// its own, as a connection lost stays lost for the process.
TEST_F(SdlWindowTest, AServerGoneIsToldWhetherItWentBeforeThePollBeforeTheWaitOrDuringIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Gone { BeforeThePoll, BeforeTheWait, DuringTheWait };
    for (Gone gone : {Gone::BeforeThePoll, Gone::BeforeTheWait, Gone::DuringTheWait}) {
        SCOPED_TRACE(gone == Gone::BeforeThePoll ? "before the poll"
                     : gone == Gone::BeforeTheWait ? "before the wait"
                                                   : "during the wait");
        EXPECT_EXIT(
            {
                std::unique_ptr<platform::Window> window = CreateRealWindow(false);
                if (!window) std::_Exit(2);
                platform::NativeEvent record;
                while (window->PollEvent(record)) {
                }
                std::thread stopper;
                if (gone == Gone::DuringTheWait) {
                    stopper = std::thread([this] { display_.StopServer(); });
                } else {
                    display_.StopServer();
                }
                if (gone != Gone::BeforeThePoll) window->WaitForEvent(UINT32_MAX);  // no end without the loss found
                if (stopper.joinable()) stopper.join();
                bool told = window->PollEvent(record) && record.message == platform::kMsgQuit &&
                            record.code == platform::kQuitDisplayLost;
                std::_Exit(told ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Without a window manager nobody gives the message box the keyboard: the window does, and Return closes the box
// wherever the pointer stands.
TEST_F(SdlWindowTest, TheMessageBoxTakesTheKeysWithoutAWindowManager) {
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed here";
    DesktopLook look(display_);
    ASSERT_TRUE(look.Opened());
    auto window = CreateRealWindow(false);
    ASSERT_TRUE(window) << SDL_GetError();
    look.MovePointer(0, 0);  // beside the box, which shows in the middle of the screen
    std::atomic<bool> closed{false};
    std::thread box([&] {
        IGNORE_DISPLAY_LIBRARY_LEAKS();
        window->ShowMessageBox("Refused", "The game cannot start.");
        CHECK_LEAKS_AGAIN();
        closed = true;
    });
    ::Window shown = look.NextMapped();  // the window is not shown: the box is the only window to show
    EXPECT_NE(shown, 0u) << "no box shows";
    bool focused = shown != 0 && look.Focused(shown);
    EXPECT_TRUE(focused) << "the box never has the keyboard";
    if (shown != 0 && !focused) look.Focus(shown);  // to close it all the same
    std::string pressReturn = "DISPLAY=" + display_.Name() + " xdotool key Return";
    EXPECT_EQ(std::system(pressReturn.c_str()), 0);
    box.join();
    EXPECT_TRUE(closed);
}

// Metacity takes the window in anew at each switch, taking the focus away and giving it back.
class MetacityDesktopTest : public SdlWindowTest {
protected:
    MetacityDesktopTest() : SdlWindowTest(1280, 1024, WindowManager::Metacity) {}
};

// The records the window gives in the time, taken as the game takes them.
std::vector<platform::NativeEvent> RecordsFor(platform::Window& window, std::chrono::milliseconds time) {
    std::vector<platform::NativeEvent> records;
    platform::NativeEvent record;
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < time;) {
        while (window.PollEvent(record)) records.push_back(record);
        window.WaitForEvent(10);
    }
    return records;
}

bool ToldOfALoss(const std::vector<platform::NativeEvent>& records) {
    return std::any_of(records.begin(), records.end(), [](const platform::NativeEvent& record) {
        return record.message == platform::kMsgActivateApp && record.code == 0;
    });
}

// A busy window manager that starts on a switch long after the request: the focus it takes away meanwhile is no loss
// the game hears of (it would pause the shop), however late the manager answers.
TEST_F(MetacityDesktopTest, AFocusTakenByALateSwitchIsNotTold) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, 0x00C03020u)) << SDL_GetError();
    std::string activate = "DISPLAY=" + display_.Name() + " xdotool windowactivate " + std::to_string(xwindow);
    ASSERT_EQ(std::system(activate.c_str()), 0);
    ASSERT_TRUE(look.Focused(xwindow));
    RecordsFor(*window, std::chrono::milliseconds(100));
    for (bool on : {true, false}) {
        display_.HoldManager(true);
        window->SetFullScreen(on);
        // Past the time a loss was once held for.
        constexpr std::chrono::milliseconds kPastSettle(platform::SwitchFocus::kSettleMs + 500);
        std::vector<platform::NativeEvent> records = RecordsFor(*window, kPastSettle);
        display_.HoldManager(false);
        ASSERT_TRUE(look.StateSettles(xwindow, on)) << "full screen " << on;
        ASSERT_TRUE(look.Focused(xwindow)) << "full screen " << on;
        // The switch is over once the focus is back and the time a loss is held after the answer has passed.
        std::vector<platform::NativeEvent> after = RecordsFor(*window, kPastSettle);
        records.insert(records.end(), after.begin(), after.end());
        EXPECT_FALSE(ToldOfALoss(records)) << "full screen " << on;
    }
}

// Hands the window an 800 x 600 frame, with the part said to have changed (null: not known), and lets it take its
// events: it shows what it may.
void PresentPart(platform::Window& window, const std::vector<uint32_t>& frame, const platform::Box* changed) {
    window.PresentFrame(frame.data(), 800, 600, 800 * 4, changed);
    platform::NativeEvent record;
    while (window.PollEvent(record)) {
    }
}

// A frame that changes in part sends only that part to the display server: what another client painted elsewhere on
// the window stays, while the part shows each change, scaled to the full screen, and nothing of the one before.
TEST_F(LaptopDesktopTest, AFrameChangedInPartSendsOnlyThatPart) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowFullScreen(look, window, xwindow)) << SDL_GetError();
    constexpr uint32_t kBackground = 0x00203040u, kSquare = 0x00E0C020u, kPainted = 0x0010F010u;
    std::vector<uint32_t> frame(800 * 600, kBackground);
    auto present = [&] { PresentPart(*window, frame, nullptr); };
    present();
    ASSERT_EQ(look.ColourAtPicturePoint(xwindow, 100, 100), kBackground);
    look.PaintOver(xwindow, 100, 100, kPainted);
    ASSERT_EQ(look.ColourAtPicturePoint(xwindow, 100, 100), kPainted);
    // A square moves across the middle of the picture, one frame a step.
    for (int left : {380, 400, 420, 600}) {
        std::fill(frame.begin(), frame.end(), kBackground);
        for (int y = 290; y < 310; ++y) std::fill_n(frame.begin() + y * 800 + left, 20, kSquare);
        present();
        EXPECT_EQ(look.ColourAtPicturePoint(xwindow, left + 10, 300), kSquare) << "square at " << left;
        EXPECT_EQ(look.ColourAtPicturePoint(xwindow, left - 10, 300), kBackground) << "behind the square at " << left;
        EXPECT_EQ(look.ColourAtPicturePoint(xwindow, 100, 100), kPainted) << "the rest sent again, square at " << left;
    }
}

// A frame handed over with the part that changed is compared and sent in that part alone, the part kept within the
// frame however far it reaches; a frame whose change is not known is compared whole, and shows any change made
// beside a part told before.
TEST_F(LaptopDesktopTest, AFrameToldItsChangedPartIsComparedThereAlone) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowFullScreen(look, window, xwindow)) << SDL_GetError();
    constexpr uint32_t kBackground = 0x00203040u, kSquare = 0x00E0C020u, kBeside = 0x0010F010u;
    std::vector<uint32_t> frame(800 * 600, kBackground);
    auto present = [&](const platform::Box* changed) { PresentPart(*window, frame, changed); };
    present(nullptr);
    ASSERT_EQ(look.ColourAtPicturePoint(xwindow, 410, 300), kBackground);
    // Squares of a few pixels: the scaling blends a pixel with its neighbours.
    auto paint = [&](int x, int y, uint32_t colour) {
        for (int row = y - 4; row < y + 4; ++row) std::fill_n(frame.begin() + row * 800 + x - 4, 8, colour);
    };
    paint(410, 300, kSquare);
    paint(100, 100, kBeside);
    const platform::Box square{400, 290, 20, 20};
    present(&square);
    EXPECT_EQ(look.ColourAtPicturePoint(xwindow, 410, 300), kSquare);
    EXPECT_EQ(look.ColourAtPicturePoint(xwindow, 100, 100), kBackground) << "compared beside the part told";
    present(nullptr);
    EXPECT_EQ(look.ColourAtPicturePoint(xwindow, 100, 100), kBeside) << "a frame compared whole";
    paint(700, 500, kSquare);
    const platform::Box pastTheFrame{-50, -50, 2000, 2000};
    present(&pastTheFrame);
    EXPECT_EQ(look.ColourAtPicturePoint(xwindow, 700, 500), kSquare);
}

// A frame handed over part by part, each time with the part it changed, shows on the screen as the whole frame
// scaled: the parts join without a seam, and nothing of the frames before stays.
TEST_F(LaptopDesktopTest, AFrameHandedOverInPartsReachesTheScreenWhole) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowFullScreen(look, window, xwindow)) << SDL_GetError();
    // Unrelated neighbours: any pixel scaled from the wrong frame, or blended across a part's edge, shows.
    uint32_t seed = 1;
    auto noise = [&seed] { return (seed++ * 2654435761u) >> 8; };
    std::vector<uint32_t> frame(800 * 600);
    std::generate(frame.begin(), frame.end(), noise);
    PresentPart(*window, frame, nullptr);
    const platform::Box parts[] = {{100, 100, 37, 23}, {120, 110, 40, 40}, {0, 0, 9, 9}, {790, 580, 10, 20},
                                   {400, 300, 1, 1},   {401, 300, 1, 1}};
    for (const platform::Box& part : parts) {
        for (int y = part.y; y < part.y + part.height; ++y)
            std::generate_n(frame.begin() + y * 800 + part.x, part.width, noise);
        PresentPart(*window, frame, &part);
    }
    ScreenArea area;
    std::vector<unsigned long> shown = look.Colours(xwindow, area);
    ASSERT_EQ(shown.size(), static_cast<size_t>(area.width) * area.height);
    platform::PictureFit fit(800, 600, area.width, area.height);
    platform::Box place = fit.Place();
    std::vector<uint32_t> whole(shown.size());
    ASSERT_TRUE(platform::ScaleFramePart({frame.data(), 800, 600, 800 * 4}, place,
                                         {whole.data(), area.width, area.height, area.width * 4}, place));
    int differing = 0;
    for (int y = place.y; y < place.y + place.height; ++y)
        for (int x = place.x; x < place.x + place.width; ++x) {
            size_t at = static_cast<size_t>(y) * area.width + x;
            differing += (shown[at] & 0xFFFFFFu) != (whole[at] & 0xFFFFFFu);
        }
    EXPECT_EQ(differing, 0) << "of " << place.width * place.height << " pixels";
}

// The first record the window gives that the test waits for; false when none comes.
bool AwaitRecord(platform::Window& window, const std::function<bool(const platform::NativeEvent&)>& wanted,
                 platform::NativeEvent& found) {
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
        while (window.PollEvent(found))
            if (wanted(found)) return true;
        window.WaitForEvent(10);
    }
    return false;
}

bool AwaitActivation(platform::Window& window, bool active) {
    platform::NativeEvent record;
    return AwaitRecord(window, [active](const platform::NativeEvent& r) {
        return r.message == platform::kMsgActivateApp && r.code == (active ? 1u : 0u);
    }, record);
}

bool AwaitReturn(platform::Window& window, uint32_t message, platform::NativeEvent& record) {
    return AwaitRecord(window, [message](const platform::NativeEvent& r) {
        return r.message == message && r.code == platform::kVkReturn;
    }, record);
}


// Metacity takes the focus away and gives it back at each switch to full screen, and SDL forgets the keys down when
// the focus goes: the next press of Return still held (the keyboard's repeat) must stay a repeat, or a held
// Alt+Return switches again and again. A key released while the focus was away and pressed again is a new press.
TEST_F(SdlWindowTest, AKeyHeldAcrossALossOfFocusPressesAsARepeat) {
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed here";
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, 0x00C03020u)) << SDL_GetError();
    auto xdotool = [this](const std::string& keys) {
        return std::system(("DISPLAY=" + display_.Name() + " xdotool " + keys).c_str());
    };
    struct Case {
        const char* name;
        const char* whileAway;  // what the keyboard does while the focus is away
        bool repeat;            // the press of Return once the focus is back
    };
    const Case cases[] = {{"held", "", true}, {"released and pressed again", "keyup Return", false}};
    for (const Case& c : cases) {
        look.Focus(xwindow);
        ASSERT_TRUE(look.Focused(xwindow)) << c.name;
        ASSERT_EQ(xdotool("keydown Return"), 0);
        platform::NativeEvent press;
        ASSERT_TRUE(AwaitReturn(*window, platform::kMsgKeyDown, press)) << c.name;
        EXPECT_FALSE(press.repeat) << c.name << ": the first press";
        // The records before each change of focus are taken with it: the keyboard's own repeats among them.
        look.Focus(None);
        ASSERT_TRUE(AwaitActivation(*window, false)) << c.name;
        if (*c.whileAway) ASSERT_EQ(xdotool(c.whileAway), 0);
        look.Focus(xwindow);
        ASSERT_TRUE(AwaitActivation(*window, true)) << c.name;
        ASSERT_EQ(xdotool("keydown Return"), 0);
        ASSERT_TRUE(AwaitReturn(*window, platform::kMsgKeyDown, press)) << c.name;
        EXPECT_EQ(press.repeat, c.repeat) << c.name << ": the press once the focus is back";
        ASSERT_EQ(xdotool("keyup Return"), 0);
        ASSERT_TRUE(AwaitReturn(*window, platform::kMsgKeyUp, press)) << c.name;
    }
}

// Every record the window gives up to the next paint record (the test uncovers the window after what it waits for).
std::vector<platform::NativeEvent> RecordsUpToPaint(platform::Window& window) {
    std::vector<platform::NativeEvent> records;
    platform::NativeEvent record;
    AwaitRecord(window, [&](const platform::NativeEvent& r) {
        records.push_back(r);
        return r.message == platform::kMsgPaint;
    }, record);
    return records;
}

// The window manager answers a switch and gives the focus back a moment after it took it, while the game draws no
// frame for longer than a switch lasts: the loss and the focus given back wait in one queue, and the game hears of
// neither. A loss not given back is told, once the switch is over.
TEST_F(RefusingManagerLaptopTest, ALossDuringASwitchIsToldOnlyWhenTheFocusDoesNotComeBack) {
    DesktopLook look(display_);
    std::unique_ptr<platform::Window> window;
    ::Window xwindow = 0;
    ASSERT_TRUE(ShowWindow(look, window, xwindow, 0x00C03020u)) << SDL_GetError();
    for (bool givenBack : {false, true}) {
        SCOPED_TRACE(givenBack ? "given back" : "not given back");
        look.Focus(xwindow);
        ASSERT_TRUE(AwaitActivation(*window, true));
        window->SetFullScreen(!givenBack);  // this manager leaves it to the test to answer
        std::vector<platform::NativeEvent> records;
        auto take = [&] {
            std::vector<platform::NativeEvent> taken = RecordsUpToPaint(*window);
            records.insert(records.end(), taken.begin(), taken.end());
        };
        look.Focus(None);
        look.Uncover(xwindow);
        take();  // the loss read, held back while the switch awaits its answer
        look.SetFullScreenState(xwindow, !givenBack);
        look.Uncover(xwindow);
        take();  // the answer read
        if (!givenBack) {
            EXPECT_FALSE(ToldOfALoss(records));
            EXPECT_TRUE(AwaitActivation(*window, false));
            continue;
        }
        look.Focus(xwindow);
        // The game's frame takes past the time a loss is held after the answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(platform::SwitchFocus::kSettleMs + 500));
        look.Uncover(xwindow);
        take();
        std::vector<platform::NativeEvent> after = RecordsFor(*window, std::chrono::milliseconds(200));
        records.insert(records.end(), after.begin(), after.end());
        EXPECT_FALSE(ToldOfALoss(records));
    }
}

}  // namespace
