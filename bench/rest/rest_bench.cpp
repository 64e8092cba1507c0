// A screen at rest, full screen on a virtual desktop of 1920 x 1080 served as a window manager would: the processor
// time the game and the X server take while nothing but the screen's own animation moves (the main menu's potion
// and its sparkles; nothing on the start panel once its border has run). The game is started as a player starts it
// (a new player: the start panel, then a click on Start for the main menu). Each figure is a share of one core over kMeasureMs of
// wall time, taken kSettleMs after the screen came to rest: "game_core" (all of the game's threads), "xserver_core",
// and "game_faults", the game's page faults over that time.
// OverMainMenu does the same with a screen opened over the main menu by a click on its button (the name prompt
// through Play, as a new player; the trophy cabinet, the options, the credits and the Quit question; the players'
// panel, for a player the game made first, run headless over the same data folder through the name prompt), the
// players' panel also full screen on 800 x 600.
// Given another build's game, each case runs this build's game and the other's in turn (this one first on even
// repetitions), the other's figures as "other_game_core", "other_xserver_core" and "other_game_faults".
//
//   bench_rest [OTHER/alembria]     another build's game beside this one (its assets beside it)
#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// A desktop's size in pixels; the game's picture of 800 x 600 fills its height, centred.
struct Desktop {
    int width, height;
};
constexpr Desktop kDesktops[] = {{1920, 1080}, {800, 600}};
constexpr int kPatienceMs = 120000;
constexpr int kSettleMs = 3000;
constexpr int kMeasureMs = 10000;

std::string gGame = ALEMBRIA_GAME;
std::string gOther;

// The start panel stands still this long after the game's first frame (the studio's card, the panel's slide and
// its border); the main menu this long after the click on Start (the transition).
constexpr int kPanelMs = 8000;
constexpr int kMenuMs = 6000;
// The middle of the rug (game pixels), lit yellow under the main menu and dull brown under the start panel.
constexpr int kRugX = 573, kRugY = 545;
// A click on Start that lands before the panel takes it is made again, this many times at most.
constexpr int kStartClicks = 3;

// What a process used so far, all its threads: user and system time in seconds, and page faults.
struct ProcessUse {
    double seconds = 0, faults = 0;
};

ProcessUse UseOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t name = text.rfind(')');
    if (name == std::string::npos) return {};
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    ProcessUse use;
    double ticks = 0;
    // minflt is the 10th field, majflt the 12th, utime and stime the 14th and 15th; the state (3rd) comes first
    // behind the name.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 10 || index == 12) use.faults += std::stod(field);
        if (index >= 14) ticks += std::stod(field);
    }
    use.seconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    return use;
}

struct RestCost {
    double gameCore = -1, serverCore = -1, gameFaults = -1;
};

// A screen over the main menu, opened by a click on the menu's button (game pixels of 800 x 600), as a new player
// or as one who has a name.
struct OverMenu {
    const char* name;
    int x, y;
    bool player = false;
};
constexpr OverMenu kOverMenu[] = {
    {"name_prompt", 176, 198}, {"trophies", 176, 260}, {"options", 176, 330},
    {"credits", 106, 459},     {"quit", 246, 459},     {"players", 176, 270, true},
};
constexpr int kPlayersPanel = 5;  // of kOverMenu

// A new player's first steps, played by the game headless: Start, Play, a name, then the level select it opens.
constexpr const char* kNewPlayerSteps =
    "wait until panel = clsStart:rest\nclick 404 448\nwait until screen = TMainMenu\nwait until transition = open\n"
    "click 176 198\nwait until panel = clsEnterName:rest\ntype Tessa\nclick 320 375\nwait until screen = "
    "guiLevelSelect\n";

// Where a point of the game's picture shows on the desktop.
int ScreenX(const Desktop& desktop, int x) {
    return (desktop.width - 800 * desktop.height / 600) / 2 + x * desktop.height / 600;
}
int ScreenY(const Desktop& desktop, int y) { return y * desktop.height / 600; }

// Serves the desktop for the time given, as a window manager would.
void ServeFor(Display* display, int ms) {
    for (Clock::time_point start = Clock::now(); Clock::now() - start < std::chrono::milliseconds(ms);) {
        ServeDesktop(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// True once the main menu shows: the rug's middle is lit.
bool MainMenuShows(Display* display, const Desktop& desktop) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), ScreenX(desktop, kRugX), ScreenY(desktop, kRugY), 1,
                              1, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    unsigned red = (pixel >> 16) & 0xFF, blue = pixel & 0xFF;
    return red > 220 && blue < 170;
}

// A click at the point of the screen, the pointer then taken out of the picture, so that no button under it glows.
bool ClickAt(const std::string& desktopName, int x, int y) {
    std::string press = "DISPLAY=" + desktopName + " xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1";
    if (std::system(press.c_str()) != 0) return false;
    return std::system(("DISPLAY=" + desktopName + " xdotool mousemove 10 10").c_str()) == 0;
}

// Clicks Start until the main menu shows (the transition waited out each time), as a player clicks again.
bool OpenMainMenu(Display* display, const std::string& desktopName, const Desktop& desktop) {
    for (int click = 0; click < kStartClicks; ++click) {
        if (!ClickAt(desktopName, ScreenX(desktop, 404), ScreenY(desktop, 448))) return false;
        ServeFor(display, kMenuMs);
        if (MainMenuShows(display, desktop)) return true;
    }
    return false;
}

// A player made by the game itself in the data folder under home: its new player's steps played headless.
bool MakePlayer(const std::string& game, const fs::path& home) {
    fs::path steps = home / "new_player.scenario";
    std::ofstream(steps) << kNewPlayerSteps;
    int quiet = open("/dev/null", O_WRONLY);
    pid_t pid = StartOnDesktop(game, {"--headless", "--scenario", steps.string()}, "", home, quiet);
    close(quiet);
    int status = -1;
    return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The game on a desktop of its own, brought to the screen as a player brings it there (a click on Start for the main
// menu, then one on the menu's button for a screen over it), and measured at rest there.
RestCost MeasureRest(const std::string& game, bool mainMenu, const OverMenu* over = nullptr,
                     const Desktop& size = kDesktops[0]) {
    RestCost cost;
    VirtualDisplay desktop(size.width, size.height, WindowManager::Absent);
    Display* display = desktop.Name().empty() ? nullptr : XOpenDisplay(desktop.Name().c_str());
    if (!display) return cost;
    WatchDesktop(display);
    fs::path home = fs::temp_directory_path() / ("alembria-bench-rest-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    if (over && over->player && !MakePlayer(game, home)) {
        XCloseDisplay(display);
        fs::remove_all(home);
        return cost;
    }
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
        if (mainMenu) shown = OpenMainMenu(display, desktop.Name(), size);
        if (shown && over) {
            shown = ClickAt(desktop.Name(), ScreenX(size, over->x), ScreenY(size, over->y));
            ServeFor(display, kMenuMs);
        }
    }
    if (shown && waitpid(pid, nullptr, WNOHANG) == 0) {
        ServeFor(display, kSettleMs);
        pid_t server = desktop.ServerPid();
        ProcessUse gameBefore = UseOf(pid), serverBefore = UseOf(server);
        Clock::time_point start = Clock::now();
        ServeFor(display, kMeasureMs);
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        ProcessUse gameAfter = UseOf(pid);
        cost.gameCore = (gameAfter.seconds - gameBefore.seconds) / wall;
        cost.serverCore = (UseOf(server).seconds - serverBefore.seconds) / wall;
        cost.gameFaults = gameAfter.faults - gameBefore.faults;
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

// This build's game and the other's in turn, measured the same way; false when one did not reach the screen.
template <class Measure>
bool MeasureInTurn(benchmark::State& state, Measure measure) {
    static int repetition = 0;  // across --benchmark_repetitions and the benchmark's cases
    bool otherFirst = !gOther.empty() && repetition++ % 2 == 1;
    RestCost other;
    if (otherFirst) other = measure(gOther);
    RestCost ours = measure(gGame);
    if (!gOther.empty() && !otherFirst) other = measure(gOther);
    if (ours.gameCore < 0 || (!gOther.empty() && other.gameCore < 0)) {
        state.SkipWithError("the game did not reach the screen at rest");
        return false;
    }
    state.SetIterationTime(kMeasureMs / 1000.0);
    state.counters["game_core"] = ours.gameCore;
    state.counters["xserver_core"] = ours.serverCore;
    state.counters["game_faults"] = ours.gameFaults;
    if (!gOther.empty()) {
        state.counters["other_game_core"] = other.gameCore;
        state.counters["other_xserver_core"] = other.serverCore;
        state.counters["other_game_faults"] = other.gameFaults;
    }
    return true;
}

// state.range(0): 1 the main menu, 0 the start panel.
void AtRest(benchmark::State& state) {
    bool mainMenu = state.range(0) == 1;
    for (auto _ : state)
        if (!MeasureInTurn(state, [&](const std::string& game) { return MeasureRest(game, mainMenu); })) break;
}
BENCHMARK(AtRest)->ArgName("main_menu")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// state.range(0): the screen of kOverMenu; state.range(1): the desktop of kDesktops.
void OverMainMenu(benchmark::State& state) {
    const OverMenu& over = kOverMenu[state.range(0)];
    const Desktop& desktop = kDesktops[state.range(1)];
    state.SetLabel(std::string(over.name) + " " + std::to_string(desktop.width) + "x" + std::to_string(desktop.height));
    for (auto _ : state)
        if (!MeasureInTurn(state, [&](const std::string& game) { return MeasureRest(game, true, &over, desktop); }))
            break;
}
// Every screen full screen on the large desktop; the players' panel on the small one too.
void OverMainMenuCases(benchmark::internal::Benchmark* cases) {
    for (int screen = 0; screen < static_cast<int>(std::size(kOverMenu)); ++screen) cases->Args({screen, 0});
    cases->Args({kPlayersPanel, 1});
}
BENCHMARK(OverMainMenu)
    ->ArgNames({"screen", "desktop"})
    ->Apply(OverMainMenuCases)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) gOther = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
