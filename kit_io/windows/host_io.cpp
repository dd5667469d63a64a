#include "kit_io/host_io.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

namespace kit {

void prepare_standard_streams() {
    // Windows has no SIGPIPE: a closed pipe is a failed write already.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}

int open_for_reading(const char* path) {
    return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int open_for_writing(const char* path) {
    return _open(path, _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

bool follow_links(const std::string& path, std::string& end, int* descriptor) {
    // No descriptor names to follow, and a link is replaced as it always was.
    end = path;
    *descriptor = -1;
    return true;
}

int descriptor_problem(int fd) {
    const intptr_t handle = _get_osfhandle(fd);
    return handle == -1 || handle == -2 ? EBADF : 0;
}

int create_temporary(std::string& pattern, const char*) {
    // Windows keeps access in the directory's inherited ACL, which the new
    // file gets as the old one had it; there are no mode bits to copy.
    static const char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::size_t at = pattern.size() - 6;
    uint64_t seed = (uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        uint64_t v = seed + attempt * 0x9E3779B97F4A7C15ull;
        for (std::size_t i = 0; i < 6; ++i, v /= 36) pattern[at + i] = DIGITS[v % 36];
        // A new file only: a name that is taken is tried again with others.
        const int fd = _open(pattern.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::size_t longest_name(const char*) {
    return 255;  // NTFS, exFAT and FAT's long names alike
}

bool replace_file(const char* from, const char* to) {
    // Unlike POSIX rename, a plain MoveFile refuses to replace `to`.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

bool is_terminal(int fd) {
    return _isatty(fd) != 0;
}

bool descriptor_on_file(int, const char*) {
    // The C runtime's stat gives every file the inode number 0.
    return false;
}

}  // namespace kit
