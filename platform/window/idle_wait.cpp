#include "platform/window/idle_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

IdleWait::IdleWait() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

IdleWait::~IdleWait() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

IdleWait::End IdleWait::Wait(int connectionFd, int timeoutMs) {
    pollfd watched[] = {{wakeFd_, POLLIN, 0}, {connectionFd, POLLIN, 0}};
    int ready = poll(watched, 2, timeoutMs);
    // A signal ends it early too: the pass that follows lets SDL turn a SIGTERM into its quit.
    if (ready <= 0) return End::Timeout;
    if (watched[0].revents & POLLIN) {
        TakeWake();
        return End::Woken;
    }
    return End::Readable;  // or closed: reading finds which
}

void IdleWait::Wake() {
    uint64_t one = 1;
    // A full counter already ends any wait: a failed write loses nothing.
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
}

void IdleWait::TakeWake() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t taken = read(wakeFd_, &count, sizeof count);
}

}  // namespace platform
