// Peak resident memory of the game on a virtual desktop of 800 x 600 (desktop_game.h), over the menus and a
// whole day: day 1 of a player without add-ons, day 12 of one with every add-on, each from the start panel
// through the level select to the day's end (day_N.scenario, played by the game: headless_run.h). The game
// tells the figures through its probe: "peakmemory", the peak so far, and "peakpictures", the decoded bytes of
// the pictures it held when that peak was reached. The menus' figures are those printed at the level select.
//
//   bench_memory [REFERENCE_GAME]
//
// With REFERENCE_GAME (the alembria of another build, which plays scenarios on the desktop, beside its own
// alembria_saved_levels), each day runs in that game too, right after ours, and its figures print beside ours.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/desktop/desktop_game.h"
#include "tests/support/virtual_display.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPatienceMinutes = 10;

struct Day {
    int number;
    const char* firstDay;  // the saved level the player's days start from; empty: a fresh player's
};
// Every add-on at its best, the potions stored and a charm won (the screen sheet's busiest day).
constexpr Day kDays[] = {{1, ""}, {12, "0^0^0^0^3^3^3^3^3,3,3^0,1,2^7^0"}};

// The figures of one run, in kB: "menus" and "day", each the probe's peak and pictures.
struct Figures {
    long menusPeak = 0, menusPictures = 0, dayPeak = 0, dayPictures = 0;
};

// The value of "key=value" in the probe line; -1 when missing.
long ProbeNumber(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 2));
}

// The fields the output prints after label and a tab, begun with a blank; empty when there are none.
std::string LabelledLine(const std::string& output, const std::string& label) {
    size_t at = output.find(label + "\t");
    if (at == std::string::npos) return std::string();
    at += label.size() + 1;
    return " " + output.substr(at, output.find('\n', at) - at);
}

// Runs a program to its end on the desktop; answers its standard output, or nothing when it failed.
std::optional<std::string> Run(Display* display, const std::string& displayName, const std::string& program,
                               const std::vector<std::string>& arguments, const fs::path& home) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    pid_t child = StartOnDesktop(program, arguments, displayName, home, pipeEnds[1]);
    close(pipeEnds[1]);
    std::string output;
    pollfd sources[] = {{pipeEnds[0], POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(kPatienceMinutes);
    bool open = child != 0;
    while (open && std::chrono::steady_clock::now() < deadline) {
        ServeDesktop(display);
        if (poll(sources, 2, 10) <= 0 || !(sources[0].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) open = false;
        else output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = -1;
    if (child && open) kill(child, SIGKILL);
    if (child) waitpid(child, &status, 0);
    if (open || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_memory: %s %s failed (status %d)\n", program.c_str(),
                     arguments.empty() ? "" : arguments.front().c_str(), status);
        return std::nullopt;
    }
    return output;
}

// The day in the game: its player prepared in a fresh data folder, then the scenario.
std::optional<Figures> MeasureDay(Display* display, const std::string& displayName, const fs::path& game,
                                  const Day& day) {
    fs::path home = fs::temp_directory_path() / ("alembria-memory-" + std::to_string(getpid()));
    fs::remove_all(home);
    std::vector<std::string> prepare = {"Tessa", "12"};
    if (*day.firstDay) prepare.push_back(day.firstDay);
    std::optional<std::string> output;
    if (Run(display, displayName, (game.parent_path() / "alembria_saved_levels").string(), prepare, home)) {
        fs::path scenario = fs::path(ALEMBRIA_SCENARIOS) / ("day_" + std::to_string(day.number) + ".scenario");
        output = Run(display, displayName, game.string(), {"--scenario", scenario.string(), "--seed", "1"}, home);
    }
    fs::remove_all(home);
    if (!output) return std::nullopt;
    std::string menus = LabelledLine(*output, "menus"), ended = LabelledLine(*output, "day");
    Figures figures{ProbeNumber(menus, "peakmemory"), ProbeNumber(menus, "peakpictures"),
                    ProbeNumber(ended, "peakmemory"), ProbeNumber(ended, "peakpictures")};
    if (figures.menusPeak < 0 || figures.dayPeak < 0) return std::nullopt;
    return figures;
}

void PrintRow(const char* what, long peak, long pictures, const std::optional<std::pair<long, long>>& reference) {
    std::printf("%-8s %10.1f %12.1f", what, peak / 1024.0, pictures / 1024.0);
    if (reference) std::printf(" %14.1f %16.1f", reference->first / 1024.0, reference->second / 1024.0);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: bench_memory [REFERENCE_GAME]\n");
        return 2;
    }
    std::vector<fs::path> games = {ALEMBRIA_GAME};
    if (argc == 2) games.push_back(fs::absolute(argv[1]));
    VirtualDisplay desktop(800, 600);
    Display* display = desktop.Name().empty() ? nullptr : XOpenDisplay(desktop.Name().c_str());
    if (!display) {
        std::fprintf(stderr, "bench_memory: Xvfb could not start\n");
        return 1;
    }
    WatchDesktop(display);
    std::printf("%-8s %10s %12s%s\n", "run", "peak_MB", "pictures_MB",
                games.size() > 1 ? "   reference_MB reference_pics_MB" : "");
    int failures = 0;
    for (const Day& day : kDays) {
        std::vector<Figures> figures;
        for (const fs::path& game : games) {
            std::optional<Figures> measured = MeasureDay(display, desktop.Name(), game, day);
            if (!measured) ++failures;
            figures.push_back(measured.value_or(Figures{}));
        }
        auto reference = [&](long Figures::*peak, long Figures::*pictures) -> std::optional<std::pair<long, long>> {
            if (figures.size() < 2) return std::nullopt;
            return std::make_pair(figures[1].*peak, figures[1].*pictures);
        };
        std::string menus = "menus", whole = "day " + std::to_string(day.number);
        PrintRow(menus.c_str(), figures[0].menusPeak, figures[0].menusPictures,
                 reference(&Figures::menusPeak, &Figures::menusPictures));
        PrintRow(whole.c_str(), figures[0].dayPeak, figures[0].dayPictures,
                 reference(&Figures::dayPeak, &Figures::dayPictures));
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return failures == 0 ? 0 : 1;
}
