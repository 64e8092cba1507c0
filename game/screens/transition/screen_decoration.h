// clsScreenDecoration: what a screen draws over its children (the main menu's title card, the level
// select's cat), as a window of its own in front of them but behind the screen's transition, so that
// the transition's panels cover it as they cover the rest of the screen. It takes no input: the
// pointer's events go on to the windows behind it.
#pragma once

#include <functional>

#include "engine/ui/window.h"

class clsScreenDecoration : public TWindow {
public:
    // A decoration of the screen's size, in front of the screen's children and behind its
    // transition when it has one; the screen owns it as a child.
    static clsScreenDecoration* AddTo(TWindow& screen, std::function<void()> draw);

    explicit clsScreenDecoration(std::function<void()> draw);
    const char* GetClassName() const override { return "clsScreenDecoration"; }

    void Draw() override;

private:
    std::function<void()> draw_;
};
