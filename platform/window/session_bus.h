// SDL's video start looks for the desktop's session bus (input methods, the screen saver). Where none is named in
// the environment nor listens at its usual place, libdbus launches one with dbus-launch: a fork of the whole game,
// which where dbus-launch is not installed can only fail, and costs a start 10 to 60 ms all the same. There SDL's
// start is pointed at no bus at all.
#pragma once

#include <string>

namespace platform {

// What decides it: DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR (where a bus listens as "bus") and the folders searched
// for dbus-launch, separated by ':' (libdbus's own, then PATH).
struct SessionBusPlaces {
    const char* address = nullptr;
    const char* runtimeFolder = nullptr;
    std::string launcherFolders;
};

// This process's places.
SessionBusPlaces CurrentSessionBusPlaces();

// True when no session bus is named or listens in the runtime folder, and no dbus-launch could start or find one.
bool NoSessionBusToFind(const SessionBusPlaces& places);

// While it lives, and only where NoSessionBusToFind: the session bus address names none that can be reached, so
// libdbus gives up at once instead of launching one; afterwards the environment is as before (the programs the game
// starts see it unchanged). For the start of the program, while no other thread reads the environment.
class NoSessionBusLaunch {
public:
    NoSessionBusLaunch();
    ~NoSessionBusLaunch();
    NoSessionBusLaunch(const NoSessionBusLaunch&) = delete;
    NoSessionBusLaunch& operator=(const NoSessionBusLaunch&) = delete;

private:
    bool pointedAway_ = false;
};

}  // namespace platform
