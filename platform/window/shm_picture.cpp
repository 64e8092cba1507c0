#include "platform/window/shm_picture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdio>

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "platform/window/x_error_catch.h"

namespace platform {
namespace {

// The X event type of the server's word that it read a part sent; 0 before the first picture is open.
std::atomic<int>& CompletionType() {
    static std::atomic<int> type{0};
    return type;
}

// The word moved the last request known processed as SDL's pump read it: it is of no further use, and in SDL's
// queue it would end the window's wait a moment after each part sent. Called wherever an event is pushed.
int DropCompletion(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 1;
    return event->syswm.msg->msg.x11.event.type != CompletionType().load(std::memory_order_relaxed);
}

bool DroppingCompletions() {
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    return SDL_GetEventFilter(&filter, &data) && filter == DropCompletion;
}

}  // namespace

struct ShmPicture::Connection {
    Display* display = nullptr;  // SDL's: the parts go in order with its requests (the window's map, its new shape)
    ::Window window = None;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    unsigned long lastSent = 0;  // the request that sent the last part
    bool sentUnread = false;     // the server may still be reading the pixels

    ~Connection() {
        if (gc) XFreeGC(display, gc);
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
        if (segment.shmaddr && !CallWithoutXError(display, [this] { XShmAttach(display, &segment); })) {
            shmdt(segment.shmaddr);
            segment.shmaddr = nullptr;
        }
        // Gone with its last user, however the process ends.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return segment.shmaddr != nullptr;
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
    image_.reset();  // while the connection's graphics context is there
    connection_.reset();
    if (DroppingCompletions()) SDL_SetEventFilter(nullptr, nullptr);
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
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(display)) {
        Close("the X server has no MIT-SHM");
        return false;
    }
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        Close("the window is not known to the X server");
        return false;
    }
    connection_ = std::make_unique<Connection>();
    Connection& connection = *connection_;
    connection.display = display;
    connection.window = info.info.x11.window;
    connection.visual = attributes.visual;
    connection.depth = attributes.depth;
    connection.gc = XCreateGC(display, connection.window, 0, nullptr);
    CompletionType() = XShmGetEventBase(display) + ShmCompletion;
    SDL_SetEventFilter(DropCompletion, nullptr);
    return true;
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

// The server's word on the last part sent is its completion event (or an error, the window gone), read by SDL's
// pumps since: either moves the last request known processed past it. At rest it has always arrived; a frame close
// behind the last reads once without waiting, and waits only where the server is still at it.
void ShmPicture::AwaitRead() {
    Connection& connection = *connection_;
    if (!connection.sentUnread) return;
    connection.sentUnread = false;
    auto unread = [&connection] { return LastKnownRequestProcessed(connection.display) < connection.lastSent; };
    // Events read here wait in Xlib's queue for SDL's next pump.
    if (unread()) XEventsQueued(connection.display, QueuedAfterReading);
    if (unread()) XSync(connection.display, False);
}

}  // namespace platform
