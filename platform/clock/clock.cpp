/*
 * Keeps the chosen backend and the test time in one process-wide state, made on first use. The
 * fields are atomics, so any thread can switch the backend or move the test time while others read
 * it. Each call to TicksMs and RealWaitMs reads the backend afresh.
 */
#include "platform/clock/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

struct ClockState {
  std::atomic<ClockBackend> backend{ClockBackend::Real};
  std::atomic<uint32_t> testTimeMs{0};
};

ClockState& GetClockState() {
  static ClockState state;
  return state;
}

bool TestClockOn() { return GetClockState().backend == ClockBackend::Test; }

uint32_t RealTicksMs() {
  using namespace std::chrono;
  auto sinceStart = steady_clock::now().time_since_epoch();
  // The truncation to 32 bits wraps about every 49.7 days, since 2^32 ms is that long.
  return static_cast<uint32_t>(duration_cast<milliseconds>(sinceStart).count());
}

}  // namespace

void UseClockBackend(ClockBackend backend) { GetClockState().backend = backend; }

ClockBackend GetClockBackend() { return GetClockState().backend; }

uint32_t TicksMs() {
  return TestClockOn() ? GetClockState().testTimeMs.load() : RealTicksMs();
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(RealWaitMs(ms))); }

// Under the test clock every wait lasts 1 ms of real time, whatever ms asks.
uint32_t RealWaitMs(uint32_t ms) { return TestClockOn() ? 1 : ms; }

void SetTestClock(uint32_t ms) { GetClockState().testTimeMs = ms; }

// The atomic addition wraps modulo 2^32, just as the real ticks do.
void AdvanceTestClock(uint32_t ms) { GetClockState().testTimeMs += ms; }

}  // namespace platform
