#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos_path.h"

namespace {

file_outcome outcome_of(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FILE_ABSENT;
        case ENOSPC:
        case EDQUOT:
        case EMFILE:
        case ENFILE:
        case EFBIG:
        case EIO:
            return FILE_NO_ROOM;
        case ENOMEM:
            return FILE_NO_MEMORY;
        default:
            return FILE_REFUSED;
    }
}

// Opens without blocking (a FIFO in a file's place would wait for a reader),
// refuses anything but a regular file, then makes the handle block as usual.
int open_regular(const char* path, int flags, mode_t mode, file_outcome* outcome) {
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        *outcome = outcome_of(errno);
        return -1;
    }
    struct stat status;
    // The check is made on the open descriptor, so the path cannot come to name another file
    // between check and use.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        *outcome = FILE_REFUSED;
        return -1;
    }
    *outcome = FILE_DONE;
    return fd;
}

}  // namespace

file_outcome check_writable(const char* path, uint32_t* mode) {
    file_outcome outcome;
    const int fd = open_regular(path, O_WRONLY, 0, &outcome);
    if (fd < 0) return outcome;
    struct stat status;
    // Permission bits only: a regular file of mode 0100644 gives 0644.
    if (fstat(fd, &status) == 0) *mode = status.st_mode & 0777;
    close(fd);
    return FILE_DONE;
}

// A symbolic link as the last part of the path fails instead of having its target truncated. The
// mode counts only for a new file, and the umask narrows it.
file_outcome create_output(const char* path, uint32_t mode, int* handle) {
    file_outcome outcome;
    *handle = open_regular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode, &outcome);
    return outcome;
}

// Without O_CREAT a missing file gives FILE_ABSENT; an existing one keeps its permissions and is
// emptied at once.
file_outcome open_in_place(const char* path, int* handle) {
    file_outcome outcome;
    *handle = open_regular(path, O_WRONLY | O_TRUNC | O_NOFOLLOW, 0, &outcome);
    return outcome;
}

file_outcome write_output(int handle, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        // A write may take only a part: if 600 of 1000 bytes go, the next round sends 400 from
        // bytes + 600.
        const ssize_t n = write(handle, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would only be retried for ever.
        if (n <= 0) return n == 0 ? FILE_NO_ROOM : outcome_of(errno);
        bytes += n;
        count -= static_cast<uint32_t>(n);
    }
    return FILE_DONE;
}

file_outcome finish_output(int handle) {
    file_outcome outcome = FILE_DONE;
    if (fsync(handle) != 0) outcome = outcome_of(errno);
    // The first error is the one kept, and an interrupted close does not count as a failure.
    if (close(handle) != 0 && outcome == FILE_DONE && errno != EINTR) outcome = outcome_of(errno);
    return outcome == FILE_ABSENT ? FILE_NO_ROOM : outcome;
}

// An existing `to` is replaced in one step; a move across file systems fails as FILE_REFUSED.
file_outcome rename_file(const char* from, const char* to) {
    return std::rename(from, to) == 0 ? FILE_DONE : outcome_of(errno);
}

file_outcome remove_file(const char* path) {
    return unlink(path) == 0 ? FILE_DONE : outcome_of(errno);
}

namespace {

// As many links as the system itself follows in one name.
constexpr int MOST_LINKS = 40;

// The directory part of `path`, with its slash ("" for a bare name).
std::size_t directory_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<std::size_t>(slash - path + 1) : 0;
}

}  // namespace

file_outcome follow_links(const char* path, char* target, std::size_t target_bytes) {
    if (std::strlen(path) >= target_bytes) return FILE_REFUSED;
    std::strcpy(target, path);
    for (int links = 0; links <= MOST_LINKS; ++links) {
        struct stat status;
        if (lstat(target, &status) != 0) {
            // Nothing there (yet): a file written through the link is made here.
            const file_outcome outcome = outcome_of(errno);
            return outcome == FILE_ABSENT ? FILE_DONE : outcome;
        }
        if (!S_ISLNK(status.st_mode)) return FILE_DONE;
        char link[HOST_PATH_BYTES];
        const ssize_t length = readlink(target, link, sizeof link);
        if (length < 0) return outcome_of(errno);
        if (static_cast<std::size_t>(length) >= sizeof link) return FILE_REFUSED;
        link[length] = '\0';
        const std::size_t kept = link[0] == '/' ? 0 : directory_length(target);
        if (kept + static_cast<std::size_t>(length) >= target_bytes) return FILE_REFUSED;
        std::memcpy(target + kept, link, static_cast<std::size_t>(length) + 1);
    }
    return FILE_REFUSED;
}

file_outcome create_beside(const char* target, uint32_t mode, char* temporary, std::size_t temporary_bytes,
                           int* handle) {
    *handle = -1;
    const int length = std::snprintf(temporary, temporary_bytes, "%s.XXXXXX", target);
    if (length < 0 || static_cast<std::size_t>(length) >= temporary_bytes) return FILE_REFUSED;
    // Exclusive, of a name no file has: nothing there is emptied or followed.
    const int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return outcome_of(errno);
    // As an open that creates it would: the mode less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, static_cast<mode_t>(mode) & ~mask) != 0) {
        const file_outcome outcome = outcome_of(errno);
        close(fd);
        unlink(temporary);
        return outcome == FILE_ABSENT ? FILE_REFUSED : outcome;
    }
    *handle = fd;
    return FILE_DONE;
}

void sync_directory_of(const char* path) {
    char directory[HOST_PATH_BYTES];
    const std::size_t length = directory_length(path);
    if (length >= sizeof directory) return;
    if (length == 0) {
        std::strcpy(directory, ".");
    } else {
        std::memcpy(directory, path, length);
        directory[length] = '\0';
    }
    const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int lock_directory(const char* path, file_outcome* outcome) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *outcome = outcome_of(errno);
        return -1;
    }
    // Tried again every few milliseconds until the bound. A lock that cannot
    // be had at all (a file system without them) leaves the directory as
    // shared as it always was.
    timespec started;
    clock_gettime(CLOCK_MONOTONIC, &started);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long waited_ms =
            (now.tv_sec - started.tv_sec) * 1000LL + (now.tv_nsec - started.tv_nsec) / 1000000;
        if (waited_ms >= LOCK_WAIT_MS) {
            close(fd);
            *outcome = FILE_BUSY;
            return -1;
        }
        const timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    *outcome = FILE_DONE;
    return fd;
}

void unlock_directory(int handle) {
    close(handle);
}
