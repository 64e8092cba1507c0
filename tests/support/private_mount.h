// Mounts for a test's own process: a mount namespace of the calling process alone (with a user
// namespace of its own when not run as root), so that a small or read-only file system can stand in
// for a full disk or a read-only folder, even for root, and nothing else on the machine sees it. Call
// in a child process: the namespace stays with the process.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace privatemount {

inline bool WriteText(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    return written;
}

// Moves the calling process into a mount namespace of its own; false where the system permits none.
inline bool EnterMountNamespace() {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs over folder (options as mount(8) takes them, "size=256k", say), read-only when asked.
inline bool MountTmpfs(const std::string& folder, const char* options, bool readOnly = false) {
    return mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options) == 0;
}

}  // namespace privatemount
