// The window's pixels in memory shared with the X server (MIT-SHM), sent on a connection of their own without waiting
// for the server: SDL's surface waits for the server to copy each frame sent (a round trip a frame). The pixels are
// written again only once the server has told it read the last part sent, so each frame reaches the screen whole.
#pragma once

#include <memory>

#include <SDL2/SDL.h>

#include "platform/window/box.h"

namespace platform {

class ShmPicture {
public:
    ShmPicture();
    ~ShmPicture();
    ShmPicture(const ShmPicture&) = delete;
    ShmPicture& operator=(const ShmPicture&) = delete;

    // Takes up the window's X server's shared memory; false, said on stderr, where it cannot be had (not an X server,
    // no MIT-SHM there, a remote one).
    bool Open(SDL_Window* window);
    bool IsOpen() const;
    // The pixels to draw the next frame on, width x height: made anew when the size changes (`fresh` then, and their
    // pixels unset), and free once the server has read the last part sent. Null when they cannot be made: the
    // picture is closed then, said on stderr.
    SDL_Surface* Pixels(int width, int height, bool& fresh);
    // Sends the part (within the pixels) to the window.
    void Send(const Box& part);

private:
    struct Connection;
    struct Image;
    static std::unique_ptr<Image> MakeImage(const Connection& connection, int width, int height, const char*& why);
    void Close(const char* why);
    void AwaitRead();

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Image> image_;
};

}  // namespace platform
