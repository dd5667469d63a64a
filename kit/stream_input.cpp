/*
 * Opens a command's input for reading, with "-" standing for standard input, and closes it again.
 */
#include "kit/stream_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kit/file_io.h"

namespace kit {

int open_input(const std::string& path, std::string& error) {
    if (path == "-") return STDIN_FILENO;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open: " + describe_errno(errno);
        return -1;
    }
    struct stat st {};
    // Opening a directory read-only succeeds on POSIX systems; without this test the failure would
    // come only at the first read.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "is a directory";
        return -1;
    }
    return fd;
}

void close_input(int fd) {
    // Standard input was not opened here, so it is left open.
    if (fd > STDIN_FILENO) ::close(fd);
}

}  // namespace kit
