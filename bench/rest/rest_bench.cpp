// A screen at rest, full screen on a virtual desktop of 1920 x 1080 served as a window manager would: the processor
// time the game and the X server take while nothing but the screen's own animation moves (the main menu's potion
// and its sparkles; nothing on the start panel once its border has run). The game is started as a player starts it
// (a new player: the start panel, then a click on Start for the main menu). Each figure is a share of one core over kMeasureMs of
// wall time, taken kSettleMs after the screen came to rest: "game_core" (all of the game's threads), "xserver_core".
// Given another build's game, each case runs this build's game and the other's in turn (this one first on even
// repetitions), the other's figures as "other_game_core" and "other_xserver_core".
//
//   bench_rest [OTHER/alembria]     another build's game beside this one (its assets beside it)
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/desktop/desktop_game.h"
#include "tests/support/virtual_display.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kPatienceMs = 120000;
constexpr int kSettleMs = 3000;
constexpr int kMeasureMs = 10000;

std::string gGame = ALEMBRIA_GAME;
std::string gOther;

// The start panel stands still this long after the game's first frame (the studio's card, the panel's slide and
// its border); the main menu this long after the click on Start (the transition).
constexpr int kPanelMs = 8000;
constexpr int kMenuMs = 6000;
// Where Start shows on the screen: the picture, 1440 x 1080, centred.
constexpr int kStartX = 240 + 404 * 1080 / 600, kStartY = 448 * 1080 / 600;
// The middle of the rug, lit yellow under the main menu and dull brown under the start panel.
constexpr int kRugX = 240 + 573 * 1080 / 600, kRugY = 545 * 1080 / 600;
// A click on Start that lands before the panel takes it is made again, this many times at most.
constexpr int kStartClicks = 3;

// User and system time of a process, all its threads, in seconds.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t name = text.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    double ticks = 0;
    // utime and stime are the 14th and 15th fields; the state (3rd) comes first behind the name.
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct RestCost {
    double gameCore = -1, serverCore = -1;
};

// Serves the desktop for the time given, as a window manager would.
void ServeFor(Display* display, int ms) {
    for (Clock::time_point start = Clock::now(); Clock::now() - start < std::chrono::milliseconds(ms);) {
        ServeDesktop(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// True once the main menu shows: the rug's middle is lit.
bool MainMenuShows(Display* display) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), kRugX, kRugY, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    unsigned red = (pixel >> 16) & 0xFF, blue = pixel & 0xFF;
    return red > 220 && blue < 170;
}

// Clicks Start until the main menu shows (the transition waited out each time), as a player clicks again.
bool OpenMainMenu(Display* display, const std::string& desktopName) {
    for (int click = 0; click < kStartClicks; ++click) {
        std::string press = "DISPLAY=" + desktopName + " xdotool mousemove " + std::to_string(kStartX) + " " +
                            std::to_string(kStartY) + " click 1";
        if (std::system(press.c_str()) != 0) return false;
        // The pointer leaves the picture, so that no button under it glows.
        std::system(("DISPLAY=" + desktopName + " xdotool mousemove 10 10").c_str());
        ServeFor(display, kMenuMs);
        if (MainMenuShows(display)) return true;
    }
    return false;
}

// The game on a desktop of its own, brought to the screen as a player brings it there (a click on Start for the main
// menu), and measured at rest there.
RestCost MeasureRest(const std::string& game, bool mainMenu) {
    RestCost cost;
    VirtualDisplay desktop(kScreenWidth, kScreenHeight, WindowManager::Absent);
    Display* display = desktop.Name().empty() ? nullptr : XOpenDisplay(desktop.Name().c_str());
    if (!display) return cost;
    WatchDesktop(display);
    fs::path home = fs::temp_directory_path() / ("alembria-bench-rest-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    int output[2];
    if (openpty(&output[0], &output[1], nullptr, nullptr, nullptr) != 0) return cost;
    pid_t pid = StartOnDesktop(game, {}, desktop.Name(), home, output[1]);
    close(output[1]);
    bool shown = false;
    // The desktop is served while the game starts.
    std::thread waiter([&] { shown = pid != 0 && WaitForLine(output[0], "first frame shown", kPatienceMs); });
    for (Clock::time_point start = Clock::now();
         !shown && Clock::now() - start < std::chrono::milliseconds(kPatienceMs);) {
        ServeFor(display, 50);
        if (waitpid(pid, nullptr, WNOHANG) != 0) break;
    }
    waiter.join();
    if (shown) {
        ServeFor(display, kPanelMs);
        if (mainMenu) shown = OpenMainMenu(display, desktop.Name());
    }
    if (shown && waitpid(pid, nullptr, WNOHANG) == 0) {
        ServeFor(display, kSettleMs);
        pid_t server = desktop.ServerPid();
        double gameBefore = ProcessorSeconds(pid), serverBefore = ProcessorSeconds(server);
        Clock::time_point start = Clock::now();
        ServeFor(display, kMeasureMs);
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        cost.gameCore = (ProcessorSeconds(pid) - gameBefore) / wall;
        cost.serverCore = (ProcessorSeconds(server) - serverBefore) / wall;
    }
    close(output[0]);
    if (pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(display);
    fs::remove_all(home);
    return cost;
}

// state.range(0): 1 the main menu, 0 the start panel.
void AtRest(benchmark::State& state) {
    bool mainMenu = state.range(0) == 1;
    static int repetition = 0;  // across --benchmark_repetitions
    for (auto _ : state) {
        bool otherFirst = !gOther.empty() && repetition++ % 2 == 1;
        RestCost other;
        if (otherFirst) other = MeasureRest(gOther, mainMenu);
        RestCost ours = MeasureRest(gGame, mainMenu);
        if (!gOther.empty() && !otherFirst) other = MeasureRest(gOther, mainMenu);
        if (ours.gameCore < 0 || (!gOther.empty() && other.gameCore < 0)) {
            state.SkipWithError("the game did not reach the screen at rest");
            break;
        }
        state.SetIterationTime(kMeasureMs / 1000.0);
        state.counters["game_core"] = ours.gameCore;
        state.counters["xserver_core"] = ours.serverCore;
        if (!gOther.empty()) {
            state.counters["other_game_core"] = other.gameCore;
            state.counters["other_xserver_core"] = other.serverCore;
        }
    }
}
BENCHMARK(AtRest)->ArgName("main_menu")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) gOther = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
