// stadium-kit views: the seven views of a stadium view file as PNG, and a
// contact sheet of all of them.
#include <array>
#include <filesystem>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_kind.h"
#include "kit/game_directory.h"
#include "kit/palette_choice.h"
#include "kit/view_pictures.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"
#include "pictures/view_file_check.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit views [-f] [-q] [--palette FILE] VIEWFILE.cpd OUTDIR\n"
    "       stadium-kit views [-f] [-q] [--palette FILE] GAMEDIR OUTDIR\n"
    "\n"
    "Writes the seven views of a stadium view file as OUTDIR/view-0.png ...\n"
    "view-6.png (320x200, palette PNG) and OUTDIR/views.png, a sheet showing all\n"
    "seven labelled by number. OUTDIR is created if needed. Given a game\n"
    "directory, uses stadiums/stadium.cpd inside it.\n"
    "\n"
    "  --palette FILE   the colours to show: a 768-byte palette (6-bit VGA or\n"
    "                   8-bit values), a JASC-PAL file or a palette PNG (its\n"
    "                   colours as the game shows them). Default: the palette of\n"
    "                   the stadium named in the game directory's game.tmp, or the\n"
    "                   only .pal file beside the view file, else grayscale.\n"
    "  -f, --force      replace pictures already in OUTDIR\n"
    "  -q, --quiet      no line on standard error on success\n";

constexpr std::array<std::string_view, 1> VALUE_OPTIONS = {"--palette"};
constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

}  // namespace

// A helper result of 0 or more is the exit code to return at once; a negative one means go on.
// Arguments, palette, view file and existing pictures are all checked before write_view_pictures()
// is called, so a refusal there leaves OUTDIR's pictures as they were.
int views_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"VIEWFILE.cpd", "OUTDIR"}); rc >= 0) return rc;
    if (int rc = refuse_minus_directory(USAGE, cl.positional[1], "OUTDIR"); rc >= 0) return rc;
    if (int rc = refuse_palette_from_standard_input_too(USAGE, cl, cl.positional[0]); rc >= 0) return rc;
    auto path = resolve_view_file(cl.positional[0]);
    if (!path) return fail(cl.positional[0], no_view_file_text());
    const fs::path out_dir = cl.positional[1];

    // Settled before the view file is read, so a bad palette is reported first, and under its own
    // name.
    palette_choice colours = choose_palette(cl.option("--palette"), palette_beside_view_file(*path));
    if (!colours.error.empty()) return fail(colours.file, colours.error);

    std::vector<uint8_t> file;
    // The cap is the most that seven 16-bit sizes and the 14-byte trailer can describe: 7 * 65535
    // + 14 = 458759 bytes. A longer file could not match its trailer, so reading stops there.
    if (std::string error = read_file(path->string(), MAX_VIEW_FILE_BYTES, file); !error.empty())
        return fail(path->string(), error);
    pictures::view_file_report report = pictures::check_view_file(file, true);
    // report.views may be used only once the fault is known to be empty.
    if (!report.fault.empty()) {
        // A text about the wrong kind of file takes the place of the fault; when it is empty, the
        // fault itself is shown.
        const std::string other = wrong_kind_text(file, file_kind::view_file);
        return fail(path->string(), other.empty() ? report.fault : other);
    }

    // The paths are checked as one set: with only view-3.png present and no -f, none of the
    // pictures is written.
    if (int rc = refuse_outputs(view_picture_paths(out_dir), cl.force()); rc >= 0) return rc;
    if (int rc = write_view_pictures(out_dir, report.views, colours.colours); rc >= 0) return rc;
    report_done(
        cl, out_dir.string(),
        "7 views of " + path->string() + " and the sheet " + SHEET_FILE_NAME + " written, " +
            (colours.file.empty() ? "in grayscale (no palette found)" : "colours from " + colours.file));
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
