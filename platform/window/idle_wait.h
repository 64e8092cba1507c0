// The main thread's wait at rest on the display server's connection. It ends when the server has sent something, when
// another thread wakes it, or at its timeout: a wake costs a write here, not a message sent through the server and
// read back (as SDL's own wait is woken), and the wait reads nothing of the connection itself.
#pragma once

namespace platform {

class IdleWait {
public:
    enum class End { Timeout, Readable, Woken };

    IdleWait();
    ~IdleWait();
    IdleWait(const IdleWait&) = delete;
    IdleWait& operator=(const IdleWait&) = delete;

    // False when the system gave no descriptor to wake it by: the wait cannot be used.
    bool IsReady() const { return wakeFd_ >= 0; }
    // Waits up to timeoutMs for the connection to have something to read, or for a Wake (taken here).
    End Wait(int connectionFd, int timeoutMs);
    // Ends the Wait under way, or else the next one, at once. Any thread may call it.
    void Wake();

private:
    void TakeWake();

    int wakeFd_ = -1;
};

}  // namespace platform
