// A window that counts the animation steps it is given.
#pragma once

#include "engine/ui/window.h"

class CountingWindow : public TWindow {
public:
    bool OnAnimate() override {
        ++frames;
        return true;
    }
    int frames = 0;
};
