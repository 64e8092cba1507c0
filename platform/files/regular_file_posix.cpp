#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

RegularFile OpenRegularFile(const char* path, int flags, int mode) {
    RegularFile file;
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
        errno = error;
        return file;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd = fd;
    return file;
}

}  // namespace platform
