#include "platform/instance/instance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files/regular_file.h"

namespace platform {
namespace {

constexpr char kRaiseRequest = 'R';

// The raise socket lies beside the lock, in the player's own folder. A socket address holds a short path
// only: a longer one reaches the same place through the folder opened as a descriptor
// ("/proc/self/fd/N/game.lock.sock"), held for as long as the address is.
class SocketAddress {
public:
    explicit SocketAddress(const std::string& path) {
        std::memset(&address_, 0, sizeof address_);
        address_.sun_family = AF_UNIX;
        std::string reachable = path;
        size_t slash = path.rfind('/');
        if (path.size() >= sizeof address_.sun_path && slash != std::string::npos) {
            folderFd_ = open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd_ >= 0) reachable = "/proc/self/fd/" + std::to_string(folderFd_) + path.substr(slash);
        }
        valid_ = reachable.size() < sizeof address_.sun_path;
        if (valid_) std::memcpy(address_.sun_path, reachable.c_str(), reachable.size() + 1);
    }
    ~SocketAddress() {
        if (folderFd_ >= 0) close(folderFd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool IsValid() const { return valid_; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Size() const { return sizeof address_; }

private:
    sockaddr_un address_;
    int folderFd_ = -1;
    bool valid_ = false;
};

std::string SocketPathFor(const std::string& lockPath) { return lockPath + ".sock"; }

int ListenOn(const std::string& path) {
    SocketAddress address(path);
    if (!address.IsValid()) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    unlink(path.c_str());  // left behind by a holder that died; we hold the lock now
    if (bind(fd, address.Get(), address.Size()) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What is at path in place of a lock file the game can hold; empty when nothing is there.
std::string WhatIsThere(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return std::string();
    if (S_ISLNK(info.st_mode)) return "a link";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (!S_ISREG(info.st_mode)) return "no regular file";
    if (info.st_uid != geteuid()) return "another user's file";
    return std::string("a file the game cannot open (") + std::strerror(errno) + ")";
}

// The lock file at path, opened when it is a regular file of this user; -1 otherwise.
int OpenOwnLockFile(const std::string& path) {
    // Read-only is enough for the lock, and a lock file left by an earlier run still opens in a
    // folder that has become read-only.
    int fd = OpenRegularFile(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW, 0600).fd;
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || info.st_uid != geteuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::Acquire(const std::string& lockPath) {
    Release();
    refusal_.clear();
    int fd = OpenOwnLockFile(lockPath);
    if (fd < 0) {
        // Nothing there and none can be made (a read-only folder): nothing the game could change
        // needs guarding. Anything else there would let a second game run beside this one.
        refusal_ = WhatIsThere(lockPath);
        return refusal_.empty();
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    lockFd_ = fd;
    socketPath_ = SocketPathFor(lockPath);
    listenFd_ = ListenOn(socketPath_);
    return true;
}

void InstanceLock::Release() {
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
        listenFd_ = -1;
    }
    if (lockFd_ >= 0) {
        close(lockFd_);  // drops the lock; the file stays for the next start
        lockFd_ = -1;
    }
}

bool InstanceLock::TakeRaiseRequest() {
    bool requested = false;
    while (listenFd_ >= 0) {
        int client = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        char request = 0;
        // The requester writes before it closes; a short wait covers a slow writer.
        for (int attempt = 0; attempt < 50 && read(client, &request, 1) < 0 && errno == EAGAIN; ++attempt) {
            usleep(1000);
        }
        if (request == kRaiseRequest) requested = true;
        close(client);
    }
    return requested;
}

bool InstanceLock::RequestRaise(const std::string& lockPath) {
    SocketAddress address(SocketPathFor(lockPath));
    if (!address.IsValid()) return false;
    // Without waiting: a holder that takes no requests (busy, stopped) leaves its queue full.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool sent = connect(fd, address.Get(), address.Size()) == 0 &&
                write(fd, &kRaiseRequest, 1) == 1;
    close(fd);
    return sent;
}

}  // namespace platform
