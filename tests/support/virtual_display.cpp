#include "tests/support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/support/refusing_window_manager.h"

namespace {

// How long the server and a window manager may take to start on a busy machine, and how often a server that ended at
// its start is started again.
constexpr int kServerStartMs = 120000;
constexpr int kManagerStartMs = 60000;
constexpr int kServerAttempts = 3;
// How long a window manager that announced itself is given to map a window, before the window asks again: one still
// starting lets a request go (openbox maps nothing it is asked for before its start is over).
constexpr int kMapAskMs = 1000;

// A window manager that follows the desktop conventions names its check window on the root window.
bool ManagerAnnounced(Display* display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool announced = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success &&
                     count == 1;
    if (data) XFree(data);
    return announced;
}

// Whether the window's MapNotify came within waitMs.
bool MappedWithin(Display* display, ::Window window, int waitMs) {
    pollfd ready = {ConnectionNumber(display), POLLIN, 0};
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(waitMs);) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, window, MapNotify, &event)) return true;
        poll(&ready, 1, 20);
    }
    return false;
}

// Whether the manager maps a window of the test's own within waitMs, asked again each kMapAskMs: then it takes the
// windows the tests make.
bool ManagerMapsWindows(Display* display, int waitMs) {
    ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    bool mapped = false;
    for (int waited = 0; !mapped && waited < waitMs; waited += kMapAskMs) {
        XMapWindow(display, probe);
        XFlush(display);
        mapped = MappedWithin(display, probe, kMapAskMs);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return mapped;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height, WindowManager manager) : manager_(manager) {
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // A server that ended by itself (a display number taken meanwhile, say) is started once more.
    bool again = true;
    for (int attempt = 0; again && attempt < kServerAttempts; ++attempt) again = StartServer(screen);
    managerRunning_ = manager == WindowManager::Absent;
    if (!name_.empty() && manager != WindowManager::Absent) StartManager();
}

bool VirtualDisplay::StartServer(const std::string& screen) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        why_ = "no pipe for Xvfb's display number";
        return false;
    }
    std::string fd = std::to_string(pipeEnds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeEnds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid_ < 0) pid_ = 0;
    close(pipeEnds[1]);
    // Xvfb writes its display number and then a newline to the pipe once it accepts clients. The pipe stays open
    // until the newline is in: a server whose second write fails gives up. A machine under heavy load may take long.
    std::string number;
    pollfd ready = {pipeEnds[0], POLLIN, 0};
    char byte = 0;
    bool closed = false;  // the server ended
    for (auto start = std::chrono::steady_clock::now();
         pid_ != 0 && byte != '\n' && !closed && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kServerStartMs);) {
        if (poll(&ready, 1, 1000) != 1) continue;
        closed = read(pipeEnds[0], &byte, 1) != 1;
        if (!closed && byte != '\n') number += byte;
    }
    close(pipeEnds[0]);
    if (byte == '\n' && !number.empty()) {
        name_ = ":" + number;
        return false;
    }
    if (pid_ == 0) {
        why_ = "Xvfb could not be started";
        return false;
    }
    return ServerEnded(closed);
}

// Why the server told no display number: it ended by itself (true: it may start another time), or it did not answer
// in time and is stopped.
bool VirtualDisplay::ServerEnded(bool closed) {
    int status = 0;
    bool ended = false;
    // A server that closed the pipe is on its way out.
    for (int waited = 0; !ended && waited <= (closed ? kServerStartMs : 0); waited += 20) {
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended && closed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
    }
    pid_ = 0;
    bool missing = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127;
    if (!ended)
        why_ = "Xvfb told no display number in " + std::to_string(kServerStartMs / 1000) + " s";
    else if (missing)
        why_ = "Xvfb is not installed";
    else
        why_ = "Xvfb ended at its start (wait status " + std::to_string(status) + ")";
    return ended && !missing;
}

void VirtualDisplay::StartManager() {
    managerPid_ = fork();
    if (managerPid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("DISPLAY", name_.c_str(), 1);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        if (manager_ == WindowManager::RefusesFullScreen || manager_ == WindowManager::DropsFirstMap) {
            RunRefusingWindowManager(name_.c_str(), manager_ == WindowManager::DropsFirstMap);
            _exit(0);
        }
        if (manager_ == WindowManager::Icewm) execlp("icewm", "icewm", static_cast<char*>(nullptr));
        if (manager_ == WindowManager::Openbox) execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        if (manager_ == WindowManager::Metacity)
            execlp("metacity", "metacity", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (managerPid_ < 0) managerPid_ = 0;
    Display* display = managerPid_ ? XOpenDisplay(name_.c_str()) : nullptr;
    if (!display) {
        why_ = "the window manager could not be started on the display";
        return;
    }
    for (int waited = 0; waited < kManagerStartMs && !managerRunning_; waited += 20) {
        managerRunning_ = ManagerAnnounced(display);
        // A manager that is not installed ends at once.
        if (!managerRunning_ && waitpid(managerPid_, nullptr, WNOHANG) == managerPid_) {
            managerPid_ = 0;
            why_ = "the window manager is not installed or ended at its start";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!managerRunning_ && managerPid_ != 0)
        why_ = "the window manager did not announce itself in " + std::to_string(kManagerStartMs / 1000) + " s";
    if (managerRunning_ && !ManagerMapsWindows(display, kManagerStartMs)) {
        managerRunning_ = false;
        why_ = "the window manager mapped no window in " + std::to_string(kManagerStartMs / 1000) + " s";
    }
    XCloseDisplay(display);
}

void VirtualDisplay::HoldManager(bool held) {
    if (managerPid_ != 0) kill(managerPid_, held ? SIGSTOP : SIGCONT);
}

void VirtualDisplay::EndManager() {
    if (managerPid_ == 0) return;
    kill(managerPid_, SIGKILL);
    waitpid(managerPid_, nullptr, 0);
    managerPid_ = 0;
}

void VirtualDisplay::StopServer() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

VirtualDisplay::~VirtualDisplay() {
    if (managerPid_ != 0) {
        HoldManager(false);
        kill(managerPid_, SIGTERM);
        waitpid(managerPid_, nullptr, 0);
    }
    StopServer();
}
