// The order of the screens' preload lists, handed to the session at the game's start.
#pragma once

// Sets the session's preload lists to the game's screens, in the order the loading screen loads them.
void InstallPreloadOrder();
