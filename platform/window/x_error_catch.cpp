/*
 * Runs a batch of X requests under a handler that only notes an error, so the caller gets a yes or
 * no in place of the process's own handler.
 */
#include "platform/window/x_error_catch.h"

namespace platform {
namespace {

bool& XErrorSeen() {
    static bool seen = false;  // main thread only
    return seen;
}

int NoteXError(Display*, XErrorEvent*) {
    XErrorSeen() = true;
    return 0;
}

}  // namespace

bool CallWithoutXError(Display* display, const std::function<void()>& requests) {
    // Earlier requests' errors are flushed here, to the previous handler.
    XSync(display, False);
    XErrorSeen() = false;
    XErrorHandler previous = XSetErrorHandler(NoteXError);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !XErrorSeen();
}

}  // namespace platform
