// The program's entry: picks the command and prints the overall usage.
#include <csignal>
#include <cstdio>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit COMMAND ARGUMENTS...\n"
    "\n"
    "The modders' kit for stadium-prep's files.\n"
    "\n"
    "  compress [--mode binary|text] [--dictionary 1024|2048|4096] [--level N] INPUT OUTPUT\n"
    "                                      any file -> packed stream (\"-\": stdin/stdout)\n"
    "  decompress INPUT OUTPUT             packed stream -> its bytes\n"
    "  demo DIR                            make a complete demo game directory\n"
    "  pack PICTURE.png MASTER.sdm         picture -> stadium master file\n"
    "  unpack MASTER.sdm PICTURE.png       stadium master file -> picture\n"
    "  views VIEWFILE.cpd OUTDIR           the seven views as PNG, and a contact sheet\n"
    "  check VIEWFILE.cpd                  verify a stadium view file\n"
    "\n"
    "\"stadium-kit COMMAND --help\" describes a command. Exit status: 0 success,\n"
    "1 bad input or failed I/O, 2 wrong usage.\n";

struct command {
    std::string_view name;
    int (*run)(arguments);
};

constexpr command COMMANDS[] = {
    {"compress", compress_command}, {"decompress", decompress_command}, {"demo", demo_command},
    {"pack", pack_command},         {"unpack", unpack_command},         {"views", views_command},
    {"check", check_command},
};

}  // namespace

int run_kit(int argc, char** argv) {
    // A closed pipe on stdout is a failed write, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return usage_error(USAGE, "no command given");
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") return show_help(USAGE);
    for (const command& c : COMMANDS)
        if (c.name == name) return c.run(arguments(argv + 2, static_cast<size_t>(argc - 2)));
    return usage_error(USAGE, "unknown command \"" + std::string(name) + "\"");
}

}  // namespace kit
