// Start-up time of the game: from starting its process to its first frame on the screen of a virtual
// desktop (served as a window manager would: desktop_game.h). The game says "first frame shown" on its
// standard output once the frame is on the window. Beside it, the whole run of the headless tool ui_run on a
// script that ends at once, in processor time: its start and its exit.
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
#include <string>
#include <vector>

#include "bench/desktop/desktop_game.h"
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

}  // namespace

BENCHMARK_MAIN();
