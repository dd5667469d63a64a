/*
 * Maps a backslash path onto a case-sensitive host tree one component at a time. host_path appends
 * to its output buffer and hands that same buffer, as built so far, to resolve_entry as the
 * directory to search, so the spelling found for one component decides where the next is looked
 * up. resolve_entry tries the exact name first and scans the directory only when that fails.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace {

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    return *a == *b;
}

}  // namespace

bool resolve_entry(const char* directory, const char* name, char* match, std::size_t match_size) {
    if (std::strlen(name) >= match_size) return false;
    const int directory_fd = open(*directory ? directory : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd < 0) return false;

    struct stat status;
    // A link counts by its own name, so one whose target is missing still matches.
    if (fstatat(directory_fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        close(directory_fd);
        std::strcpy(match, name);
        return true;
    }

    // On success the stream owns the descriptor and closedir closes it; after a failure it is
    // still this function's to close.
    DIR* dir = fdopendir(directory_fd);
    if (!dir) {
        close(directory_fd);
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (!same_ignoring_case(entry->d_name, name)) continue;
        if (std::strlen(entry->d_name) >= match_size) continue;
        // readdir promises no order, so the smallest match so far is kept: WOOD.SDM wins over
        // Wood.sdm.
        if (found && std::strcmp(entry->d_name, match) >= 0) continue;
        std::strcpy(match, entry->d_name);
        found = true;
    }
    closedir(dir);
    return found;
}

bool host_path(const char* dos_path, char* host_path, std::size_t host_path_size) {
    if (host_path_size == 0) return false;
    host_path[0] = '\0';
    std::size_t length = 0;

    const char* rest = dos_path;
    while (*rest) {
        std::size_t component_length = std::strcspn(rest, "\\/");
        // Empty components add nothing: \a\\b becomes a/b, and a leading separator does not make
        // the path absolute.
        if (component_length > 0) {
            char component[HOST_PATH_BYTES];
            if (component_length >= sizeof component) return false;
            std::memcpy(component, rest, component_length);
            component[component_length] = '\0';

            // The directory looked in is the path built so far.
            const std::size_t directory_length = length;
            const std::size_t separator = directory_length > 0 ? 1 : 0;
            if (directory_length + separator + component_length >= host_path_size) return false;

            char match[HOST_PATH_BYTES];
            if (resolve_entry(host_path, component, match, sizeof match) &&
                directory_length + separator + std::strlen(match) < host_path_size)
                std::strcpy(component, match);
            if (separator) host_path[length++] = '/';
            std::strcpy(host_path + length, component);
            length += std::strlen(component);
        }
        rest += component_length;
        if (*rest) ++rest;
    }
    return true;
}
