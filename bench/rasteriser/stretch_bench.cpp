// Times the window's scaler (pixman, linear) beside SDL2's linear stretch (SDL_SoftStretchLinear), each scaling the
// 800 x 600 frame onto a 1920 x 1080 screen at 1.8 times: the title card's part on the main menu at rest, and the
// whole frame (a switch, an expose). One core; each case keeps its best pass, since other work only adds time.
//
//   bench_stretch [passes, default 20]
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "platform/window/frame_scaler.h"
#include "platform/window/picture_fit.h"

namespace {

constexpr int kFrameWidth = 800, kFrameHeight = 600, kScreenWidth = 1920, kScreenHeight = 1080;

// The best time of one call over the passes, in microseconds; each pass repeats the call `repeats` times.
double BestMicroseconds(int passes, int repeats, const std::function<void()>& call) {
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < passes; ++pass) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) call();
        std::chrono::duration<double, std::micro> time = std::chrono::steady_clock::now() - start;
        best = std::min(best, time.count() / repeats);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<uint32_t> frame(kFrameWidth * kFrameHeight), screen(kScreenWidth * kScreenHeight);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) >> 8;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kFrameWidth, kFrameHeight, 32,
                                                           kFrameWidth * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(screen.data(), kScreenWidth, kScreenHeight, 32,
                                                         kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (!from || !to) return 1;
    platform::PictureFit fit(kFrameWidth, kFrameHeight, kScreenWidth, kScreenHeight);
    platform::Box place = fit.Place();
    struct Case {
        const char* name;
        platform::Box changed;  // in the frame
        int repeats;
    } const cases[] = {{"title card's part", {382, 57, 198, 158}, 50}, {"whole frame", {0, 0, 800, 600}, 3}};
    std::printf("| scaled at 1.8 times | window pixels | SDL_SoftStretchLinear us | pixman us | SDL / pixman |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        platform::Box shown = fit.ShownPart(c.changed);
        // SDL's stretch scales the changed part alone onto as many window pixels.
        SDL_Rect source{c.changed.x, c.changed.y, c.changed.width, c.changed.height};
        SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
        double sdl = BestMicroseconds(passes, c.repeats, [&] {
            SDL_Rect s = source, t = target;
            SDL_SoftStretchLinear(from, &s, to, &t);
        });
        double pixman = BestMicroseconds(passes, c.repeats, [&] {
            platform::ScaleFramePart({frame.data(), kFrameWidth, kFrameHeight, kFrameWidth * 4}, place,
                                     {screen.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4}, shown);
        });
        std::printf("| %s | %d x %d | %.1f | %.1f | %.2f |\n", c.name, shown.width, shown.height, sdl, pixman,
                    sdl / pixman);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return 0;
}
