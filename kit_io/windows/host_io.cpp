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

unsigned long long regular_file_size(int fd) {
    // The C runtime's stat holds 32 bits of size; this takes 64.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    LARGE_INTEGER size;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileSizeEx(handle, &size))
        return 0;
    return static_cast<unsigned long long>(size.QuadPart);
}

namespace {

// The C runtime's stat gives every file the inode number 0: the volume's
// serial number and the file index name a file instead.
file_identity identity_of(HANDLE handle) {
    file_identity id;
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info))
        return id;
    id.known = true;
    id.device = info.dwVolumeSerialNumber;
    id.number = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.holds_data = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return id;
}

}  // namespace

file_identity identify_descriptor(int fd) {
    return identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

file_identity identify_path(const char* path) {
    // Opened for no access at all: only to ask what it is.
    const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const file_identity id = identity_of(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return id;
}

}  // namespace kit
