// Command-line parsing and the three ways a command ends: success, a failure
// named by file, or wrong usage.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

inline constexpr int EXIT_SUCCESS_CODE = 0;
inline constexpr int EXIT_FAILURE_CODE = 1;
inline constexpr int EXIT_USAGE_CODE = 2;

inline constexpr const char* PROGRAM = "stadium-kit";

struct command_line {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
    bool help = false;
    std::string problem;  // set when the arguments cannot be understood

    // The last value given for an option, or nullptr.
    const std::string* option(std::string_view name) const;
};

// Reads "--name value", "--name=value", "--help"/"-h" and positional
// arguments; "-" is positional, "--" ends the options. value_options lists
// the options that take a value; any other option is a problem.
command_line parse_command_line(std::span<char* const> args, std::span<const std::string_view> value_options);

// Prints "stadium-kit: FILE: WHAT" as one line on stderr and returns 1.
int fail(const std::string& file, const std::string& what);

// Prints the problem and the usage text on stderr and returns 2.
int usage_error(std::string_view usage, const std::string& problem);

// Prints the usage text on stdout and returns 0.
int show_help(std::string_view usage);

// Shorthand for the common start of a command: parse, then either help,
// a usage error, or a wrong number of positional arguments. Returns -1 when
// the command should go on.
int check_command_line(const command_line& cl, std::string_view usage, size_t positional_count);

}  // namespace kit
