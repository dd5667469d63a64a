/*
 * Turns a command's arguments into a command_line, then into either a go-ahead or an exit status.
 * Parsing prints nothing: it records what it could not understand, and check_command_line reports
 * that later, after giving help its chance. The checks that return int share one convention: -1
 * means carry on, while zero or more is the status to exit with, so callers test for rc >= 0. Help
 * text goes to stdout; problems, warnings and the success line go to stderr.
 */
#include "kit/cli.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace kit {

namespace {

struct short_flag {
    char letter;
    std::string_view name;
};
constexpr short_flag SHORT_FLAGS[] = {{'f', FORCE_OPTION}, {'q', QUIET_OPTION}};

bool accepted(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "-f", "-q", "-fq": the long names, or false when any letter is not a flag
// the command accepts.
bool expand_short_flags(std::string_view arg, std::span<const std::string_view> flag_options,
                        std::vector<std::string>& out) {
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') return false;
    // Names are gathered here first and reach out only when every letter is accepted, so "-fx"
    // does not leave the flag for f behind.
    std::vector<std::string> names;
    for (char letter : arg.substr(1)) {
        auto it = std::find_if(std::begin(SHORT_FLAGS), std::end(SHORT_FLAGS),
                               [&](const short_flag& s) { return s.letter == letter; });
        if (it == std::end(SHORT_FLAGS) || !accepted(flag_options, it->name)) return false;
        names.emplace_back(it->name);
    }
    out.insert(out.end(), names.begin(), names.end());
    return true;
}

// Levenshtein distance kept in a single row: after round i, row[j] is the cost of turning the
// first i letters of a into the first j letters of b. "levl" to "level" costs 1; two swapped
// neighbours cost 2.
size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is about to be overwritten, but the next column still needs it as its
            // diagonal.
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// The pointer leads into options, so it holds only while that vector is left unchanged.
const std::string* command_line::option(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

bool command_line::flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

command_line parse_command_line(std::span<char* const> args, std::span<const std::string_view> value_options,
                                std::span<const std::string_view> flag_options) {
    command_line cl;
    bool options_ended = false;
    // Keeps the first problem only. Parsing goes on after it, so a later --help is still seen and
    // wins in check_command_line.
    auto problem = [&](std::string text) {
        if (cl.problem.empty()) cl.problem = std::move(text);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (options_ended || arg == "-" || !arg.starts_with("-")) {
            cl.positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
            continue;
        }
        if (accepted(flag_options, arg)) {
            cl.flags.emplace_back(arg);
            continue;
        }
        if (expand_short_flags(arg, flag_options, cl.flags)) continue;
        std::string_view name = arg;
        std::string value;
        bool has_value = false;
        if (auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        // The expanded names are thrown away. The call only asks whether something like "-f=x"
        // names known flags, so that it is told it takes no value instead of being called unknown.
        std::vector<std::string> unused;
        if (has_value && (accepted(flag_options, name) || expand_short_flags(name, flag_options, unused) ||
                          name == "--help" || name == "-h")) {
            problem("option " + std::string(name) + " takes no value");
            continue;
        }
        if (!accepted(value_options, name)) {
            std::vector<std::string_view> known(value_options.begin(), value_options.end());
            known.insert(known.end(), flag_options.begin(), flag_options.end());
            std::string_view guess = near_miss(name, known);
            problem("unknown option " + std::string(name) +
                    (guess.empty() ? "" : "; did you mean " + std::string(guess) + "?"));
            continue;
        }
        // "--name=" counts as having a value, an empty one, and so does not swallow the next
        // argument.
        if (!has_value) {
            if (i + 1 >= args.size()) {
                problem("option " + std::string(name) + " needs a value");
                continue;
            }
            // The next argument is taken whatever it looks like: "--level -q" gives --level the
            // value "-q" and sets no flag.
            value = args[++i];
        }
        cl.options.emplace_back(std::string(name), value);
    }
    return cl;
}

void report_done(const command_line& cl, const std::string& file, const std::string& what) {
    if (cl.quiet()) return;
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, shown_path(file).c_str(), what.c_str());
}

void warn(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "%s: %s: warning: %s\n", PROGRAM, file.c_str(), what.c_str());
}

// Output is buffered, so a full disk or a closed pipe may show up only at this flush.
int finish_standard_output() {
    return std::fflush(stdout) == 0 ? -1 : fail(shown_path("-"), "cannot write");
}

// A string_view need not end in a null byte, hence the explicit length for the usage text.
int usage_error(std::string_view usage, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n\n%.*s", PROGRAM, problem.c_str(), static_cast<int>(usage.size()),
                 usage.data());
    return EXIT_USAGE_CODE;
}

int show_help(std::string_view usage) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    return EXIT_SUCCESS_CODE;
}

int check_command_line(const command_line& cl, std::string_view usage,
                       std::initializer_list<std::string_view> positional_names, size_t optional_count) {
    if (cl.help) return show_help(usage);
    if (!cl.problem.empty()) return usage_error(usage, cl.problem);
    const size_t most = positional_names.size();
    // The optional arguments are the last ones named. With two names and one optional, wanted is 1
    // and most is 2. The min keeps the unsigned subtraction from wrapping when optional_count
    // exceeds the number of names.
    const size_t wanted = most - std::min(optional_count, most);
    if (cl.positional.size() < wanted) {
        std::string missing;
        for (size_t i = cl.positional.size(); i < wanted; ++i) {
            if (!missing.empty()) missing += ' ';
            missing += positional_names.begin()[i];
        }
        return usage_error(usage, std::string(wanted - cl.positional.size() == 1 ? "missing argument "
                                                                                 : "missing arguments ") +
                                      missing);
    }
    if (cl.positional.size() > most)
        return usage_error(usage, "too many arguments: \"" + cl.positional[most] + "\" is one too many");
    return -1;
}

int refuse_minus_directory(std::string_view usage, const std::string& path, std::string_view argument_name) {
    if (path != "-") return -1;
    return usage_error(usage,
                       std::string(argument_name) +
                           " is a directory, not standard input or output (\"./-\" names one called -)");
}

int refuse_palette_from_standard_input_too(std::string_view usage, const command_line& cl,
                                           const std::string& input) {
    const std::string* palette = cl.option("--palette");
    if (input != "-" || !palette || *palette != "-") return -1;
    return usage_error(usage, "--palette and the input cannot both be standard input (\"-\")");
}

// Returns an empty view when nothing is close enough. Otherwise the result views the same text as
// the candidate, which must outlive it.
std::string_view near_miss(std::string_view word, std::span<const std::string_view> candidates) {
    std::string_view best;
    size_t best_distance = 3;  // more than two slips is not a near miss
    for (std::string_view c : candidates) {
        size_t d = edit_distance(word, c);
        // A prefix of a longer name ("comp" for "compress") counts as near.
        if (c.starts_with(word) && word.size() >= 2) d = std::min<size_t>(d, 1);
        // The strict comparison lets the earliest of equally near candidates win. The second test
        // refuses a guess that would change as many letters as the candidate has: for "-f" a
        // distance of 1 passes and 2 does not.
        if (d < best_distance && d < std::max<size_t>(c.size(), 2)) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace kit
