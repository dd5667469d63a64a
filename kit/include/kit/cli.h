// Command-line parsing and the three ways a command ends: success, a failure
// named by file, or wrong usage.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit_io/messages.h"
#include "pictures/count_text.h"

namespace kit {

// Options without a value. The two common ones have a one-letter form, and
// one-letter forms may be bundled ("-fq").
inline constexpr std::string_view FORCE_OPTION = "--force";  // -f
inline constexpr std::string_view QUIET_OPTION = "--quiet";  // -q

struct command_line {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
    std::vector<std::string> flags;                            // long names of the flags given
    bool help = false;
    std::string problem;  // set when the arguments cannot be understood

    // The last value given for an option, or nullptr.
    const std::string* option(std::string_view name) const;
    // Whether a flag (by its long name) was given.
    bool flag(std::string_view name) const;
    bool force() const { return flag(FORCE_OPTION); }
    bool quiet() const { return flag(QUIET_OPTION); }
};

// Reads "--name value", "--name=value", flags, "--help"/"-h" and positional
// arguments; "-" is positional, "--" ends the options. value_options lists
// the options that take a value and flag_options the flags (long names)
// the command accepts; anything else is a problem.
command_line parse_command_line(std::span<char* const> args, std::span<const std::string_view> value_options,
                                std::span<const std::string_view> flag_options = {});

// The one line a writing command prints on stderr on success,
// "stadium-kit: FILE: WHAT", unless -q was given.
void report_done(const command_line& cl, const std::string& file, const std::string& what);

// "stadium-kit: FILE: warning: WHAT" as one line on stderr, even with -q:
// what it names is lost, or will fail in the game.
void warn(const std::string& file, const std::string& what);

// Pushes out what a command printed on stdout. Returns -1, or 1 after
// "stadium-kit: standard output: cannot write" when it could not be written
// (a full disk, a closed pipe).
int finish_standard_output();

// Prints the problem and the usage text on stderr and returns 2.
int usage_error(std::string_view usage, const std::string& problem);

// Prints the usage text on stdout and returns 0.
int show_help(std::string_view usage);

// Shorthand for the common start of a command: parse, then either help,
// a usage error, or a wrong number of positional arguments, named after
// positional_names ("missing argument OUTPUT"), of which the last
// optional_count may be left out. Returns -1 when the command should go on.
int check_command_line(const command_line& cl, std::string_view usage,
                       std::initializer_list<std::string_view> positional_names, size_t optional_count = 0);

// A directory argument cannot be "-", which elsewhere is standard input or
// output. Returns -1 when path is another name; otherwise the usage error's
// status, after the message.
int refuse_minus_directory(std::string_view usage, const std::string& path, std::string_view argument_name);

// Standard input can be read once: "-" for both --palette and the command's
// input is wrong usage. Returns -1 when at most one of them is "-".
int refuse_palette_from_standard_input_too(std::string_view usage, const command_line& cl,
                                           const std::string& input);

// The closest of candidates to word when it is a near miss (a slip of one
// or two letters), else "".
std::string_view near_miss(std::string_view word, std::span<const std::string_view> candidates);

// A count with thousands separators: 65,535.
using pictures::with_commas;

}  // namespace kit
