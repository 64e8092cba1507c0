// The game's executable: the game on a desktop, or headless for tests, or a scenario (headless_run.h).
#include <cstdio>
#include <cstring>

#include "engine/core/app/application.h"
#include "engine/core/app/command_options.h"
#include "engine/core/base/command_line.h"
#include "game/app/game_main.h"
#include "game/app/headless_run.h"
#include "platform/backend/backend.h"
#include "platform/window/window.h"

namespace {

// Exit statuses of the desktop path; 2 for an unknown option matches the bad-usage status of a
// headless run.
enum { kNoDisplay = 1, kBadUsage = 2 };

// Without a display there is nothing to show.
int NoDisplayMain(TApplication*, const TString&) {
    std::fprintf(stderr, "alembria: no display found. The game needs a desktop session "
                         "(DISPLAY or WAYLAND_DISPLAY) to open its window.\n");
    return kNoDisplay;
}

// Any argument, wherever it stands, asks for help; main then prints the usage and answers 0 before
// any other check.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: alembria [OPTIONS]   the game on the desktop\n%s\n%s", kApplicationOptionsUsage,
                 kHeadlessUsage);
}

}  // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        PrintUsage(stdout);
        return 0;
    }
    // Scripted runs are picked before the unknown-option check, so their options are not judged by
    // it.
    if (IsScriptedRun(argc, argv)) return RunScriptedGame(argc, argv);
    if (const char* unknown = FirstUnknownOption(argc, argv)) {
        std::fprintf(stderr, "alembria: unknown option %s\n", unknown);
        PrintUsage(stderr);
        return kBadUsage;
    }
    GameSetup();
    // Backends are chosen before the services are installed; when the window backend found is not
    // the real one, NoDisplayMain runs in place of the game and the process answers 1.
    platform::UseBackends(platform::DetectBackends());
    InstallServices();
    bool desktop = platform::GetWindowBackend() == platform::WindowBackend::Real;
    return ApplicationMain(BuildCommandLine(argc, argv), desktop ? GameMain : NoDisplayMain);
}
