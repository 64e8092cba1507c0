// TRedrawAlone: a window whose drawing alone changes from frame to frame (a screen's animated decoration, the main
// menu's potion and its sparkles) is drawn again alone. A whole frame keeps a copy of the picture as it stands just
// before the window draws; a frame for the window alone puts that copy back where the window drew last and lets the
// window draw over it: only those parts change, nothing else is drawn, and only they are sent to the screen. It holds
// while nothing is drawn after the window in the whole frame (what lay over it could not be put back), and while
// frames reach the screen's pixels (no render target, no frame left unrastered).
//
// The copy is taken only where it can serve: the window's reach (all it has drawn since it was first watched; its
// whole clip before it drew), into memory kept from one whole frame to the next, and not at all while the whole frame
// before drew over the window (a screen opened over it most likely does so again; once the window shows on top, the
// next whole frame keeps the copy).
#pragma once

#include <cstdint>

#include "engine/core/base/maths.h"

class TWindow;

class TRedrawAlone {
public:
    // The window's drawing changed, and nothing else did; false when another window asked already this frame.
    bool Ask(TWindow* window);
    bool Asked() const { return asked_ != nullptr; }
    // The frame begun may draw the window asked alone; DrawAlone draws it, false (nothing drawn, nothing kept) when
    // the kept picture no longer fits the screen.
    bool CanDrawAlone() const;
    bool DrawAlone();

    // A whole frame: the window asked last (now or in a frame before) is watched as it draws.
    void BeginWhole();
    void EndWhole();
    // Called as each window's tree is drawn; true when it is the one watched (then Leave follows).
    bool Enter(const TWindow* window);
    void Leave();
    // A frame drawn otherwise (through a render target): nothing kept holds.
    void Drop();
    void Forget(const TWindow* window);

private:
    void Watch(TWindow* window);

    TWindow* asked_ = nullptr;
    TWindow* watched_ = nullptr;
    bool wholeUnderWay_ = false;
    bool left_ = false;     // the watched window was drawn in the whole frame under way (or the last one)
    bool kept_ = false;     // the picture under keptPart_, as the last whole frame drew it before the window
    bool onTop_ = false;    // and nothing was drawn after the window then
    bool covered_ = false;  // the last whole frame that drew the window drew something after it
    TRect keptPart_;        // back-buffer pixels
    TRect drawn_;           // where the watched window drew in the last frame (back-buffer pixels)
    TRect reach_;           // all the watched window drew since it was first watched (back-buffer pixels)
    uint64_t drawnWhenLeft_ = 0;
};
