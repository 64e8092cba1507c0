/*
 * Reads the bus address, the runtime folder and the launcher folders from the environment, and
 * decides from them alone whether libdbus would have to launch a bus. NoSessionBusLaunch applies
 * that decision: for its lifetime it sets the address to one that names no transport.
 */
#include "platform/window/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// No transport has this name: libdbus refuses the address without trying anything.
constexpr char kNoBus[] = "disabled:";
// Where libdbus looks for dbus-launch before PATH.
constexpr char kLibdbusLauncherFolder[] = "/usr/bin";

bool IsSet(const char* value) { return value && *value; }

bool IsSocket(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Splits the list on ':' and skips empty entries, so "/usr/bin::/opt" tries two folders; it is
// true at the first folder that holds an executable dbus-launch.
bool HoldsLauncher(const std::string& folders) {
    std::istringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty() && access((folder + "/dbus-launch").c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

SessionBusPlaces CurrentSessionBusPlaces() {
    const char* path = std::getenv("PATH");
    return {std::getenv(kAddressVariable), std::getenv("XDG_RUNTIME_DIR"),
            std::string(kLibdbusLauncherFolder) + ":" + (path ? path : "")};
}

bool NoSessionBusToFind(const SessionBusPlaces& places) {
    if (IsSet(places.address)) return false;
    if (IsSet(places.runtimeFolder) && IsSocket(std::string(places.runtimeFolder) + "/bus")) return false;
    return !HoldsLauncher(places.launcherFolders);
}

// pointedAway_ is true only when the address was unset or empty, so neither this nor the
// destructor ever touches an address that named a bus.
NoSessionBusLaunch::NoSessionBusLaunch() : pointedAway_(NoSessionBusToFind(CurrentSessionBusPlaces())) {
    if (pointedAway_) setenv(kAddressVariable, kNoBus, 1);
}

NoSessionBusLaunch::~NoSessionBusLaunch() {
    if (pointedAway_) unsetenv(kAddressVariable);
}

}  // namespace platform
