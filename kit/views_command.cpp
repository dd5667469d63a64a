// stadium-kit views: the seven views of a stadium view file as PNG, and a
// contact sheet of all of them.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/contact_sheet.h"
#include "kit/file_io.h"
#include "kit/game_directory.h"
#include "kit/palette_choice.h"
#include "kit/png_io.h"
#include "kit/view_file.h"
#include "kit/write_output.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit views [--palette FILE] VIEWFILE.cpd OUTDIR\n"
    "       stadium-kit views [--palette FILE] GAME-DIRECTORY OUTDIR\n"
    "\n"
    "Writes the seven views of a stadium view file as OUTDIR/view-0.png ...\n"
    "view-6.png (320x200, palette PNG) and OUTDIR/views.png, a sheet showing all\n"
    "seven labelled by number. OUTDIR is created if needed. Given a game\n"
    "directory, uses stadiums/stadium.cpd inside it.\n"
    "\n"
    "  --palette FILE   the colours to show: a 768-byte palette (6-bit VGA or\n"
    "                   8-bit values) or a JASC-PAL file. Default: the palette of\n"
    "                   the stadium named in the game directory's game.tmp, or the\n"
    "                   only .pal file beside the view file, else grayscale.\n";

constexpr std::array<std::string_view, 1> VALUE_OPTIONS = {"--palette"};

}  // namespace

int views_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS);
    if (int rc = check_command_line(cl, USAGE, 2); rc >= 0) return rc;
    auto path = resolve_view_file(cl.positional[0]);
    if (!path) return fail(cl.positional[0], "no stadiums/stadium.cpd in this directory");
    const fs::path out_dir = cl.positional[1];

    palette_choice colours = choose_palette(cl.option("--palette"), palette_beside_view_file(*path));
    if (!colours.error.empty()) return fail(colours.file, colours.error);

    std::vector<uint8_t> file;
    if (std::string error = read_file(path->string(), MAX_VIEW_FILE_BYTES, file); !error.empty())
        return fail(path->string(), error);
    view_file_report report = check_view_file(file, true);
    if (!report.fault.empty()) return fail(path->string(), report.fault);

    std::error_code ec;
    fs::create_directories(out_dir, ec);
    if (ec || !fs::is_directory(out_dir, ec)) return fail(out_dir.string(), "cannot create the directory");

    std::vector<uint8_t> png;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const std::string name = (out_dir / ("view-" + std::to_string(v) + ".png")).string();
        if (std::string error =
                write_indexed_png(VIEW_WIDTH, VIEW_HEIGHT, report.views[v], colours.colours, png);
            !error.empty())
            return fail(name, error);
        if (std::string error = write_whole_file(name, png); !error.empty()) return fail(name, error);
    }
    rgb_picture sheet = make_contact_sheet(report.views, colours.colours);
    const std::string sheet_name = (out_dir / "views.png").string();
    if (std::string error = write_rgb_png(sheet.width, sheet.height, sheet.pixels, png); !error.empty())
        return fail(sheet_name, error);
    if (std::string error = write_whole_file(sheet_name, png); !error.empty()) return fail(sheet_name, error);

    std::printf(
        "%s: 7 views and the sheet %s written, %s\n", path->string().c_str(), sheet_name.c_str(),
        colours.file.empty() ? "in grayscale (no palette found)" : ("colours from " + colours.file).c_str());
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS_CODE : fail("stdout", "cannot write");
}

}  // namespace kit
