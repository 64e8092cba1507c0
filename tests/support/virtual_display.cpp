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

// How long a window manager may take to start on a busy machine.
constexpr int kManagerStartMs = 60000;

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

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height, WindowManager manager) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    std::string fd = std::to_string(pipeEnds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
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
    // Xvfb writes its display number and then a newline to the pipe once it accepts clients. The
    // pipe stays open until the newline is in: a server whose second write fails gives up.
    std::string number;
    pollfd ready = {pipeEnds[0], POLLIN, 0};
    char byte = 0;
    while (pid_ != 0 && poll(&ready, 1, 10000) == 1 && read(pipeEnds[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    if (byte == '\n' && !number.empty()) name_ = ":" + number;
    close(pipeEnds[0]);
    managerRunning_ = manager == WindowManager::Absent;
    manager_ = manager;
    if (!name_.empty() && manager != WindowManager::Absent) StartManager();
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
        if (manager_ == WindowManager::RefusesFullScreen) {
            RunRefusingWindowManager(name_.c_str());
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
    if (!display) return;
    for (int waited = 0; waited < kManagerStartMs && !managerRunning_; waited += 20) {
        managerRunning_ = ManagerAnnounced(display);
        // A manager that is not installed ends at once.
        if (!managerRunning_ && waitpid(managerPid_, nullptr, WNOHANG) == managerPid_) {
            managerPid_ = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
}

void VirtualDisplay::StopServer() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

VirtualDisplay::~VirtualDisplay() {
    if (managerPid_ != 0) {
        kill(managerPid_, SIGTERM);
        waitpid(managerPid_, nullptr, 0);
    }
    StopServer();
}
