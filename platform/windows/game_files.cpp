#include "platform/game_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"

namespace {

struct open_mode {
    DWORD access;
    DWORD disposition;
    int descriptor_flags;
};

bool mode_of(const char* mode, open_mode* out) {
    if (std::strcmp(mode, "rb") == 0)
        *out = {GENERIC_READ, OPEN_EXISTING, _O_RDONLY | _O_BINARY};
    else if (std::strcmp(mode, "wb") == 0)
        *out = {GENERIC_WRITE, CREATE_ALWAYS, _O_WRONLY | _O_BINARY};
    else if (std::strcmp(mode, "r+b") == 0)
        *out = {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, _O_RDWR | _O_BINARY};
    else
        return false;
    return true;
}

}  // namespace

std::FILE* open_game_file(const char* dos_path, const char* mode) {
    char path[HOST_PATH_BYTES];
    open_mode how;
    if (!host_path(dos_path, path, sizeof path) || !mode_of(mode, &how)) return nullptr;
    // Opened through the system first: a directory does not open this way,
    // and a device name ("con.sdm", "nul") opens a device, which is none of
    // the game's files and could wait for input forever; only a disk file
    // is kept.
    const HANDLE handle =
        CreateFileA(path, how.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    how.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The caller tells a lack of memory from a missing file.
        const DWORD error = GetLastError();
        errno = error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY   ? ENOMEM
                : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                                 : EACCES;
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = EACCES;
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), how.descriptor_flags);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, mode);
    if (!file) _close(descriptor);
    return file;
}

bool cut_game_file(std::FILE* file, uint32_t length) {
    return std::fflush(file) == 0 && _chsize_s(_fileno(file), length) == 0;
}

bool sync_game_file(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool delete_game_file(const char* dos_path) {
    char path[HOST_PATH_BYTES];
    if (!host_path(dos_path, path, sizeof path)) return false;
    return DeleteFileA(path) != 0;
}
