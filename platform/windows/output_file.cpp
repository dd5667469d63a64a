#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Handles are C runtime descriptors over system handles, so that the
// caller's int handle means the same as on POSIX.

namespace {

file_outcome outcome_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return FILE_ABSENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_FILE_TOO_LARGE:
        case ERROR_WRITE_FAULT:
        case ERROR_CRC:
            return FILE_NO_ROOM;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return FILE_NO_MEMORY;
        default:
            return FILE_REFUSED;
    }
}

HANDLE system_handle(int handle) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(handle));
}

// Opens `path` through the system and keeps it only when it is a disk file
// (a device name such as "nul" opens a device). A link is opened as itself,
// not followed.
int open_regular(const char* path, DWORD access, DWORD disposition, file_outcome* outcome) {
    const HANDLE file =
        CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *outcome = outcome_of(GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(file);
        *outcome = FILE_REFUSED;
        return -1;
    }
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (handle < 0) {
        CloseHandle(file);
        *outcome = FILE_NO_ROOM;  // out of descriptors
        return -1;
    }
    *outcome = FILE_DONE;
    return handle;
}

}  // namespace

file_outcome check_writable(const char* path, uint32_t* mode) {
    file_outcome outcome;
    const int handle = open_regular(path, GENERIC_WRITE, OPEN_EXISTING, &outcome);
    if (handle < 0) return outcome;
    *mode = 0666;  // writable, as the open just showed: nothing else to keep
    _close(handle);
    return FILE_DONE;
}

file_outcome create_output(const char* path, uint32_t, int* handle) {
    file_outcome outcome;
    *handle = open_regular(path, GENERIC_WRITE, CREATE_ALWAYS, &outcome);
    return outcome;
}

file_outcome open_in_place(const char* path, int* handle) {
    file_outcome outcome;
    *handle = open_regular(path, GENERIC_WRITE, TRUNCATE_EXISTING, &outcome);
    return outcome;
}

file_outcome write_output(int handle, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(system_handle(handle), bytes, count, &written, nullptr))
            return outcome_of(GetLastError());
        // A write that takes nothing would only be retried for ever.
        if (written == 0) return FILE_NO_ROOM;
        bytes += written;
        count -= written;
    }
    return FILE_DONE;
}

file_outcome finish_output(int handle) {
    file_outcome outcome = FILE_DONE;
    if (!FlushFileBuffers(system_handle(handle))) outcome = outcome_of(GetLastError());
    if (_close(handle) != 0 && outcome == FILE_DONE) outcome = FILE_NO_ROOM;
    return outcome == FILE_ABSENT ? FILE_NO_ROOM : outcome;
}

file_outcome rename_file(const char* from, const char* to) {
    // Unlike POSIX rename, a plain MoveFile refuses to replace `to`.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? FILE_DONE
               : outcome_of(GetLastError());
}

file_outcome remove_file(const char* path) {
    return DeleteFileA(path) ? FILE_DONE : outcome_of(GetLastError());
}

file_outcome follow_links(const char* path, char* target, std::size_t target_bytes) {
    // Links are not followed here: one in the view file's place is refused
    // when it is opened, as a file that may not be written.
    if (std::strlen(path) >= target_bytes) return FILE_REFUSED;
    std::strcpy(target, path);
    return FILE_DONE;
}

file_outcome create_beside(const char* target, uint32_t, char* temporary, std::size_t temporary_bytes,
                           int* handle) {
    *handle = -1;
    const int length = std::snprintf(temporary, temporary_bytes, "%s.new", target);
    if (length < 0 || static_cast<std::size_t>(length) >= temporary_bytes) return FILE_REFUSED;
    file_outcome outcome;
    *handle = open_regular(temporary, GENERIC_WRITE, CREATE_NEW, &outcome);
    return outcome;
}

void sync_directory_of(const char*) {
    // A rename is written through (MOVEFILE_WRITE_THROUGH): nothing to push.
}

int lock_directory(const char* path, file_outcome* outcome) {
    // Windows has no advisory lock on a directory: it is opened without one,
    // and held open so that it cannot be renamed or removed meanwhile. So
    // there is no wait either, and never FILE_BUSY. A directory that may not
    // be listed gives FILE_REFUSED (access denied), and the caller goes on.
    const HANDLE directory = CreateFileA(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        *outcome = outcome_of(GetLastError());
        return -1;
    }
    const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(directory), _O_RDONLY);
    if (handle < 0) {
        CloseHandle(directory);
        *outcome = FILE_NO_ROOM;
        return -1;
    }
    *outcome = FILE_DONE;
    return handle;
}

void unlock_directory(int handle) {
    _close(handle);
}
