// Where the game's picture shows in a window of another size: as large as the window allows with its
// proportions kept, centred, with bars where the window's shape differs; and the one mapping of points
// between the window and the picture that drawing and input share.
#pragma once

#include "platform/window/box.h"

namespace platform {

class PictureFit {
public:
    PictureFit() = default;
    PictureFit(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

    // The picture's place in the window, in window points.
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Box Place() const { return {x_, y_, width_, height_}; }
    // Window points per picture point.
    double Scale() const;
    // A window point as the picture point shown under it. A point on a bar lies outside the picture:
    // below 0, or at the picture's width or height and past.
    void ToPicture(int& x, int& y) const;
    // A picture point as the window point at the middle of where it shows.
    void ToWindow(int& x, int& y) const;

    // The window pixels a linear scaling of the picture takes from the picture points of `changed`: what to draw
    // again when they changed (a pixel more each side, for rounding), within the picture's place.
    Box ShownPart(const Box& changed) const;

private:
    int pictureWidth_ = 1, pictureHeight_ = 1;
    int x_ = 0, y_ = 0, width_ = 1, height_ = 1;
};

}  // namespace platform
