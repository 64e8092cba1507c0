// Without a window manager nobody gives a new window the keyboard's focus: SDL's message box would take no key (Return,
// Escape) unless the pointer stood over it. While a BoxFocus lives, the first top-level window the X server maps with
// the title given is given the focus. Under a window manager that frames its windows the frames are mapped at the top,
// never the box itself, and the manager's focus stands.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;

namespace platform {

class BoxFocus {
public:
    // Watches the display DISPLAY names, from now on; nothing where it cannot be opened.
    explicit BoxFocus(std::string title);
    ~BoxFocus();
    BoxFocus(const BoxFocus&) = delete;
    BoxFocus& operator=(const BoxFocus&) = delete;

private:
    void Watch();
    bool Titled(unsigned long window);
    void Focus(unsigned long window);

    _XDisplay* display_ = nullptr;
    std::string title_;
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

}  // namespace platform
