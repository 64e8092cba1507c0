#include "platform/window/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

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

// The span [start, start + length) of a picture of `picture` points widened to the cells of `cell` points, and
// by a cell each side, within the picture.
void WidenToCells(int& start, int& length, int cell, int picture) {
    int end = std::min(picture, ((start + length + cell - 1) / cell + 1) * cell);
    start = std::max(0, (start / cell - 1) * cell);
    length = end - start;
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

Box PictureFit::RedrawPart(const Box& changed) const {
    Box part = changed;
    WidenToCells(part.x, part.width, pictureWidth_ / std::gcd(pictureWidth_, width_), pictureWidth_);
    WidenToCells(part.y, part.height, pictureHeight_ / std::gcd(pictureHeight_, height_), pictureHeight_);
    return part;
}

Box PictureFit::InWindow(const Box& part) const {
    auto x = [this](int p) { return x_ + static_cast<int>(static_cast<int64_t>(p) * width_ / pictureWidth_); };
    auto y = [this](int p) { return y_ + static_cast<int>(static_cast<int64_t>(p) * height_ / pictureHeight_); };
    return {x(part.x), y(part.y), x(part.x + part.width) - x(part.x), y(part.y + part.height) - y(part.y)};
}

}  // namespace platform
