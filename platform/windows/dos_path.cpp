#include "platform/dos_path.h"

#include <windows.h>

#include <cstring>

// Windows finds names whatever their case and takes `\` as its separator:
// the lookup asks the system for the entry and the path keeps the game's
// spelling.

bool resolve_entry(const char* directory, const char* name, char* match, std::size_t match_size) {
    // A pattern character would let the system pick any entry; a separator
    // would reach into another directory.
    if (*name == '\0' || std::strpbrk(name, "*?\\/:") || std::strlen(name) >= match_size) return false;
    char pattern[HOST_PATH_BYTES];
    const std::size_t directory_length = std::strlen(directory);
    if (directory_length + 1 + std::strlen(name) >= sizeof pattern) return false;
    std::strcpy(pattern, directory);
    if (directory_length > 0) std::strcat(pattern, "\\");
    std::strcat(pattern, name);

    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    if (std::strlen(entry.cFileName) >= match_size) return false;
    std::strcpy(match, entry.cFileName);
    return true;
}

bool host_path(const char* dos_path, char* host_path, std::size_t host_path_size) {
    if (host_path_size == 0) return false;
    host_path[0] = '\0';
    std::size_t length = 0;
    const char* rest = dos_path;
    while (*rest) {
        const std::size_t component_length = std::strcspn(rest, "\\/");
        if (component_length > 0) {
            const std::size_t separator = length > 0 ? 1 : 0;
            if (length + separator + component_length >= host_path_size) return false;
            if (separator) host_path[length++] = '\\';
            std::memcpy(host_path + length, rest, component_length);
            length += component_length;
            host_path[length] = '\0';
        }
        rest += component_length;
        if (*rest) ++rest;
    }
    return true;
}
