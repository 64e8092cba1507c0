// Whether a window manager looks after the SDL window's desktop (X11; other desktops always have one), and
// what it made of the window.
#pragma once

#include <cstdint>
#include <functional>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace platform {

// True when a window manager that follows the desktop conventions (one that can grant full screen) runs.
bool WindowManagerRunning(SDL_Window* window);

// The window's size as the display server has it: what the window manager granted, which may differ from what
// SDL asked for and believes. False where the server cannot be asked (not X11).
bool ServerWindowSize(SDL_Window* window, int& width, int& height);
// The size a notice from the display server gives the window when it is one of the window's new shape.
bool NoticedWindowSize(const SDL_SysWMmsg& notice, SDL_Window* window, int& width, int& height);
// True when the notice is a change of the window's state (_NET_WM_STATE) as the window manager keeps it: its answer to
// a switch between full screen and a window, whether it granted the switch or not and whatever size it gave.
bool NoticedStateChange(const SDL_SysWMmsg& notice, SDL_Window* window);

// The stamp a notice of a change of one of the window's properties carries: the time on the server's clock at which the
// server made it. False for other notices, or where the server is not an X server.
bool NoticedStamp(const SDL_SysWMmsg& notice, SDL_Window* window, uint32_t& serverMs);
// Asks the server for a stamp: a change of a property of the window's own that changes nothing, whose notice comes
// behind everything the server sent before. False where the server is not an X server.
bool AskStamp(SDL_Window* window);

// The window manager's state for the window (_NET_WM_STATE) says full screen: a manager took the window in, and the
// window carries the state. False where the server is not an X server.
bool InFullScreenState(SDL_Window* window);

// Asks for full screen on a window not shown yet: the window carries the state itself, and a window manager takes it
// in full screen from its first look. False where the server is not an X server.
bool AskFullScreenBeforeShown(SDL_Window* window);
// Asks the window manager for full screen or back, as SDL does but without waiting for its answer (SDL waits up to
// 100 ms for the window's shape to change, all of them where the shape stays as it was). The size bounds of a window
// of fixed size are lifted for full screen, and set to the windowed size for the way back. False where the server
// is not an X server.
bool AskFullScreen(SDL_Window* window, bool on, int windowedWidth, int windowedHeight);

// Places and sizes the window in one request (SDL makes two, and the server shows the window's old picture at the new
// place or of the new size between them). For a window no window manager looks after. False where the server is not
// an X server.
bool PlaceWindow(SDL_Window* window, const SDL_Rect& area);

// The server shows the window black until its picture is drawn: at once, and where the window grows or moves before
// its picture is drawn again (a switch between full screen and a window) rather than what the screen showed there
// before. False where the server is not an X server: the window is not black by itself there.
bool ShowBlackUntilDrawn(SDL_Window* window);

// From now on a display server that goes away (it ended, its connection broke) no longer ends the process, as Xlib
// does by default with a message of its own (but within CallWaitingOnServer): the connection goes quiet and
// ServerConnectionLost tells. Nor does an error in the server's answer to a request (about a window another client
// destroyed meanwhile, say): it is said on stderr.
void WatchServerConnection(SDL_Window* window);
// read: reads what the server sent first, which finds a connection it closed; without, it tells what the last read of
// the connection (SDL's too) found.
bool ServerConnectionLost(SDL_Window* window, bool read);

// The descriptor of the connection to the X server, to wait on for its next message; -1 where the server is not one.
int ServerConnection(SDL_Window* window);
// Sends the requests waiting in the buffer and reads what the server sent (finding a connection it closed, as
// ServerConnectionLost): true when the connection stands and no message waits to be taken, so that a wait on its
// descriptor ends with the server's next one.
bool ServerQuiet(SDL_Window* window);

// Takes the window off the screen and waits for the server's answer here, where a connection that breaks ends the
// wait: SDL waits for that answer when it destroys a shown window, and on a broken connection its wait never ends.
// False when the connection is lost.
bool WithdrawWindow(SDL_Window* window);

// Makes an SDL call that waits for the server in a loop of its own (showing or bordering the window), which a
// broken connection never ends: not at all once the connection is lost, and a connection that breaks during the call
// ends the process, as Xlib does by default.
void CallWaitingOnServer(const std::function<void()>& call);

}  // namespace platform
