/*
 * Keeps a shared list of the open screens, oldest first. The first probe registers the "screen"
 * field with GameProbe, and the last one destroyed removes it by owner. The field reads the class
 * name of the list's last entry.
 */
#include "game/session/screen_probe.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/window.h"
#include "game/session/game_probe.h"

namespace {

// The menu screens open now, oldest first.
std::vector<const TWindow*>& OpenScreens() {
    static std::vector<const TWindow*> screens;
    return screens;
}

std::string NewestScreen() { return OpenScreens().back()->GetClassName(); }

}  // namespace

ScreenProbe::ScreenProbe(const TWindow* screen) : screen_(screen) {
    std::vector<const TWindow*>& screens = OpenScreens();
    // The field is registered only when the list goes from empty to one entry. The removal at the
    // end of the destructor runs only when the list becomes empty again, so NewestScreen's back()
    // is reachable only while the list has entries.
    if (screens.empty()) GameProbe::Get().Add(&screens, "screen", &NewestScreen);
    screens.push_back(screen);
}

ScreenProbe::~ScreenProbe() {
    std::vector<const TWindow*>& screens = OpenScreens();
    // Removes every entry equal to screen_, so a screen added twice leaves the list in one step.
    screens.erase(std::remove(screens.begin(), screens.end(), screen_), screens.end());
    if (screens.empty()) GameProbe::Get().RemoveOwner(&screens);
}
