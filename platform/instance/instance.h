// One running game per data folder: an advisory lock on a file in that folder, and a Unix socket
// beside it over which a later start asks the running game to raise its window.
#pragma once

#include <string>

namespace platform {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the file at lockPath (made when missing) and starts listening for raise
    // requests; false when another process holds it, or when something at lockPath is no lock file
    // this user can hold (a link, a FIFO, a folder, another user's file: Refusal() names it). Where
    // nothing is there and no file can be made (a read-only folder), there is nothing to guard:
    // true, without a lock.
    bool Acquire(const std::string& lockPath);
    // What the last Acquire found in place of the lock file; empty unless it was refused for that.
    const std::string& Refusal() const { return refusal_; }
    void Release();
    bool IsHeld() const { return lockFd_ >= 0; }
    // Takes any raise requests that arrived (never blocks); true when at least one did.
    bool TakeRaiseRequest();

    // From a later start: asks the holder of the lock to raise its window, without waiting; false
    // when the request is not taken (nobody listens, or the holder's queue is full).
    static bool RequestRaise(const std::string& lockPath);

private:
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
    std::string refusal_;
};

}  // namespace platform
