// The whole game without a display, for tests and CI:
//
//   alembria --headless [--assets DIR] [--events FILE] [--scenario FILE] [--frames N] [--seed N]
//                       [--shot OUT.png] [--log]
//
// runs the real game's main function on the headless backends: the test clock, advanced 16 ms per
// idle pass of the main loop; the headless window, drawn into memory at 800 x 600; the headless
// sound device; no play log. DIR is a game folder whose "assets" folder is the asset folder (default:
// the game's own). The events file holds "MS TYPE PARAM X Y [EXTRA]" a line (see timed_events.h); each
// event enters the message pump when the test clock reaches MS. The scenario file holds a player's
// steps (scenario.h: clicks, keys, script text and waits on the probe), played on the idle passes; the
// run ends when the last step is done. Script `print` writes to stdout, and the script function
// "GetGameProbe()" answers the game's state as "key=value" fields; each message box the game asked for
// is written to stdout at the end as "message box<TAB>caption: text". --seed sets the setting
// "randomseed". Player profiles go to the usual XDG folders.
//
// Exit status: 0 the game quit or the scenario was played to its end, 1 the game refused to start or to
// go on (damaged game data, "scripts/mainloop.lua" that could not be loaded or run, a script error that
// ended the scripts' flow; why and the script errors on stderr), 2 bad usage or an unreadable file, 3 N
// frames (default 100,000) passed first, 4 a scenario step failed (the step and the probe line on
// stderr), 5 another game runs over the same data folder (kExitDataFolderInUse). --shot writes the last frame as PNG;
// --log copies the log to stderr. A scenario run draws only every eighth frame in full, the frames its
// shots take and its last one (headless_steps.h); the others go through every drawing call but touch
// no pixel of the screen.
//
//   alembria --scenario FILE [--events FILE] [--frames N] [--seed N] [--shot OUT.png] [--log]
//
// plays the scenario in the game on the desktop (for benchmarks): the real backends and the machine's
// clock, the steps' input queued on the real window, every frame drawn, no limit on the frames unless
// --frames sets one. The steps' points are the game's own 800 x 600 points, whatever the size of the
// window or the screen: they enter behind the fit that maps the desktop's points onto the picture.
#pragma once

// The usage text of a headless run.
extern const char kHeadlessUsage[];

// True when the arguments ask for a headless run or a scenario.
bool IsScriptedRun(int argc, char** argv);
// Runs the game headless, or a scenario on the desktop; answers the exit status.
int RunScriptedGame(int argc, char** argv);
