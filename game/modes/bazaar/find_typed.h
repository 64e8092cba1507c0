// FindTyped: a child window of the bazaar's screens by name and class.
#pragma once

#include "engine/ui/window.h"

// The window of that name when it is of the class; null else.
template <class Window>
Window* FindTyped(TWindow& parent, const char* name) {
    TWindow* window = parent.FindChild(name);
    return window && window->IsKindOf(Window::ClassId()) ? static_cast<Window*>(window) : nullptr;
}
