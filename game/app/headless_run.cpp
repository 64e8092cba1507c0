/*
 * Parses the scripted-run command line, reads the event and scenario files, picks headless or
 * desktop backends, and runs the game through ApplicationMain with HeadlessSteps in place of
 * ApplicationSteps. The run's settings reach HeadlessGameMain through runningGame, which is set
 * only while ApplicationMain runs. Afterwards, message boxes go to stdout and a refused game's Lua
 * errors go from the log to stderr. The run's status becomes the exit code.
 */
#include "game/app/headless_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/base/config.h"
#include "game/app/game_main.h"
#include "game/app/headless_steps.h"
#include "game/app/scenario.h"
#include "platform/backend/backend.h"
#include "platform/clock/clock.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace {

enum { kNoDisplay = 1, kBadInput = 2 };

struct HeadlessOptions {
    fs::path gameFolder;
    fs::path events;
    fs::path scenario;
    fs::path shot;
    long frames = -1;  // not given
    // Kept as text once ParseCount accepts it, then set as the config value "randomseed".
    std::string seed;
    bool log = false;
    bool headless = false;
};

// Needs a non-empty decimal with nothing after it that is not negative. "12" gives 12, while
// "12x", "" and "-3" fail. count is written even when the parse fails.
bool ParseCount(const char* text, long& count) {
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && count >= 0;
}

// An unknown argument, or an option that needs a value and comes last, fails the whole parse. A
// repeated option keeps its last value. Paths are made absolute against the current directory.
bool ParseOptions(int argc, char** argv, HeadlessOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        long seed = 0;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--assets" && hasValue) {
            options.gameFolder = fs::absolute(argv[++i]).lexically_normal();
        } else if (arg == "--events" && hasValue) {
            options.events = fs::absolute(argv[++i]).lexically_normal();
        } else if (arg == "--scenario" && hasValue) {
            options.scenario = fs::absolute(argv[++i]).lexically_normal();
        } else if (arg == "--shot" && hasValue) {
            options.shot = fs::absolute(argv[++i]).lexically_normal();
        } else if (arg == "--frames" && hasValue) {
            if (!ParseCount(argv[++i], options.frames)) return false;
        } else if (arg == "--seed" && hasValue) {
            options.seed = argv[++i];
            // The number is only checked and then discarded; the text is what is used.
            if (!ParseCount(options.seed.c_str(), seed)) return false;
        } else if (arg == "--log") {
            options.log = true;
        } else {
            return false;
        }
    }
    return true;
}

// Reads the whole file in binary; a missing file reads as empty.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The script errors the log holds.
void PrintScriptErrors(const std::string& log) {
    // Echoes only the lines containing "Lua error"; a missing log prints nothing.
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("Lua error") != std::string::npos) std::fprintf(stderr, "alembria: %s\n", line.c_str());
    }
}

// Lets HeadlessGameMain, which receives only what ApplicationMain passes, reach the run.
HeadlessRun* runningGame = nullptr;

int HeadlessGameMain(TApplication* application, const TString& commandLine) {
    HeadlessSteps steps(application, commandLine, *runningGame);
    return RunGame(steps);
}

}  // namespace

const char kHeadlessUsage[] =
    "usage: alembria --headless [--assets DIR] [--events FILE] [--scenario FILE] [--frames N] [--seed N]\n"
    "                           [--shot OUT.png] [--log]   the game without a display, for tests\n"
    "       alembria --scenario FILE [--events FILE] [--frames N] [--seed N] [--shot OUT.png] [--log]\n"
    "                           the scenario played on the desktop, for benchmarks\n";

bool IsScriptedRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "--scenario") == 0) return true;
    }
    return false;
}

int RunScriptedGame(int argc, char** argv) {
    HeadlessOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kHeadlessUsage, stderr);
        return kBadInput;
    }
    std::error_code error;
    // Without --assets, the empty path goes on to ApplicationMain unchecked.
    if (!options.gameFolder.empty() && !fs::is_directory(options.gameFolder, error)) {
        std::fprintf(stderr, "alembria: cannot read the game folder %s\n", options.gameFolder.c_str());
        return kBadInput;
    }
    HeadlessRun run;
    // Idle passes come as fast as the machine allows on the desktop: only frames asked for end its run.
    if (options.frames >= 0) run.frameLimit = options.frames;
    else if (!options.headless) run.frameLimit = std::numeric_limits<long>::max();
    run.testClock = options.headless;
    run.shot = options.shot.string();
    std::string inputError;
    if (!options.events.empty() && !ReadTimedEvents(options.events.string(), run.events, inputError)) {
        std::fprintf(stderr, "alembria: %s\n", inputError.c_str());
        return kBadInput;
    }
    run.scenarioPath = options.scenario.string();
    if (!options.scenario.empty() && !ReadScenario(run.scenarioPath, run.scenario, inputError)) {
        std::fprintf(stderr, "alembria: %s\n", inputError.c_str());
        return kBadInput;
    }

    GameSetup();
    if (!options.seed.empty()) SetConfig("randomseed", options.seed.c_str());
    if (options.headless) {
        platform::UseBackends(platform::Backends::Headless);
        platform::SetTestClock(0);
        platform::UseClockBackend(platform::ClockBackend::Test);
    } else {
        platform::UseBackends(platform::DetectBackends());
        // On the desktop, a scenario needs a real window backend; without one it ends with
        // kNoDisplay before any service is installed.
        if (platform::GetWindowBackend() != platform::WindowBackend::Real) {
            std::fprintf(stderr, "alembria: a scenario without --headless needs a display\n");
            return kNoDisplay;
        }
    }
    InstallServices();
    runningGame = &run;
    // The runner's options stay off the game's command line.
    int exitCode = ApplicationMain(TString(), HeadlessGameMain, options.gameFolder.c_str());
    runningGame = nullptr;
    // These data-folder codes are returned as they are, skipping the report below.
    if (exitCode == kExitDataFolderInUse || exitCode == kExitDataFolderUnsafe) return exitCode;

    for (const std::string& box : run.messageBoxes) std::printf("message box\t%s\n", box.c_str());
    // A refused game overrides whatever status the steps set.
    if (exitCode == kExitGameRefused) {
        run.status = HeadlessRun::kRefused;
        PrintScriptErrors(run.logFile);
    }
    if (run.status == HeadlessRun::kScenarioFailed) std::fprintf(stderr, "alembria: %s\n", run.failure.c_str());
    if (options.log) std::fputs(ReadText(run.logFile).c_str(), stderr);
    // HeadlessRun's status values serve directly as the process's exit codes.
    return run.status;
}
