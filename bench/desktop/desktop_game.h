// The game on a virtual desktop, for the benchmarks that run it there: its process started with its own
// data folders on the desktop's display, and the desktop served as a window manager would (each new
// top-level window gets the input focus, full-screen requests are granted; without that SDL waits for an
// answer to every full-screen switch).
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

// Starts program with the arguments on the display, in the program's folder, with its XDG data and runtime
// folders under home and its standard output going to outputFd; answers its process id, or 0.
pid_t StartOnDesktop(const std::string& program, const std::vector<std::string>& arguments, const std::string& display,
                     const std::filesystem::path& home, int outputFd);

// Reads the game's output until it says the text; false when the output ends or patienceMs pass first.
bool WaitForLine(int output, const std::string& line, int patienceMs);

// Watches the root window for new windows (once, before the game starts).
void WatchDesktop(Display* display);
// Answers what the desktop's windows asked for since the last call.
void ServeDesktop(Display* display);
