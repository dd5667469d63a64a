// stadium-kit check: verify a stadium view file and show its chunks; on a
// game directory, also the stadium it selects; on another kind of file, say
// what it is.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_kind.h"
#include "kit/game_directory.h"
#include "kit/stadium_lookup.h"
#include "kit/view_sizes.h"
#include "kit_io/file_io.h"
#include "pictures/png_io.h"
#include "pictures/view_file_check.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit check VIEWFILE.cpd\n"
    "       stadium-kit check GAMEDIR\n"
    "\n"
    "Verifies a stadium view file: its length against the size trailer, and that\n"
    "each of the seven chunks is one complete packed stream of exactly 64,000\n"
    "bytes with nothing after it. When it is, prints \"VIEWFILE.cpd: ok, N bytes\"\n"
    "and a table of the chunks, each view's packed size also as a share of the\n"
    "65,535 bytes a view may take (as preview shows it); otherwise names the\n"
    "first fault and exits with status 1. Given another kind of file (a PNG\n"
    "picture, a stadium master file, a palette, the game state file), says what\n"
    "it is and which command reads it, and exits with status 1.\n"
    "\n"
    "Given a game directory, first shows the stadium that its game.tmp selects\n"
    "and the master file and palette found for it (exit status 1 when there is\n"
    "no master file), then checks stadiums/stadium.cpd inside it.\n";

// Each view's size against what a view may take, as preview shows it.
void print_table(const pictures::view_file_report& report) {
    std::printf("view  offset  packed size  %s\n", view_limit_heading().c_str());
    uint32_t total = 0;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const view_chunk& c = report.chunks[v];
        total += c.packed_size;
        std::printf("%4u  %6u  %11s  %s\n", v, c.offset, with_commas(c.packed_size).c_str(),
                    share_of_view_limit(c.packed_size).c_str());
    }
    std::printf(" all  %6s  %11s\n", "", with_commas(total).c_str());
}

// The stadium part of a game directory's check. Returns false when the
// selected stadium has no master file.
bool show_stadium(const fs::path& dir) {
    const stadium_lookup found = look_up_stadium(dir);
    if (!found.game_state) return true;  // a directory that only holds the view file
    print_stadium_lookup(found);
    std::printf("\n");
    std::fflush(stdout);
    if (found.master) return true;
    fail(dir.string(), no_master_file_text(found));
    return false;
}

}  // namespace

int check_command(arguments args) {
    command_line cl = parse_command_line(args, {});
    if (int rc = check_command_line(cl, USAGE, {"VIEWFILE.cpd"}); rc >= 0) return rc;
    const fs::path given = cl.positional[0];
    std::error_code ec;
    const bool directory = fs::is_directory(given, ec);
    const bool stadium_found = !directory || show_stadium(given);
    auto path = resolve_view_file(given);
    if (!path) return fail(given.string(), no_view_file_text());

    // Read as much as the largest picture so that a PNG can be recognised.
    std::vector<uint8_t> file;
    if (std::string error = read_file(path->string(), pictures::MAX_PNG_FILE_BYTES, file); !error.empty())
        return fail(path->string(), error);
    if (std::string other = wrong_kind_text(file, file_kind::view_file); !other.empty())
        return fail(path->string(), other);
    if (file.size() > MAX_VIEW_FILE_BYTES)
        return fail(path->string(), "is " + with_commas(file.size()) +
                                        " bytes, more than a stadium view file can be (" +
                                        with_commas(MAX_VIEW_FILE_BYTES) + ")");
    pictures::view_file_report report = pictures::check_view_file(file, false);
    if (!report.fault.empty()) return fail(path->string(), report.fault);

    std::printf("%s: ok, %s bytes\n\n", path->string().c_str(), with_commas(file.size()).c_str());
    print_table(report);
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    return stadium_found ? EXIT_SUCCESS_CODE : EXIT_FAILURE_CODE;
}

}  // namespace kit
