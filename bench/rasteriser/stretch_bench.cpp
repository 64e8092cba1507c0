// Times the window's scaler (linear, the rasteriser's row kernels) beside pixman's bilinear scaling, which the window
// used before, and SDL2's linear stretch (SDL_SoftStretchLinear), each scaling the 800 x 600 frame onto a 1920 x 1080
// screen at 1.8 times: the title card's part on the main menu at rest, and the whole frame (a switch, an expose).
// One core; each case keeps its best pass, since other work only adds time. The last column is the largest channel
// difference between our pixels and pixman's (their weights are rounded to 8 and 7 bits).
//
//   bench_stretch [passes, default 20]
#include <SDL2/SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/rasteriser/best_time.h"
#include "platform/window/frame_scaler.h"
#include "platform/window/picture_fit.h"

namespace {

constexpr int kFrameWidth = 800, kFrameHeight = 600, kScreenWidth = 1920, kScreenHeight = 1080;

// The frame scaled over `place` with pixman, bilinear, its edges held, only the screen's pixels in `part` written.
class PixmanScaler {
public:
    PixmanScaler(std::vector<uint32_t>& frame, std::vector<uint32_t>& screen, const platform::Box& place)
        : place_(place),
          frame_(pixman_image_create_bits(PIXMAN_x8r8g8b8, kFrameWidth, kFrameHeight, frame.data(), kFrameWidth * 4)),
          screen_(pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, screen.data(),
                                           kScreenWidth * 4)) {
        pixman_transform_t scale;
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(kFrameWidth) / place.width),
                                    pixman_double_to_fixed(static_cast<double>(kFrameHeight) / place.height));
        pixman_image_set_transform(frame_, &scale);
        pixman_image_set_filter(frame_, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(frame_, PIXMAN_REPEAT_PAD);
    }
    ~PixmanScaler() {
        pixman_image_unref(frame_);
        pixman_image_unref(screen_);
    }
    PixmanScaler(const PixmanScaler&) = delete;
    PixmanScaler& operator=(const PixmanScaler&) = delete;

    void Scale(const platform::Box& part) {
        pixman_image_composite32(PIXMAN_OP_SRC, frame_, nullptr, screen_, part.x - place_.x, part.y - place_.y, 0, 0,
                                 part.x, part.y, part.width, part.height);
    }

private:
    platform::Box place_;
    pixman_image_t* frame_;
    pixman_image_t* screen_;
};

int LargestChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const platform::Box& part) {
    int largest = 0;
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                int from = a[y * kScreenWidth + x] >> shift & 0xFF, to = b[y * kScreenWidth + x] >> shift & 0xFF;
                largest = std::max(largest, std::abs(from - to));
            }
    return largest;
}

}  // namespace

int main(int argc, char** argv) {
    int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<uint32_t> frame(kFrameWidth * kFrameHeight), screen(kScreenWidth * kScreenHeight),
        pixmanScreen(screen.size());
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) >> 8;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kFrameWidth, kFrameHeight, 32,
                                                           kFrameWidth * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(screen.data(), kScreenWidth, kScreenHeight, 32,
                                                         kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (!from || !to) return 1;
    platform::PictureFit fit(kFrameWidth, kFrameHeight, kScreenWidth, kScreenHeight);
    platform::Box place = fit.Place();
    PixmanScaler pixman(frame, pixmanScreen, place);
    struct Case {
        const char* name;
        platform::Box changed;  // in the frame
        int repeats;
    } const cases[] = {{"title card's part", {382, 57, 198, 158}, 50}, {"whole frame", {0, 0, 800, 600}, 3}};
    std::printf("| scaled at 1.8 times | window pixels | SDL_SoftStretchLinear us | pixman us | ours us | "
                "ours / pixman | largest difference |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        platform::Box shown = fit.ShownPart(c.changed);
        // SDL's stretch scales the changed part alone onto as many window pixels.
        SDL_Rect source{c.changed.x, c.changed.y, c.changed.width, c.changed.height};
        SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
        double sdl = BestMicroseconds(passes, c.repeats, [&] {
            SDL_Rect s = source, t = target;
            SDL_SoftStretchLinear(from, &s, to, &t);
        });
        double theirs = BestMicroseconds(passes, c.repeats, [&] { pixman.Scale(shown); });
        double ours = BestMicroseconds(passes, c.repeats, [&] {
            platform::ScaleFramePart({frame.data(), kFrameWidth, kFrameHeight, kFrameWidth * 4}, place,
                                     {screen.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4}, shown);
        });
        std::printf("| %s | %d x %d | %.1f | %.1f | %.1f | %.2f | %d |\n", c.name, shown.width, shown.height, sdl,
                    theirs, ours, ours / theirs, LargestChannelDifference(screen, pixmanScreen, shown));
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return 0;
}
