// How the kit ends and names what went wrong: its exit codes and the one
// line "stadium-kit: FILE: WHAT" on stderr.
#pragma once

#include <string>

namespace kit {

inline constexpr int EXIT_SUCCESS_CODE = 0;
inline constexpr int EXIT_FAILURE_CODE = 1;
inline constexpr int EXIT_USAGE_CODE = 2;

inline constexpr const char* PROGRAM = "stadium-kit";

// How a path is named in messages: "standard output" for "-".
std::string shown_path(const std::string& path);

// Prints "stadium-kit: FILE: WHAT" as one line on stderr and returns 1.
int fail(const std::string& file, const std::string& what);

}  // namespace kit
