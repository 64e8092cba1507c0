/*
 * Opens a path without blocking on FIFOs or devices: it opens non-blocking, confirms the
 * descriptor is a regular file, then makes it blocking again. ReadRegularFile uses this to read a
 * whole file under a size limit.
 */
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

RegularFile OpenRegularFile(const char* path, int flags, int mode) {
    RegularFile file;
    // O_TRUNC is held back so nothing is truncated before its type is checked, and O_NONBLOCK
    // makes opening a FIFO return at once.
    int fd = open(path, (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // A FIFO without a reader refuses a writer at once; a folder refuses any writer.
        file.notRegular = errno == ENXIO || errno == EISDIR;
        return file;
    }
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || ((flags & O_TRUNC) && ftruncate(fd, 0) != 0)) {
        int error = errno;
        close(fd);
        file.notRegular = !regular;
        // errno is saved across close, which may overwrite it.
        errno = error;
        return file;
    }
    // Clearing O_NONBLOCK lets later reads and writes block as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd = fd;
    return file;
}

bool ReadRegularFile(const char* path, std::size_t limit, std::string& text, bool* notRegular) {
    text.clear();
    RegularFile file = OpenRegularFile(path, O_RDONLY);
    if (notRegular) *notRegular = file.notRegular;
    if (file.fd < 0) return false;
    char buffer[4096];
    ssize_t got;
    // Reading stops once text exceeds limit. For example, with limit 10 and a 12-byte file, one
    // read appends 12 bytes and the loop ends.
    while (text.size() <= limit && (got = read(file.fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    // The result is true only at end of file within the limit; a read error (got < 0) or the
    // example above yields false.
    bool whole = got == 0 && text.size() <= limit;
    close(file.fd);
    return whole;
}

}  // namespace platform
