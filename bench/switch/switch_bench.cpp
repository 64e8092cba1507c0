// A switch between full screen and a window, as the player makes it with Alt+Return on the start panel and in a day
// (day 1, its pictures loaded, the clock running): from the key
// to the first look at the screen that shows the game's picture where the window's new shape places it (as large as
// the shape allows, centred, black bars beside it), on a virtual desktop of 1366 x 768 under openbox and without a
// window manager. The screen is looked at every few milliseconds. "shape_ms" is the time the window took to get its
// new shape (what the window manager or the X server does before the game can show anything there), "tries" how
// many switches were timed.
//
//   bench_switch [OTHER/alembria]     another build's game in place of this one (its assets beside it)
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/desktop/desktop_game.h"
#include "tests/support/day_scenario.h"
#include "tests/support/desktop_window.h"
#include "tests/support/virtual_display.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kScreenWidth = 1366, kScreenHeight = 768;
constexpr int kPictureWidth = 800, kPictureHeight = 600;
constexpr int kPatienceMs = 120000;
// The desktop's own colour, which neither the picture's edge nor the bars show.
constexpr unsigned long kDesktopColour = 0xFF00FF;

std::string gGame = ALEMBRIA_GAME;

// Into day 1 without its tutorial, a potion chosen; then the day runs on for the two minutes it lasts.
const std::string kDayScenario = std::string("wait until panel = clsStart:rest\nclick 404 448\n") + kMenuIntoDayOne +
                                 "lua print(\"the day runs\")\n"
                                 "wait until clock >= 20\nwait until clock >= 40\nwait until clock >= 60\n"
                                 "wait until clock >= 80\nwait until clock >= 100\n";

// The screen shows the picture placed in the window's area: the bars beside it (when there are) black, and the
// picture's left edge halfway down (the start panel's, never black) inside it.
bool PicturePlaced(Display* display, const ScreenArea& area) {
    ScreenArea picture = PictureIn(area);
    int middle = picture.y + picture.height / 2;
    unsigned long edge = PixelOnScreen(display, picture.x + 2, middle);
    if (edge == 0 || edge == kDesktopColour) return false;
    if (picture.x - area.x >= 4 && PixelOnScreen(display, area.x + (picture.x - area.x) / 2, middle) != 0) return false;
    int right = area.x + area.width, pictureRight = picture.x + picture.width;
    return right - pictureRight < 4 || PixelOnScreen(display, (pictureRight + right) / 2, middle) == 0;
}

// The area has the shape of the switch's end: the whole screen, or a window of the picture's size.
bool ShapeReached(const ScreenArea& area, bool toFullScreen) {
    return toFullScreen ? area.width == kScreenWidth && area.height == kScreenHeight
                        : area.width == kPictureWidth && area.height == kPictureHeight;
}

// Alt+Return, typed as the player types it, into the window under the pointer or holding the focus.
bool PressAltReturn(const std::string& display) {
    return std::system(("DISPLAY=" + display + " xdotool key alt+Return").c_str()) == 0;
}

struct SwitchTimes {
    double shapeMs = -1, placedMs = -1;
};

// Makes the switch and looks at the screen until the picture shows placed on the new shape.
SwitchTimes TimeSwitch(Display* display, const std::string& name, Window window, bool toFullScreen) {
    SwitchTimes times;
    Clock::time_point start = Clock::now();
    if (!PressAltReturn(name)) return times;
    auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    while (since() < kPatienceMs) {
        ScreenArea area = AreaOnScreen(display, window);
        if (times.shapeMs < 0 && ShapeReached(area, toFullScreen)) times.shapeMs = since();
        if (times.shapeMs >= 0 && PicturePlaced(display, area)) {
            times.placedMs = since();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return times;
}

// Waits until the picture shows placed in the window of the shape.
bool AwaitPicture(Display* display, Window window, bool fullScreen) {
    for (Clock::time_point start = Clock::now(); Clock::now() - start < std::chrono::milliseconds(kPatienceMs);) {
        ScreenArea area = AreaOnScreen(display, window);
        if (ShapeReached(area, fullScreen) && PicturePlaced(display, area)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// state.range(0): 1 in a day, 0 on the start panel; state.range(1): 1 under openbox, 0 without a window manager;
// state.range(2): 1 the switch to full screen, 0 the switch to a window. Each try first makes the other switch,
// untimed.
void Switch(benchmark::State& state) {
    bool day = state.range(0) == 1, openbox = state.range(1) == 1, toFullScreen = state.range(2) == 1;
    VirtualDisplay desktop(kScreenWidth, kScreenHeight, openbox ? WindowManager::Openbox : WindowManager::Absent);
    if (desktop.Name().empty() || !desktop.ManagerRunning()) {
        state.SkipWithError(desktop.Why().c_str());
        return;
    }
    Display* display = XOpenDisplay(desktop.Name().c_str());
    if (!display) {
        state.SkipWithError("the virtual desktop cannot be opened");
        return;
    }
    XSetWindowBackground(display, DefaultRootWindow(display), kDesktopColour);
    XClearWindow(display, DefaultRootWindow(display));
    XFlush(display);
    fs::path home = fs::temp_directory_path() / ("alembria-bench-switch-" + std::to_string(getpid()));
    fs::create_directories(home);
    std::vector<std::string> arguments;
    if (day) {
        std::ofstream(home / "day.scenario") << kDayScenario;
        arguments = {"--scenario", (home / "day.scenario").string()};
    }
    // The game's output on a terminal, so that each line it prints comes at once.
    int output[2];
    if (openpty(&output[0], &output[1], nullptr, nullptr, nullptr) != 0) {
        state.SkipWithError("no terminal");
        return;
    }
    pid_t game = StartOnDesktop(gGame, arguments, desktop.Name(), home, output[1]);
    close(output[1]);
    Window window = 0;
    // The game says so once its first frame shows; the day's scenario once the day runs.
    if (game == 0 || !WaitForLine(output[0], day ? "the day runs" : "first frame shown", kPatienceMs) ||
        !(window = FindWindowTitled(display, "Alembria")) || !AwaitPicture(display, window, true)) {
        state.SkipWithError("the game did not reach the place of the switch");
    } else {
        // The keys go to the window under the pointer where no window manager gives the focus.
        std::system(("DISPLAY=" + desktop.Name() + " xdotool mousemove 683 384").c_str());
        double shapeMs = 0;
        int tries = 0;
        bool fullScreen = true;  // the game starts full screen
        for (auto _ : state) {
            if (fullScreen == toFullScreen) {
                SwitchTimes back = TimeSwitch(display, desktop.Name(), window, !toFullScreen);
                if (back.placedMs < 0) {
                    state.SkipWithError("the picture did not show placed after the switch back");
                    break;
                }
            }
            SwitchTimes times = TimeSwitch(display, desktop.Name(), window, toFullScreen);
            fullScreen = toFullScreen;
            if (times.placedMs < 0) {
                state.SkipWithError("the picture did not show placed after the switch");
                break;
            }
            state.SetIterationTime(times.placedMs / 1000.0);
            shapeMs += times.shapeMs;
            ++tries;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the picture at rest again
        }
        state.counters["shape_ms"] = tries ? shapeMs / tries : 0;
        state.counters["tries"] = tries;
    }
    close(output[0]);
    if (game) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    XCloseDisplay(display);
    fs::remove_all(home);
}
BENCHMARK(Switch)
    ->ArgNames({"day", "openbox", "to_full_screen"})
    ->ArgsProduct({{0, 1}, {1, 0}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) gGame = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
