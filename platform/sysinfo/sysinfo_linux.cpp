/*
 * Linux implementation of the system facts: random bytes come from getrandom and peak memory from
 * getrusage. The network address comes either from a scan of /sys/class/net or from an address a
 * test set, depending on the chosen backend. The backend and the test address live in one
 * process-wide SysinfoState, and every read or write of it holds its mutex. ReadNetworkAddress
 * releases that lock before any filesystem scan.
 */
#include "platform/sysinfo/sysinfo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <sys/random.h>
#include <sys/resource.h>
#include <vector>

namespace platform {
namespace {

// testAddress empty with the Test backend means the test machine has no adapter, so
// ReadNetworkAddress answers false.
struct SysinfoState {
    std::mutex lock;
    SysinfoBackend backend = SysinfoBackend::Real;
    std::optional<std::array<uint8_t, 8>> testAddress;
};

// A function-local static is built on first use, and C++ makes that first construction
// thread-safe.
SysinfoState& GetSysinfoState() {
    static SysinfoState state;
    return state;
}

// "aa:bb:cc:dd:ee:ff" into 6 bytes; false for anything else or an all-zero address.
bool ParseHardwareAddress(const std::string& text, uint8_t out[6]) {
    // %2x takes at most two hex digits per field, and sscanf's return counts the fields converted;
    // "00:1a:2b:3c:4d:5e" gives 6, while text that is not colon-separated hex gives fewer.
    unsigned value[6];
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &value[0], &value[1], &value[2], &value[3],
                    &value[4], &value[5]) != 6) {
        return false;
    }
    bool anySet = false;
    for (int i = 0; i < 6; ++i) {
        out[i] = static_cast<uint8_t>(value[i]);
        anySet = anySet || value[i] != 0;
    }
    return anySet;
}

bool FirstNetworkAddress(uint8_t address[8]) {
    std::error_code error;
    std::vector<std::string> names;
    // With the error_code overload, a missing or unreadable directory yields an empty loop instead
    // of an exception, so the result is false.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());  // a stable choice from one start to the next
    for (const std::string& name : names) {
        if (name == "lo") continue;
        std::ifstream file("/sys/class/net/" + name + "/address");
        std::string text;
        // An interface whose address file cannot be read is skipped rather than ending the search.
        if (!std::getline(file, text)) continue;
        // Clears all 8 bytes first; the parser writes only the first 6, leaving bytes 6 and 7 as
        // the zero padding.
        std::memset(address, 0, 8);
        if (ParseHardwareAddress(text, address)) return true;
    }
    return false;
}

}  // namespace

bool RandomBytes(void* buffer, size_t size) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        // getrandom may return fewer bytes than asked, so the loop advances and asks again for the
        // rest; any error, including an interrupted call, ends with false and a partly filled
        // buffer.
        ssize_t got = getrandom(bytes, size, 0);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

void UseSysinfoBackend(SysinfoBackend backend) {
    SysinfoState& state = GetSysinfoState();
    std::lock_guard hold(state.lock);
    state.backend = backend;
}

SysinfoBackend GetSysinfoBackend() {
    SysinfoState& state = GetSysinfoState();
    std::lock_guard hold(state.lock);
    return state.backend;
}

void SetTestAddress(const uint8_t address[8]) {
    SysinfoState& state = GetSysinfoState();
    std::lock_guard hold(state.lock);
    // Reset first so a null argument leaves no address.
    state.testAddress.reset();
    if (address) std::copy(address, address + 8, state.testAddress.emplace().begin());
}

bool ReadNetworkAddress(uint8_t address[8]) {
    SysinfoState& state = GetSysinfoState();
    {
        // The lock covers only the backend check and the copy, so the directory scan below runs
        // without holding it.
        std::lock_guard hold(state.lock);
        if (state.backend == SysinfoBackend::Test) {
            if (!state.testAddress) return false;
            std::copy(state.testAddress->begin(), state.testAddress->end(), address);
            return true;
        }
    }
    return FirstNetworkAddress(address);
}

uint64_t PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    // For example, 20480 kilobytes becomes 20971520 bytes; a failing getrusage gives 0.
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

}  // namespace platform
