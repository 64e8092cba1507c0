// A window manager that refuses every request to change a window's shape: it maps windows where and as
// large as they were made and announces itself as desktop managers do, but ignores full screen and every
// move or resize a client asks for.
#pragma once

// Runs on the display until the server ends (for a process of its own). Returns at once when the display
// cannot be opened or another manager runs there. One that lets first maps go maps a window only when asked a second
// time, as a manager still starting lets a request go.
void RunRefusingWindowManager(const char* displayName, bool letsFirstMapsGo = false);
