#include "kit_io/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/signals.h"

namespace kit {

namespace {

// The permissions a newly created file would get from open(2) with 0666.
mode_t default_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void prepare_standard_streams() {
    // A file size limit, too, is then a failed write, reported and cleaned up.
    ignore_write_signals();
}

int open_for_reading(const char* path) {
    return ::open(path, O_RDONLY | O_CLOEXEC);
}

int open_for_writing(const char* path) {
    return ::open(path, O_WRONLY | O_CLOEXEC);
}

int create_temporary(std::string& pattern, const char* replaced) {
    struct stat old {};
    if (replaced && stat(replaced, &old) != 0) replaced = nullptr;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fd;
    // mkstemp makes the file private. A new file gets what a plain create
    // would; a replaced one keeps its owner and permissions where it can,
    // and is never left more readable than it was.
    if (!replaced) {
        fchmod(fd, default_file_mode());
        return fd;
    }
    mode_t mode = old.st_mode & 0777;
    struct stat made {};
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fstat(fd, &made) == 0) {
        // Another group than before: its bits would let others in.
        if (made.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(0070);
    }
    fchmod(fd, mode);
    return fd;
}

std::size_t longest_name(const char* directory) {
    const long name_max = pathconf(directory, _PC_NAME_MAX);
    return name_max > 0 ? static_cast<std::size_t>(name_max) : NAME_MAX;
}

bool replace_file(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

bool is_terminal(int fd) {
    return isatty(fd) != 0;
}

}  // namespace kit
