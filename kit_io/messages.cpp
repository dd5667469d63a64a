/*
 * Prints the one-line error and returns exit code 1, so callers can write return fail(...).
 */
#include "kit_io/messages.h"

#include <cstdio>

namespace kit {

std::string shown_path(const std::string& path) {
    return path == "-" ? "standard output" : path;
}

int fail(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, file.c_str(), what.c_str());
    return EXIT_FAILURE_CODE;
}

}  // namespace kit
