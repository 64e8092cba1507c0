// Start-up time of the game: from starting its process to its first frame on the screen of a virtual
// desktop: one of 1024 x 768 served as a window manager would (desktop_game.h), and one of the picture's own size,
// 800 x 600, under openbox. The game says "first frame shown" on its
// standard output once the frame is on the window, and is stopped there: beside the wall time, its processor time
// (all its threads, user and system) and its page faults up to that point, which hold on a busy machine too. Each
// figure is the median of the runs. Beside it, the whole run of the headless tool ui_run on a script that ends at
// once, in processor time: its start and its exit. And what one frame costs the game to put on a full screen of
// 1920 x 1080 beside one of its own 800 x 600.
//
//   bench_startup [OTHER/alembria]    another build's game (its assets beside it) started in turn with this one:
//                                     other_first_frame_ms, other_cpu_ms, other_page_faults
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/desktop/desktop_game.h"
#include "platform/backend/backend.h"
#include "platform/window/window.h"
#include "tests/support/virtual_display.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kPatienceMs = 20000;

// Waits for the line "first frame shown" on output while serving the desktop; false after kPatienceMs.
bool WaitForFirstFrame(Display* display, int output) {
    std::string text;
    pollfd sources[] = {{output, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        ServeDesktop(display);
        if (poll(sources, 2, 10) <= 0 || !(sources[0].revents & (POLLIN | POLLHUP))) continue;
        char buffer[256];
        ssize_t got = read(output, buffer, sizeof buffer);
        if (got <= 0) return false;
        text.append(buffer, static_cast<size_t>(got));
        if (text.find("first frame shown\n") != std::string::npos) return true;
    }
    return false;
}

// What one start took: to the first frame on the screen, and the game's own processor time and page faults.
struct StartCost {
    double wallMs = 0;
    double processorMs = 0;
    double pageFaults = 0;
};

// User and system time together.
double ProcessorMs(const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Only the start is measured: the game is stopped outright (SDL turns SIGTERM into a quit request, which the
// game may answer with a question on screen); answers what it used up to then.
rusage StopGame(pid_t game) {
    kill(game, SIGKILL);
    rusage usage{};
    wait4(game, nullptr, 0, &usage);
    return usage;
}

// Starts the game on the desktop and stops it at its first frame; nullopt when it showed none.
std::optional<StartCost> MeasureStart(const std::string& game, Display* display, const std::string& displayName,
                                      const fs::path& home) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    auto start = std::chrono::steady_clock::now();
    pid_t child = StartOnDesktop(game, {"--multiple"}, displayName, home, pipeEnds[1]);
    close(pipeEnds[1]);
    bool shown = child != 0 && WaitForFirstFrame(display, pipeEnds[0]);
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    close(pipeEnds[0]);
    if (!child) return std::nullopt;
    rusage usage = StopGame(child);
    if (!shown) return std::nullopt;
    return StartCost{elapsed.count(), ProcessorMs(usage), static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A build's game and its starts, counted as prefix + first_frame_ms, cpu_ms, page_faults.
struct Build {
    std::string game;
    std::string prefix;
    std::vector<StartCost> starts;
};

void CountMedians(benchmark::State& state, const Build& build) {
    std::vector<double> wall, processor, faults;
    for (const StartCost& cost : build.starts) {
        wall.push_back(cost.wallMs);
        processor.push_back(cost.processorMs);
        faults.push_back(cost.pageFaults);
    }
    state.counters[build.prefix + "first_frame_ms"] = Median(wall);
    state.counters[build.prefix + "cpu_ms"] = Median(processor);
    state.counters[build.prefix + "page_faults"] = Median(faults);
}

std::string gOtherGame;  // another build's game, started in turn with this one

// The start on a desktop of the size, served by the benchmark without a window manager, or under the manager.
void StartUpToFirstFrame(benchmark::State& state, int width, int height, WindowManager manager) {
    VirtualDisplay desktop(width, height, manager);
    Display* display = desktop.Name().empty() ? nullptr : XOpenDisplay(desktop.Name().c_str());
    if (!display) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    if (!desktop.ManagerRunning()) {
        state.SkipWithError("the window manager could not start");
        XCloseDisplay(display);
        return;
    }
    if (manager == WindowManager::Absent) WatchDesktop(display);
    fs::path home = fs::temp_directory_path() / ("alembria-startup-" + std::to_string(getpid()));
    std::vector<Build> builds = {{ALEMBRIA_GAME, "", {}}};
    if (!gOtherGame.empty()) builds.push_back({gOtherGame, "other_", {}});
    for (size_t round = 0; state.KeepRunning(); ++round) {
        // Which build starts first alternates, so that neither always finds the machine as the other left it.
        for (size_t turn = 0; turn < builds.size(); ++turn) {
            Build& build = builds[(round + turn) % builds.size()];
            std::optional<StartCost> cost = MeasureStart(build.game, display, desktop.Name(), home);
            if (!cost) {
                state.SkipWithError("the game showed no frame");
                break;
            }
            build.starts.push_back(*cost);
        }
        if (builds.front().starts.size() <= round) break;
        state.SetIterationTime(builds.front().starts.back().wallMs / 1000);
    }
    for (const Build& build : builds) CountMedians(state, build);
    XCloseDisplay(display);
    fs::remove_all(home);
}
BENCHMARK_CAPTURE(StartUpToFirstFrame, served_1024x768, 1024, 768, WindowManager::Absent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// Full screen on a desktop of the picture's own size leaves the window's size as it was.
BENCHMARK_CAPTURE(StartUpToFirstFrame, openbox_800x600, 800, 600, WindowManager::Openbox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Runs a program to its end; answers its processor time (user and system) in seconds, so that waiting for a busy
// core does not count, or -1 when it failed.
double RunForProcessorTime(char** argv) {
    pid_t child = 0;
    int status = -1;
    rusage usage{};
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) == 0) wait4(child, &status, 0, &usage);
    if (status != 0) return -1;
    return ProcessorMs(usage) / 1000;
}

// ui_run on a script that ends at once, interleaved with /bin/true: the cost of starting any process on this
// machine, as the reference.
void UiRunOfAnEmptyScript(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() / ("alembria-ui-run-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path script = folder / "done.lua";
    FILE* file = std::fopen(script.c_str(), "w");
    if (!file) {
        state.SkipWithError("cannot write the script");
        return;
    }
    std::fputs("return function() end\n", file);
    std::fclose(file);
    std::string scriptPath = script.string();
    char* uiRun[] = {const_cast<char*>(ALEMBRIA_UI_RUN), scriptPath.data(), nullptr};
    char* empty[] = {const_cast<char*>("/bin/true"), nullptr};
    double uiRunMs = 0, emptyMs = 0;
    for (auto _ : state) {
        double seconds = RunForProcessorTime(uiRun);
        double emptySeconds = RunForProcessorTime(empty);
        if (seconds < 0) {
            state.SkipWithError("ui_run failed");
            break;
        }
        state.SetIterationTime(seconds);
        uiRunMs += seconds * 1000;
        emptyMs += emptySeconds * 1000;
    }
    double runs = std::max<double>(1, state.iterations());
    state.counters["ui_run_ms"] = benchmark::Counter(uiRunMs / runs);
    state.counters["bin_true_ms"] = benchmark::Counter(emptyMs / runs);
    fs::remove_all(folder);
}
BENCHMARK(UiRunOfAnEmptyScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One 800 x 600 frame of the game handed to the full-screen window and shown there (scaled to the screen by
// SDL's software renderer where the screen is larger), in the processor time of this process: the X server's
// own copy is not counted, as the game's processor time does not count it.
void FrameOnFullScreen(benchmark::State& state) {
    VirtualDisplay desktop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (desktop.Name().empty()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    setenv("DISPLAY", desktop.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::UseBackends(platform::DetectBackends());
    std::unique_ptr<platform::Window> window = platform::CreateWindow();
    platform::WindowOptions options;
    options.title = "frames";
    options.fullScreen = true;
    if (window->IsHeadless() || !window->Create(options)) {
        state.SkipWithError("no window on the virtual desktop");
        return;
    }
    constexpr int kWidth = 800, kHeight = 600;
    // Two frames that differ in every pixel, in turn: each is put on the screen whole.
    std::vector<uint32_t> frames[] = {std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0x00406080u),
                                      std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0x00806040u)};
    platform::NativeEvent record;
    size_t shown = 0;
    for (auto _ : state) {
        window->PresentFrame(frames[shown++ % 2].data(), kWidth, kHeight, kWidth * 4, nullptr);
        while (window->PollEvent(record)) {
        }
    }
}
BENCHMARK(FrameOnFullScreen)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) gOtherGame = fs::absolute(argv[1]).string();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
