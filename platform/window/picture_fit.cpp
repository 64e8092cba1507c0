#include "platform/window/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

// The picture point under window point p, a picture of `picture` points shown over `shown` window points from
// `origin`: measured at the middle of the window's pixel, rounded down, so a bar's points fall outside.
int ToPictureAxis(int p, int origin, int shown, int picture) {
    return static_cast<int>(std::floor((p - origin + 0.5) * picture / shown));
}

int ToWindowAxis(int p, int origin, int shown, int picture) {
    return origin + static_cast<int>(std::floor((p + 0.5) * shown / picture));
}

int64_t CeilDivide(int64_t dividend, int64_t divisor) {
    return dividend >= 0 ? (dividend + divisor - 1) / divisor : -(-dividend / divisor);
}

// The window pixels, from the place's edge, whose two taps of a linear scaling reach the picture points
// [start, start + length): a pixel at p samples the picture at (p + 0.5) * picture / shown - 0.5, between the point
// under it and the next. Worked out in whole numbers, twice the size.
void ShownSpan(int& start, int& length, int shown, int picture) {
    int64_t first = CeilDivide((2 * int64_t{start} - 1) * shown - picture, 2 * int64_t{picture}) - 1;
    int64_t end = CeilDivide((2 * (int64_t{start} + length) + 1) * shown - picture, 2 * int64_t{picture}) + 1;
    start = static_cast<int>(std::clamp<int64_t>(first, 0, shown));
    length = static_cast<int>(std::clamp<int64_t>(end, start, shown)) - start;
}

}  // namespace

PictureFit::PictureFit(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight)
    : pictureWidth_(std::max(pictureWidth, 1)), pictureHeight_(std::max(pictureHeight, 1)) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    double scale = std::min(static_cast<double>(windowWidth) / pictureWidth_,
                            static_cast<double>(windowHeight) / pictureHeight_);
    width_ = std::clamp(static_cast<int>(std::lround(pictureWidth_ * scale)), 1, windowWidth);
    height_ = std::clamp(static_cast<int>(std::lround(pictureHeight_ * scale)), 1, windowHeight);
    x_ = (windowWidth - width_) / 2;
    y_ = (windowHeight - height_) / 2;
}

double PictureFit::Scale() const {
    return static_cast<double>(width_) / pictureWidth_;
}

void PictureFit::ToPicture(int& x, int& y) const {
    x = ToPictureAxis(x, x_, width_, pictureWidth_);
    y = ToPictureAxis(y, y_, height_, pictureHeight_);
}

void PictureFit::ToWindow(int& x, int& y) const {
    x = ToWindowAxis(x, x_, width_, pictureWidth_);
    y = ToWindowAxis(y, y_, height_, pictureHeight_);
}

Box PictureFit::ShownPart(const Box& changed) const {
    Box part = changed;
    ShownSpan(part.x, part.width, width_, pictureWidth_);
    ShownSpan(part.y, part.height, height_, pictureHeight_);
    return {x_ + part.x, y_ + part.y, part.width, part.height};
}

}  // namespace platform
