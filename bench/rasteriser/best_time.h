// The timing the window's benchmarks share: other work on the core only adds time, so each case keeps its best pass.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

// The best time of one call over the passes, in microseconds; each pass repeats the call `repeats` times.
inline double BestMicroseconds(int passes, int repeats, const std::function<void()>& call) {
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < passes; ++pass) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) call();
        std::chrono::duration<double, std::micro> time = std::chrono::steady_clock::now() - start;
        best = std::min(best, time.count() / repeats);
    }
    return best;
}
