#include "platform/window/shm_picture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace platform {
namespace {

bool& XErrorSeen() {
    static bool seen = false;  // main thread only, as every window call
    return seen;
}

int NoteXError(Display*, XErrorEvent*) {
    XErrorSeen() = true;
    return 0;
}

// The process's handler of a broken connection notes it (the game then quits); Xlib's exit after it is not wanted
// here, where nobody waits on this connection.
void GoOn(Display*, void*) {}

}  // namespace

struct ShmPicture::Connection {
    Display* display = nullptr;
    ::Window window = None;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    unsigned long lastSent = 0;  // the request that sent the last part
    bool sentUnread = false;     // the server may still be reading the pixels

    ~Connection() {
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
    }
};

struct ShmPicture::Image {
    Display* display = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    SDL_Surface* surface = nullptr;

    ~Image() {
        if (surface) SDL_FreeSurface(surface);
        // The server reads a part sent before it lets the segment go: detaching needs no wait.
        if (segment.shmaddr) XShmDetach(display, &segment);
        if (image) {
            image->data = nullptr;  // the segment's, not Xlib's to free
            XDestroyImage(image);
        }
        if (segment.shmaddr) shmdt(segment.shmaddr);
    }

    // The segment, attached by the server; an X server elsewhere refuses it.
    bool Attach(size_t bytes) {
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid < 0) return false;
        void* address = shmat(segment.shmid, nullptr, 0);
        if (address != reinterpret_cast<void*>(-1)) segment.shmaddr = static_cast<char*>(address);
        bool attached = false;
        if (segment.shmaddr) {
            // Nothing else is unanswered on this connection: the last part sent was read before the pixels are made.
            XErrorSeen() = false;
            XErrorHandler previous = XSetErrorHandler(NoteXError);
            XShmAttach(display, &segment);
            XSync(display, False);
            XSetErrorHandler(previous);
            attached = !XErrorSeen();
            if (!attached) {
                shmdt(segment.shmaddr);
                segment.shmaddr = nullptr;
            }
        }
        // Gone with its last user, however the process ends.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return attached;
    }
};

// The window's pixels width x height in a segment the server attached; null, with why, where they cannot be had.
std::unique_ptr<ShmPicture::Image> ShmPicture::MakeImage(const Connection& connection, int width, int height,
                                                         const char*& why) {
    auto image = std::make_unique<Image>();
    image->display = connection.display;
    image->image = XShmCreateImage(connection.display, connection.visual, connection.depth, ZPixmap, nullptr,
                                   &image->segment, width, height);
    if (!image->image) {
        why = "no shared image of the window's size";
        return nullptr;
    }
    if (!image->Attach(static_cast<size_t>(image->image->bytes_per_line) * height)) {
        why = "the X server does not take shared memory (a remote one?)";
        return nullptr;
    }
    XImage& pixels = *image->image;
    pixels.data = image->segment.shmaddr;
    image->surface = SDL_CreateRGBSurfaceFrom(pixels.data, width, height, pixels.bits_per_pixel, pixels.bytes_per_line,
                                              pixels.red_mask, pixels.green_mask, pixels.blue_mask, 0);
    if (!image->surface) {
        why = "the window's pixel layout is not one SDL draws on";
        return nullptr;
    }
    return image;
}

ShmPicture::ShmPicture() = default;

ShmPicture::~ShmPicture() {
    image_.reset();  // on the connection
}

bool ShmPicture::IsOpen() const {
    return connection_ != nullptr;
}

bool ShmPicture::Open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        Close("the display server is not an X server");
        return false;
    }
    // A connection of its own: the server's word that it read a part comes here, not among SDL's events.
    connection_ = std::make_unique<Connection>();
    Connection& connection = *connection_;
    connection.display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!connection.display) {
        Close("no second connection to the X server");
        return false;
    }
    XSetIOErrorExitHandler(connection.display, GoOn, nullptr);
    connection.window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(connection.display)) {
        Close("the X server has no MIT-SHM");
    } else if (!XGetWindowAttributes(connection.display, connection.window, &attributes)) {
        Close("the window is not known on a second connection");
    } else {
        connection.visual = attributes.visual;
        connection.depth = attributes.depth;
        connection.gc = XCreateGC(connection.display, connection.window, 0, nullptr);
        XFlush(connection.display);
    }
    return IsOpen();
}

void ShmPicture::Close(const char* why) {
    std::fprintf(stderr, "alembria: the window's picture goes through SDL's surface: %s\n", why);
    image_.reset();
    connection_.reset();
}

SDL_Surface* ShmPicture::Pixels(int width, int height, bool& fresh) {
    fresh = false;
    if (!connection_) return nullptr;
    AwaitRead();
    if (image_ && image_->surface->w == width && image_->surface->h == height) return image_->surface;
    image_.reset();
    fresh = true;
    const char* why = nullptr;
    image_ = MakeImage(*connection_, width, height, why);
    if (!image_) Close(why);
    return image_ ? image_->surface : nullptr;
}

void ShmPicture::Send(const Box& part) {
    if (!connection_ || !image_) return;
    Connection& connection = *connection_;
    connection.lastSent = NextRequest(connection.display);
    XShmPutImage(connection.display, connection.window, connection.gc, image_->image, part.x, part.y, part.x, part.y,
                 static_cast<unsigned>(part.width), static_cast<unsigned>(part.height), True);
    XFlush(connection.display);
    connection.sentUnread = true;
}

// The server's word on the last part sent is its completion event (or an error, the window gone): either moves the
// last request known processed past it. Most frames find it arrived (read with the part sent, or by one read that
// does not wait).
void ShmPicture::AwaitRead() {
    Connection& connection = *connection_;
    if (!connection.sentUnread) return;
    connection.sentUnread = false;
    auto unread = [&connection] { return LastKnownRequestProcessed(connection.display) < connection.lastSent; };
    if (unread()) XEventsQueued(connection.display, QueuedAfterReading);
    if (unread()) XSync(connection.display, False);
    // Only completions come on this connection.
    for (int queued = XEventsQueued(connection.display, QueuedAlready); queued > 0; --queued) {
        XEvent completion;
        XNextEvent(connection.display, &completion);
    }
}

}  // namespace platform
