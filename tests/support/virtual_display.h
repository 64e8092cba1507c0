// An Xvfb server of the test's own, on the display number it picks; Name() is empty when it could
// not start (tests then skip). A window manager from the desktop's packages may run on it, as on a
// player's desktop. The server and its manager stop with the object, or with the test process.
#pragma once

#include <sys/types.h>

#include <string>

// Openbox, Icewm, Metacity: the desktop's packages of those names. RefusesFullScreen: a manager of the tests' own that
// leaves every window as it was made; DropsFirstMap: the same, which maps a window only when asked a second time.
enum class WindowManager { Absent, Openbox, Icewm, Metacity, RefusesFullScreen, DropsFirstMap };

class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 800, int height = 600, WindowManager manager = WindowManager::Absent);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty.
    const std::string& Name() const { return name_; }
    // The window manager asked for runs and maps the windows made (false when it is not installed or did not start).
    bool ManagerRunning() const { return managerRunning_; }
    // Why the server or its window manager does not run (empty while both do), for a test that skips.
    const std::string& Why() const { return why_; }
    // Stops the window manager where it is, or lets it go on: a manager that answers as late as the test likes.
    void HoldManager(bool held);
    // Ends the window manager, held or not, as a manager that crashes: the windows it looked after stay on the server.
    void EndManager();
    // The server's process (0 when it did not start).
    pid_t ServerPid() const { return pid_; }
    // Ends the server under its clients, as a desktop session that ends or a remote display that drops.
    void StopServer();

private:
    // True when the server ended at its start and may be started again.
    bool StartServer(const std::string& screen);
    bool ServerEnded(bool closed);
    void StartManager();

    pid_t pid_ = 0;
    WindowManager manager_ = WindowManager::Absent;
    pid_t managerPid_ = 0;
    bool managerRunning_ = false;
    std::string name_;
    std::string why_;
};
