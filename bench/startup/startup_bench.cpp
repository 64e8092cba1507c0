// Start-up time of the game: from starting its process to its first frame on the screen of a virtual
// desktop (served as a window manager would: desktop_game.h). The game says "first frame shown" on its
// standard output once the frame is on the window. Beside it, the whole run of the headless tool ui_run on a
// script that ends at once, in processor time: its start and its exit. And what one frame costs the game to
// put on a full screen of 1920 x 1080 beside one of its own 800 x 600.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// Only the start is measured: the game is stopped outright (SDL turns SIGTERM into a quit request, which the
// game may answer with a question on screen).
void StopGame(pid_t game) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
}

void StartUpToFirstFrame(benchmark::State& state) {
    VirtualDisplay desktop(1024, 768);
    Display* display = desktop.Name().empty() ? nullptr : XOpenDisplay(desktop.Name().c_str());
    if (!display) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    WatchDesktop(display);
    fs::path home = fs::temp_directory_path() / ("alembria-startup-" + std::to_string(getpid()));
    double totalMs = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        pid_t game = StartOnDesktop(ALEMBRIA_GAME, {"--multiple"}, desktop.Name(), home, pipeEnds[1]);
        close(pipeEnds[1]);
        bool shown = game != 0 && WaitForFirstFrame(display, pipeEnds[0]);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (game) StopGame(game);
        close(pipeEnds[0]);
        if (!shown) {
            state.SkipWithError("the game showed no frame");
            break;
        }
        state.SetIterationTime(elapsed.count());
        totalMs += elapsed.count() * 1000;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(totalMs / std::max<double>(1, state.iterations()));
    XCloseDisplay(display);
    fs::remove_all(home);
}
BENCHMARK(StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Runs a program to its end; answers its processor time (user and system) in seconds, so that waiting for a busy
// core does not count, or -1 when it failed.
double RunForProcessorTime(char** argv) {
    pid_t child = 0;
    int status = -1;
    rusage usage{};
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) == 0) wait4(child, &status, 0, &usage);
    if (status != 0) return -1;
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
        window->PresentFrame(frames[shown++ % 2].data(), kWidth, kHeight, kWidth * 4);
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

BENCHMARK_MAIN();
