// stadium-kit check: verify a stadium view file and show its chunks.
#include <cstdio>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_io.h"
#include "kit/game_directory.h"
#include "kit/view_file.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit check VIEWFILE.cpd\n"
    "       stadium-kit check GAME-DIRECTORY\n"
    "\n"
    "Verifies a stadium view file: its length against the size trailer, and that\n"
    "each of the seven chunks is one complete packed stream of exactly 64,000\n"
    "bytes with nothing after it. Prints a table of the chunks when the file is\n"
    "sound; otherwise names the first fault and exits with status 1. Given a game\n"
    "directory, checks stadiums/stadium.cpd inside it.\n";

}  // namespace

int check_command(arguments args) {
    command_line cl = parse_command_line(args, {});
    if (int rc = check_command_line(cl, USAGE, {"VIEWFILE.cpd"}); rc >= 0) return rc;
    auto path = resolve_view_file(cl.positional[0]);
    if (!path) return fail(cl.positional[0], "no stadiums/stadium.cpd in this directory");

    std::vector<uint8_t> file;
    if (std::string error = read_file(path->string(), MAX_VIEW_FILE_BYTES, file); !error.empty())
        return fail(path->string(), error);
    view_file_report report = check_view_file(file, false);
    if (!report.fault.empty()) return fail(path->string(), report.fault);

    std::printf("%s: sound, %zu bytes\n\n", path->string().c_str(), file.size());
    std::printf("view  offset  packed size  ratio\n");
    uint32_t total = 0;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const view_chunk& c = report.chunks[v];
        total += c.packed_size;
        std::printf("%4u  %6u  %11u  %5.1f%%\n", v, c.offset, c.packed_size,
                    100.0 * c.packed_size / VIEW_BYTES);
    }
    std::printf(" all  %6s  %11u  %5.1f%%\n", "", total, 100.0 * total / (VIEW_COUNT * VIEW_BYTES));
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS_CODE : fail("stdout", "cannot write");
}

}  // namespace kit
