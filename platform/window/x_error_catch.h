// Requests on an X connection whose errors the caller judges, in place of the process's handler (which says them).
#pragma once

#include <functional>

#include <X11/Xlib.h>

namespace platform {

// Makes the requests and waits for the server's answers: false when it refused any of them. Errors of requests made
// before go to the process's handler as ever. Main thread only, as every window call.
bool CallWithoutXError(Display* display, const std::function<void()>& requests);

}  // namespace platform
