/*
 * Starts the game as a child process and then acts as a small window manager on a virtual X
 * display while the game runs. StartOnDesktop builds its environment and argument arrays as
 * pointers into local strings. It spawns the program with standard output sent to the caller's
 * descriptor, and the caller then reads that descriptor (WaitForLine does so by itself). The
 * desktop side shares only the X connection: WatchDesktop must select root-window events before
 * the game maps its first window. After that, ServeDesktop must be called again and again to drain
 * the queued events, give focus to mapped windows and grant full-screen requests.
 */
#include "bench/desktop/desktop_game.h"

#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <chrono>

extern char** environ;
namespace fs = std::filesystem;

namespace {

// The process's environment with the game's own display, video driver and data folders.
std::vector<std::string> GameEnvironment(const std::string& display, const fs::path& home) {
    // The four overriding entries come first, and the loop below drops any inherited entry with
    // the same name, so each of them appears exactly once.
    std::vector<std::string> environment = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                            "XDG_DATA_HOME=" + (home / "data").string(),
                                            "XDG_RUNTIME_DIR=" + (home / "run").string()};
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // The name keeps its '=' so that "DISPLAY" cannot match a longer name such as "DISPLAYX";
        // for example "DISPLAY=:0" gives "DISPLAY=". An entry without '=' makes find return npos,
        // npos + 1 wraps to 0, the name is empty and the entry is kept.
        std::string name = text.substr(0, text.find('=') + 1);
        if (name != "DISPLAY=" && name != "SDL_VIDEODRIVER=" && name != "XDG_DATA_HOME=" && name != "XDG_RUNTIME_DIR=")
            environment.push_back(text);
    }
    return environment;
}

// Full-screen requests of a window (_NET_WM_STATE, data.l[0] 1 add, 0 remove), answered as a window manager
// would: the window covers the screen and carries the state, or leaves it.
void AnswerFullScreenRequest(Display* display, const XClientMessageEvent& request) {
    // With only_if_exists False, the atoms are created on the server if no client has interned
    // them yet.
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // data.l[1] holds the first property the request names; requests for any other state are
    // ignored.
    if (request.message_type != state || static_cast<Atom>(request.data.l[1]) != fullScreen) return;
    // Actions other than 1 (add) and 0 (remove), such as 2 (toggle), leave the window untouched.
    if (request.data.l[0] == 1) {
        // PropModeReplace leaves the fullscreen atom as the window's only state.
        XChangeProperty(display, request.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
        XMoveResizeWindow(display, request.window, 0, 0, DisplayWidth(display, DefaultScreen(display)),
                          DisplayHeight(display, DefaultScreen(display)));
    } else if (request.data.l[0] == 0) {
        // Removing writes an empty property; the window keeps the full-screen size it was given.
        XChangeProperty(display, request.window, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
}

}  // namespace

pid_t StartOnDesktop(const std::string& program, const std::vector<std::string>& arguments, const std::string& display,
                     const fs::path& home, int outputFd) {
    fs::create_directories(home / "data");
    fs::create_directories(home / "run");
    std::vector<std::string> environment = GameEnvironment(display, home);
    std::vector<char*> envp;
    // These pointers point into the strings of environment, which is not resized afterwards, so
    // they stay valid through posix_spawn.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 happens in the child only; the parent's outputFd stays open, and the caller closes
    // its own copy.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    std::string folder = fs::path(program).parent_path().string();
    // The child runs in the program's folder, so the game finds relative paths there. addchdir_np
    // is a glibc extension.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    // posix_spawn reports failure through its return value; 0 is handed back as the "no process"
    // answer.
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child = 0;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// SubstructureNotify on the root reports MapNotify for each top-level window and delivers client
// messages sent to the root, where full-screen requests go.
void WatchDesktop(Display* display) { XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask); }

void ServeDesktop(Display* display) {
    // XPending never blocks, so the loop ends as soon as the queue is empty.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) XSetInputFocus(display, event.xmap.window, RevertToParent, CurrentTime);
        if (event.type == ClientMessage) AnswerFullScreenRequest(display, event.xclient);
    }
    // Flushing sends the focus changes and property replies before the caller goes back to
    // waiting.
    XFlush(display);
}

bool WaitForLine(int output, const std::string& line, int patienceMs) {
    std::string text;
    // Text accumulates across reads, so a line split between two reads is still found.
    pollfd source = {output, POLLIN, 0};
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(patienceMs)) {
        // Polling in 100 ms slices checks the deadline at least that often; timeouts and poll
        // errors both just retry.
        if (poll(&source, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t got = read(output, buffer, sizeof buffer);
        // A read of 0 means the game closed its output (end of file), so the line can no longer
        // come.
        if (got <= 0) return false;
        text.append(buffer, static_cast<size_t>(got));
        if (text.find(line) != std::string::npos) return true;
    }
    return false;
}
