// stadium-kit preview: what the game will show of a picture or a master
// file, without a game directory or a tool run.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_kind.h"
#include "kit/game_directory.h"
#include "kit/palette_choice.h"
#include "kit/panorama_map.h"
#include "kit/panorama_picture.h"
#include "kit/view_sizes.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"
#include "pictures/master_file.h"
#include "pictures/png_io.h"
#include "pictures/view_file_check.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit preview [-f] [-q] [--palette FILE] PICTURE.png OUTDIR\n"
    "       stadium-kit preview [-f] [-q] [--palette FILE] MASTER.sdm OUTDIR\n"
    "\n"
    "Shows what stadium-prep will make of a panorama picture (what pack takes)\n"
    "or of a stadium master file: writes the seven views as OUTDIR/view-0.png\n"
    "... view-6.png, the sheet OUTDIR/views.png, and OUTDIR/panorama.png, the\n"
    "band of the panorama the views are cut from with each view's rectangle\n"
    "drawn and labelled. Prints each view's packed size against the 65,535\n"
    "bytes the stadium view file can hold for a view; the exit status is 1 when\n"
    "any view is over it. OUTDIR is created if needed.\n"
    "\n"
    "  --palette FILE   the colours to show: a 768-byte palette, a JASC-PAL file\n"
    "                   or a palette PNG. A picture is mapped to it as pack\n"
    "                   --palette maps it. Default: the picture's own palette,\n"
    "                   or the .pal file beside MASTER.sdm, else grayscale.\n"
    "  -f, --force      replace pictures already in OUTDIR\n"
    "  -q, --quiet      no line on standard error on success\n";

constexpr std::array<std::string_view, 1> VALUE_OPTIONS = {"--palette"};
constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

// What both kinds of input are reduced to: one palette index per pixel, and the colours to show
// them in. An empty colours.file means that no palette was found, and an error in colours is left
// for preview_command to report.
struct source_panorama {
    std::vector<uint8_t> pixels;
    palette_choice colours;
};

// Reads the input as a picture or as a master file. Returns -1 or the exit
// status after the message.
int read_source(const std::string& path, const std::string* palette_given, source_panorama& out) {
    std::vector<uint8_t> head;
    if (std::string error = read_file(path, pictures::MAX_PNG_FILE_BYTES, head); !error.empty())
        return fail(path, error);
    // The kind is told from the content, not from the file's extension.
    if (pictures::looks_like_png(head)) {
        // Given a palette, the picture is mapped to it as pack maps it, and
        // shown in it.
        std::vector<pictures::rgb> target;
        // One load gives two forms of the palette: target, the entries the pixels are mapped to,
        // and the full table they are shown in.
        if (palette_given) {
            out.colours.file = *palette_given;
            if (std::string error = load_palette(*palette_given, target, out.colours.colours); !error.empty())
                return fail(*palette_given, error);
        }
        panorama_picture picture;
        if (std::string error = panorama_from_png(head, picture, target); !error.empty())
            return fail(path, error);
        head.clear();
        out.pixels = std::move(picture.pixels);
        // A picture without --palette is shown in its own colours, but after the trip through the
        // 6-bit form, as the game would show them. For a grayscale picture nothing is set, and the
        // empty file name makes the report say grayscale.
        if (!palette_given && !picture.game_palette.empty()) {
            out.colours.file = path;
            out.colours.error = pictures::parse_palette(picture.game_palette, out.colours.colours);
        }
        return -1;
    }
    pictures::unpacked_master master = pictures::unpack_master(head, pictures::MAX_PICTURE_PIXELS);
    // Tested before the status code, so that a file over the row limit gets this message and not
    // the one for a damaged stream.
    if (master.too_large)
        return fail(path, "unpacks to more than " + std::to_string(pictures::MAX_PICTURE_ROWS) + " rows");
    // Unlike unpack, which writes the rows it could recover, preview turns a damaged master file
    // down. A file with the layout of a view file comes here too, even if it happens to unpack
    // without error.
    if (master.code != packed::status::ok || pictures::has_view_file_layout(head)) {
        if (std::string other = wrong_kind_text(head, file_kind::master_file); !other.empty())
            return fail(path, other);
        return fail(path, std::string("neither a PNG picture nor a sound stadium master file: ") +
                              packed::status_text(master.code) + " after " +
                              std::to_string(master.bytes.size()) + " bytes");
    }
    out.pixels = std::move(master.bytes);
    // The palette given wins over the one beside the master file. With neither, the choice comes
    // back with an empty file name and no error.
    out.colours = choose_palette(palette_given, palette_beside_master(path));
    return -1;
}

}  // namespace

// Input and palette are read and the outputs checked before any picture is written. The pictures
// and the table come out even when a view is over the limit; only then does the exit status tell
// of it.
int preview_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"PICTURE.png|MASTER.sdm", "OUTDIR"}); rc >= 0) return rc;
    if (int rc = refuse_minus_directory(USAGE, cl.positional[1], "OUTDIR"); rc >= 0) return rc;
    if (int rc = refuse_palette_from_standard_input_too(USAGE, cl, cl.positional[0]); rc >= 0) return rc;
    const std::string& input = cl.positional[0];
    const fs::path out_dir = cl.positional[1];
    std::vector<std::string> outputs = view_picture_paths(out_dir);
    // The panorama map must stay last in the list: its path is taken with outputs.back() when it
    // is written and in its error messages.
    outputs.push_back((out_dir / PANORAMA_MAP_FILE_NAME).string());

    source_panorama source;
    if (int rc = read_source(input, cl.option("--palette"), source); rc >= 0) return rc;
    if (!source.colours.error.empty()) return fail(source.colours.file, source.colours.error);
    // All the paths are checked together before the first is written, so that an old picture late
    // in the list does not stop a run halfway.
    if (int rc = refuse_outputs(outputs, cl.force()); rc >= 0) return rc;

    const packed_views packed = pack_views(source.pixels);
    if (int rc = write_view_pictures(out_dir, packed.views, source.colours.colours); rc >= 0) return rc;
    // The map is drawn from the band that pack_views cut, so it shows the same rows the views were
    // taken from.
    const rgb_picture map = draw_panorama_map(packed.band, source.colours.colours);
    std::vector<uint8_t> png;
    if (std::string error = pictures::write_rgb_png(map.width, map.height, map.pixels, png); !error.empty())
        return fail(outputs.back(), error);
    if (std::string error = write_whole_file(outputs.back(), png); !error.empty())
        return fail(outputs.back(), error);

    const std::string table = packed_size_table(packed);
    std::fwrite(table.data(), 1, table.size(), stdout);
    // The table is finished before the messages about views over the limit, and a failure to write
    // it ends the run.
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    const std::vector<unsigned> over = views_over_limit(packed);
    // fail is used here only for its message; its result is dropped so that each view over the
    // limit gets its line before the failing status is returned.
    for (unsigned v : over) fail(input, over_limit_text(packed, v));
    if (!over.empty()) return EXIT_FAILURE_CODE;
    report_done(cl, out_dir.string(),
                "7 views, the sheet views.png and panorama.png written, " +
                    (source.colours.file.empty() ? "in grayscale (no palette found)"
                                                 : "colours from " + source.colours.file));
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
