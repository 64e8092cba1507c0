// Files opened without ever waiting. Opening a FIFO blocks until its other end is opened, and a
// device may never answer: anything at a path but a regular file is refused at once, so a FIFO in
// place of a settings file or an asset cannot hang the game.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct RegularFile {
    int fd = -1;              // the open descriptor (close-on-exec, blocking), -1 when refused
    bool notRegular = false;  // a FIFO, device, socket or folder is at the path
};

// Opens path with open(2)'s flags (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND,
// O_NOFOLLOW as wanted) when a regular file is there or is made there; truncated only once it is
// known to be one. Without a descriptor, errno tells why unless notRegular does.
RegularFile OpenRegularFile(const char* path, int flags, int mode = 0666);

// The whole text of the regular file at path, opened as above. False when it cannot be opened or
// read, or holds more than limit bytes; notRegular, when given, tells whether something else is there.
bool ReadRegularFile(const char* path, std::size_t limit, std::string& text, bool* notRegular = nullptr);

}  // namespace platform
