// A rectangle of pixels: its top left corner and its size.
#pragma once

namespace platform {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace platform
