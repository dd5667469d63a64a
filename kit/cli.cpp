#include "kit/cli.h"

#include <algorithm>
#include <cstdio>

namespace kit {

const std::string* command_line::option(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

command_line parse_command_line(std::span<char* const> args,
                                std::span<const std::string_view> value_options) {
    command_line cl;
    bool options_ended = false;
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
        std::string_view name = arg;
        std::string value;
        bool has_value = false;
        if (auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        if (std::find(value_options.begin(), value_options.end(), name) == value_options.end()) {
            if (cl.problem.empty()) cl.problem = "unknown option " + std::string(name);
            continue;
        }
        if (!has_value) {
            if (i + 1 >= args.size()) {
                if (cl.problem.empty()) cl.problem = "option " + std::string(name) + " needs a value";
                continue;
            }
            value = args[++i];
        }
        cl.options.emplace_back(std::string(name), value);
    }
    return cl;
}

int fail(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, file.c_str(), what.c_str());
    return EXIT_FAILURE_CODE;
}

int usage_error(std::string_view usage, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n\n%.*s", PROGRAM, problem.c_str(), static_cast<int>(usage.size()),
                 usage.data());
    return EXIT_USAGE_CODE;
}

int show_help(std::string_view usage) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS_CODE : EXIT_FAILURE_CODE;
}

int check_command_line(const command_line& cl, std::string_view usage, size_t positional_count) {
    if (cl.help) return show_help(usage);
    if (!cl.problem.empty()) return usage_error(usage, cl.problem);
    if (cl.positional.size() < positional_count) return usage_error(usage, "missing arguments");
    if (cl.positional.size() > positional_count) return usage_error(usage, "too many arguments");
    return -1;
}

}  // namespace kit
