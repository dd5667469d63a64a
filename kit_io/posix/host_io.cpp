#include "kit_io/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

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
    // Without waiting: a FIFO with no reader would hold the open for ever.
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace {

// The number a name of the descriptor directory stands for, or -1.
int descriptor_number(const std::string& name) {
    if (name.empty() || name.size() > 9) return -1;
    int n = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Whether `directory` is this process's descriptor directory, by device and
// inode, so that every name of it counts (/dev/fd, /proc/self/fd,
// /proc/PID/fd, /proc/thread-self/fd).
bool is_descriptor_directory(const std::string& directory) {
    struct stat at {};
    if (stat(directory.c_str(), &at) != 0) return false;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat st {};
        if (stat(own, &st) == 0 && st.st_dev == at.st_dev && st.st_ino == at.st_ino) return true;
    }
    return false;
}

}  // namespace

bool follow_links(const std::string& path, std::string& end, int* descriptor) {
    namespace fs = std::filesystem;
    *descriptor = -1;
    fs::path at = path;
    // As many links as the kernel follows in one path (Linux's limit).
    for (int links = 0; links <= 40; ++links) {
        const fs::path directory = at.parent_path().empty() ? fs::path(".") : at.parent_path();
        const int number = descriptor_number(at.filename().string());
        if (number >= 0 && is_descriptor_directory(directory.string())) {
            *descriptor = number;
            end = at.string();
            return true;
        }
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            end = at.string();
            return true;
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(at, error);
        if (error) {
            errno = error.value();
            return false;
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    errno = ELOOP;
    return false;
}

int descriptor_problem(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return EBADF;
    return (flags & O_ACCMODE) == O_RDONLY ? EACCES : 0;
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

unsigned long long regular_file_size(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<unsigned long long>(st.st_size) : 0;
}

namespace {

file_identity identity_of(int status, const struct stat& st) {
    file_identity id;
    if (status != 0) return id;
    id.known = true;
    id.device = st.st_dev;
    id.number = st.st_ino;
    id.holds_data = S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode);
    return id;
}

}  // namespace

file_identity identify_descriptor(int fd) {
    struct stat st {};
    return identity_of(fstat(fd, &st), st);
}

file_identity identify_path(const char* path) {
    struct stat st {};
    return identity_of(stat(path, &st), st);
}

}  // namespace kit
