// The program's entry: picks the command and prints the overall usage.
#include <cstdio>
#include <new>
#include <string_view>
#include <utility>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/dictionary_sizes.h"
#include "kit/version.h"
#include "kit_io/host_io.h"
#include "packed_stream.hpp"
#include "pictures/png_io.h"

namespace kit {

namespace {

// The words between @ signs are placeholders that usage() fills in. Each stands here once, and
// usage() replaces one occurrence of each.
constexpr std::string_view USAGE =
    "Usage: stadium-kit COMMAND [OPTIONS] ARGUMENTS...\n"
    "  or:  stadium-kit --version\n"
    "\n"
    "The modders' kit for stadium-prep's files: from a picture to the game and back.\n"
    "\n"
    "Commands:\n"
    "  demo [-f] [-q] [--picture PICTURE.png] [--name NAME] DIR\n"
    "                                      make a complete demo game directory\n"
    "  pack [-f] [-q] [--palette FILE | --no-palette] PICTURE.png MASTER.sdm\n"
    "                                      picture -> stadium master file\n"
    "  unpack [-f] [-q] [--palette FILE] MASTER.sdm PICTURE.png\n"
    "                                      stadium master file -> picture\n"
    "  views [-f] [-q] [--palette FILE] VIEWFILE.cpd|GAMEDIR OUTDIR\n"
    "                                      the seven views as PNG, and a contact sheet\n"
    "  preview [-f] [-q] [--palette FILE] PICTURE.png|MASTER.sdm OUTDIR\n"
    "                                      the views a picture will give, where they\n"
    "                                      sit, and their packed sizes\n"
    "  check VIEWFILE.cpd|GAMEDIR          verify a stadium view file (or a game\n"
    "                                      directory); names other kinds of file\n"
    "  compare A.png B.png                 two pictures' indices and palettes, as\n"
    "                                      the game sees them\n"
    "  palette [-f] [-q] PICTURE.png OUT.pal\n"
    "                                      a PNG's palette in the game's 6-bit form\n"
    "  name [-q] GAMEDIR [NAME]            show or set the stadium game.tmp selects\n"
    "  compress [-f] [-q] [--mode M] [--dictionary D] [--level N] INPUT OUTPUT\n"
    "                                      any file -> packed stream (\"-\": stdin/stdout)\n"
    "  decompress [-f] [-q] INPUT OUTPUT   packed stream -> its bytes\n"
    "\n"
    "Options:\n"
    "  -f, --force             replace an existing output file; write binary data to a\n"
    "                          terminal. Without it nothing is written and the exit\n"
    "                          status is 1.\n"
    "  -q, --quiet             no line on standard error when a command succeeds\n"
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

// One row of the command table. run gets the arguments after the command's name and returns the
// program's exit status.
struct command {
    std::string_view name;
    int (*run)(arguments);
    bool pictures = false;  // reads or writes PNG
};

// A new command needs a row here to be found, and its own lines in USAGE. demo is not marked as
// needing PNG, since without --picture it draws its own panorama. The order of the rows is the
// order in which usage() names the commands a build lacks.
constexpr command COMMANDS[] = {
    {"compress", compress_command},     {"decompress", decompress_command}, {"demo", demo_command},
    {"pack", pack_command, true},       {"unpack", unpack_command, true},   {"views", views_command, true},
    {"check", check_command},           {"palette", palette_command, true}, {"name", name_command},
    {"preview", preview_command, true}, {"compare", compare_command, true},
};

// The overall usage, with the library's figures, and a note on what a build
// without libpng lacks.
std::string usage() {
    std::string text(USAGE);
    const std::pair<std::string_view, std::string> figures[] = {
        {"@DICTIONARIES@", dictionary_sizes("|", "|")},
        {"@DICTIONARY@", std::to_string(packed::DEFAULT_DICTIONARY_SIZE)},
        {"@MIN_LEVEL@", std::to_string(packed::MIN_LEVEL)},
        {"@MAX_LEVEL@", std::to_string(packed::MAX_LEVEL)},
    };
    // Each placeholder must be present in USAGE: for a missing one find gives npos, and replace
    // then throws std::out_of_range, which run_kit does not catch.
    for (const auto& [name, value] : figures) text.replace(text.find(name), name.size(), value);
    if (!pictures::png_supported()) {
        text += "\nThis build has no PNG support: ";
        // Empty before the first name and ", " from then on, so the list reads "pack, unpack,
        // views" without a leading comma.
        const char* separator = "";
        for (const command& c : COMMANDS)
            if (c.pictures) {
                text += separator;
                text += c.name;
                separator = ", ";
            }
        text += " are not available.\n";
    }
    return text;
}

int show_version() {
    std::printf("%s %s\n", PROGRAM, SUITE_VERSION);
    // printf may only have filled a buffer. Pushing it out here lets a full disk or closed pipe
    // end in status 1 instead of 0.
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    return EXIT_SUCCESS_CODE;
}

int run_command(int argc, char** argv) {
    // Has to come before argv[1] is read as a name, since without arguments it is a null pointer.
    if (argc < 2) return usage_error(usage(), "no command given");
    std::string_view name = argv[1];
    // Help and version are matched in the first place only. In "stadium-kit pack --help" the
    // option goes to pack_command, which describes itself.
    if (name == "--help" || name == "-h" || name == "help") return show_help(usage());
    if (name == "--version" || name == "-V") return show_version();
    // Collects the names that did not match. The loop returns on a match, so after it this holds
    // the whole table, ready for near_miss.
    std::vector<std::string_view> names;
    for (const command& c : COMMANDS) {
        if (c.name != name) {
            names.push_back(c.name);
            continue;
        }
        // Refused before the command sees its arguments, so in a build without PNG support even
        // "pack --help" ends with this message.
        if (c.pictures && !pictures::png_supported())
            return fail(std::string(c.name), pictures::NO_PNG_SUPPORT);
        return c.run(arguments(argv + 2, static_cast<size_t>(argc - 2)));
    }
    // An empty guess means nothing was close enough, and the message then ends after the unknown
    // name.
    std::string_view guess = near_miss(name, names);
    return usage_error(usage(), "unknown command \"" + std::string(name) + "\"" +
                                    (guess.empty() ? "" : "; did you mean \"" + std::string(guess) + "\"?"));
}

}  // namespace

// Wraps the whole run: the streams are prepared before anything can be printed, and the status
// returned is the one the command chose. Only std::bad_alloc is turned into a message; other
// exceptions pass through.
int run_kit(int argc, char** argv) {
    prepare_standard_streams();
    // Out of memory (a picture too large for this machine): one line instead
    // of an abort, and on the way out the outputs' temporary files removed.
    try {
        return run_command(argc, argv);
    } catch (const std::bad_alloc&) {
        // Printed from C strings alone, so that the report builds no std::string while memory is
        // short. With a command it reads "stadium-kit: pack: out of memory"; the argc tests keep a
        // missing argv[1] from being printed.
        std::fprintf(stderr, "%s: %s%sout of memory\n", PROGRAM, argc > 1 ? argv[1] : "",
                     argc > 1 ? ": " : "");
        return EXIT_FAILURE_CODE;
    }
}

}  // namespace kit
