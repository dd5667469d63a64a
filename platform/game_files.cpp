#include "platform/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"

namespace {

// The open(2) flags of a stdio mode; -1 for a mode the tool does not use.
int open_flags(const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return update ? O_RDWR : O_RDONLY;
        case 'w':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        default:
            return -1;
    }
}

}  // namespace

std::FILE* open_game_file(const char* dos_path, const char* mode) {
    char path[HOST_PATH_BYTES];
    const int flags = open_flags(mode);
    if (flags < 0 || !host_path(dos_path, path, sizeof path)) return nullptr;
    // Without blocking: a FIFO in a file's place would otherwise hold the open
    // until someone opened its other end, for ever.
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    // Only a regular file is one of the game's files. A directory opens for
    // reading here, and a FIFO, device or socket opens at all; none of them
    // may pass for a game file (a "game.tmp" directory for an empty game
    // state, a FIFO for a master file that never ends).
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        errno = EISDIR;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

bool cut_game_file(std::FILE* file, uint32_t length) {
    return std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

bool sync_game_file(std::FILE* file) {
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool delete_game_file(const char* dos_path) {
    char path[HOST_PATH_BYTES];
    if (!host_path(dos_path, path, sizeof path)) return false;
    return unlink(path) == 0;
}
