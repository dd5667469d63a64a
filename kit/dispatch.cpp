// The program's entry: picks the command and prints the overall usage.
#include <cstdio>
#include <new>
#include <string_view>
#include <utility>

#include "kit/cli.h"
#include "kit/command_table.h"
#include "kit/commands.h"
#include "kit/dictionary_sizes.h"
#include "kit/version.h"
#include "kit_io/host_io.h"
#include "packed_stream.hpp"
#include "pictures/png_io.h"

namespace kit {

namespace {

// The words between @ signs are placeholders that usage() fills in. Each must stand here exactly
// once: only the first occurrence is replaced, and a missing one makes std::string::replace throw
// std::out_of_range.
constexpr std::string_view USAGE =
    "Usage: stadium-kit COMMAND [OPTIONS] ARGUMENTS...\n"
    "  or:  stadium-kit --version\n"
    "\n"
    "The modders' kit for stadium-prep's files: from a picture to the game and back.\n"
    "\n"
    "Commands:\n"
    "@COMMANDS@"
    "\n"
    "Options:\n"
    "  -f, --force             replace an existing output file; write binary data to a\n"
    "                          terminal. Without it nothing is written and the exit\n"
    "                          status is 1.\n"
    "  -q, --quiet             no line on standard error when a command succeeds,\n"
    "                          and no progress line on a long run (one is shown\n"
    "                          when standard error is a terminal)\n"
    "  --palette FILE          the colours to show pictures in: a 768-byte palette\n"
    "                          (6-bit VGA or 8-bit values), a JASC-PAL file or a\n"
    "                          palette PNG; pack maps the picture's colours to it\n"
    "  --no-palette            pack writes no NAME.pal beside the master file\n"
    "  --picture PICTURE.png   demo's stadium from this panorama picture\n"
    "  --name NAME             demo's stadium name (default DEMO)\n"
    "  --mode binary|text      how compress stores literals (default binary)\n"
    "  --dictionary @DICTIONARIES@\n"
    "                          how far back compress's copies reach (default @DICTIONARY@)\n"
    "  --level N               compress's effort, @MIN_LEVEL@ (fastest) to @MAX_LEVEL@ (smallest)\n"
    "  -h, --help              describe the program, or a command after its name\n"
    "  --version               print the version and exit\n"
    "\n"
    "\"stadium-kit COMMAND --help\" describes a command. Exit status: 0 success,\n"
    "1 bad input, failed I/O or an output not replaced, 2 wrong usage.\n";

// The overall usage, with the library's figures, and a note on what a build
// without libpng lacks.
std::string usage() {
    std::string text(USAGE);
    // The values are owned strings because the calls return temporaries; a string_view in their
    // place would dangle once the array is built.
    const std::pair<std::string_view, std::string> figures[] = {
        {"@COMMANDS@", commands_block()},
        {"@DICTIONARIES@", dictionary_sizes("|", "|")},
        {"@DICTIONARY@", std::to_string(packed::DEFAULT_DICTIONARY_SIZE)},
        {"@MIN_LEVEL@", std::to_string(packed::MIN_LEVEL)},
        {"@MAX_LEVEL@", std::to_string(packed::MAX_LEVEL)},
    };
    // Each search starts again at the front, so it also runs over text already inserted: no value
    // may contain a placeholder that is still to be filled. The closing @ keeps "@DICTIONARY@"
    // from matching inside "@DICTIONARIES@".
    for (const auto& [name, value] : figures) text.replace(text.find(name), name.size(), value);
    if (!pictures::png_supported()) {
        text += "\nThis build has no PNG support: ";
        const char* separator = "";
        // Selected by the same table field that makes run_command refuse a command, so this list
        // and the refusals agree.
        for (const command& c : kit_commands())
            if (c.pictures) {
                text += separator;
                text += c.name;
                // Set only after a name has been added, so two names give "a, b" with no comma at
                // either end.
                separator = ", ";
            }
        text += " are not available.\n";
    }
    return text;
}

int show_version() {
    std::printf("%s %s\n", PROGRAM, SUITE_VERSION);
    // Output to stdout may sit in a buffer, so a failed write can show up only here. -1 means all
    // went out; any other result is the exit status.
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    return EXIT_SUCCESS_CODE;
}

int run_command(int argc, char** argv) {
    if (argc < 2) return usage_error(usage(), "no command given");
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") return show_help(usage());
    if (name == "--version" || name == "-V") return show_version();
    // Gathers the names passed over; when the loop ends without a match it holds the whole table,
    // ready for near_miss.
    std::vector<std::string_view> names;
    for (const command& c : kit_commands()) {
        if (c.name != name) {
            names.push_back(c.name);
            continue;
        }
        // Tested before the command sees its arguments, so without PNG support even its --help
        // ends in this message.
        if (c.pictures && !pictures::png_supported())
            return fail(std::string(c.name), pictures::NO_PNG_SUPPORT);
        // Skips the program's and the command's names: with "pack a b" argc is 4 and the command
        // gets 2 arguments. The argc check at the top keeps this count from going below zero.
        return c.run(arguments(argv + 2, static_cast<size_t>(argc - 2)));
    }
    std::string_view guess = near_miss(name, names);
    return usage_error(usage(), "unknown command \"" + std::string(name) + "\"" +
                                    (guess.empty() ? "" : "; did you mean \"" + std::string(guess) + "\"?"));
}

}  // namespace

int run_kit(int argc, char** argv) {
    prepare_standard_streams();
    // Out of memory (a picture too large for this machine): one line instead
    // of an abort, and on the way out the outputs' temporary files removed.
    try {
        // Without a handler, the language leaves open whether destructors run before the program
        // terminates; catching here guarantees the unwinding.
        return run_command(argc, argv);
    } catch (const std::bad_alloc&) {
        // Prints from existing strings, without building a std::string that would need memory
        // again. The command's name is left out when argc is 1, since building the usage text can
        // run out too.
        std::fprintf(stderr, "%s: %s%sout of memory\n", PROGRAM, argc > 1 ? argv[1] : "",
                     argc > 1 ? ": " : "");
        return EXIT_FAILURE_CODE;
    }
}

}  // namespace kit
