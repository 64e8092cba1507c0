// Keys held down across a loss of the keyboard's focus. SDL forgets the keys down when the focus goes (a window
// manager takes it away and gives it back at a switch to full screen), so the next autorepeat press of a key held
// all along would reach the game as a new press. The X server says which keys are down each time the focus comes
// back; a press of one of those, with no release of it seen since, is a repeat.
#pragma once

#include <bitset>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace platform {

class HeldKeys {
public:
    // Learns from each notice of the display server, in the order they come (other servers': nothing).
    void Learn(const SDL_SysWMmsg& notice);
    // True when the last notice was the press of a key held since the focus came back: SDL's key press that
    // follows it is a repeat.
    bool LastWasHeldPress() const { return lastWasHeldPress_; }

private:
    std::bitset<256> held_;  // by X key code
    bool lastWasHeldPress_ = false;
};

}  // namespace platform
