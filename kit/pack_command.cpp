// stadium-kit pack: PNG picture -> stadium master file and its palette.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/game_directory.h"
#include "kit/palette_choice.h"
#include "kit/panorama_picture.h"
#include "kit/progress.h"
#include "kit/view_sizes.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"
#include "pictures/master_file.h"
#include "pictures/png_conversion.h"
#include "pictures/portable_name.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit pack [-f] [-q] [--palette FILE | --no-palette] PICTURE.png MASTER.sdm\n"
    "\n"
    "Makes a stadium master file from a panorama picture 1120 pixels wide and at\n"
    "least 440 rows high. Each pixel's palette index becomes one byte. Taken:\n"
    "  - palette PNGs of 1, 2, 4 or 8 bits: the indices as stored;\n"
    "  - 8-bit grayscale: the values taken as palette indices (no palette);\n"
    "  - RGB and RGBA, 8 or 16 bits, of at most 256 colours: a palette of those\n"
    "    colours, in ascending order of their value 0xRRGGBB, and indices into it.\n"
    "Interlaced pictures too. The game has no transparency: pixels that are not\n"
    "fully opaque are taken as opaque, with a warning.\n"
    "\n"
    "The palette goes beside the master file as NAME.pal (MASTER.sdm's name), in\n"
    "the game's form: 768 bytes of 6-bit values (each 8-bit value shifted right\n"
    "by 2; entries the picture lacks are 0). pack says how many entries that\n"
    "changes. Warns of any view that packs to more than the 65,535 bytes the\n"
    "stadium view file can hold for a view (see preview), and of a MASTER.sdm\n"
    "name the game cannot select (NAME must be 1 to 8 of A-Z a-z 0-9 _ -).\n"
    "\n"
    "  --palette FILE  map every pixel to the nearest colour of FILE (a palette\n"
    "                  PNG, a 768-byte palette or a JASC-PAL file; squared RGB\n"
    "                  distance, ties to the lower index), and say how many\n"
    "                  pixels changed colour; FILE's colours become NAME.pal\n"
    "  --no-palette    write only the master file\n"
    "  -f, --force     replace an existing MASTER.sdm, and a NAME.pal that holds\n"
    "                  other colours\n"
    "  -q, --quiet     no line on standard error on success (warnings stay), and\n"
    "                  no progress line on a terminal\n";

constexpr std::string_view NO_PALETTE_OPTION = "--no-palette";
constexpr std::array<std::string_view, 1> VALUE_OPTIONS = {"--palette"};
constexpr std::array<std::string_view, 3> FLAGS = {FORCE_OPTION, QUIET_OPTION, NO_PALETTE_OPTION};

// What becomes of the palette beside the master file.
enum class palette_plan { none, write, unchanged };

}  // namespace

// The options, the palette, the picture, an existing master file and the path of the palette
// beside it are all checked before the packing starts, and no output is opened until the packing
// has succeeded. Helpers that give an int return a negative value to go on; 0 or more is the exit
// status to leave with, the message having been dealt with.
int pack_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"PICTURE.png", "MASTER.sdm"}); rc >= 0) return rc;
    // Standard input can be read through only once, so it cannot supply both the picture and the
    // palette.
    if (int rc = refuse_palette_from_standard_input_too(USAGE, cl, cl.positional[0]); rc >= 0) return rc;
    const std::string& picture_path = cl.positional[0];
    const std::string& master_path = cl.positional[1];
    // Null when --palette was not given; the tests below rely on that.
    const std::string* target_path = cl.option("--palette");
    if (target_path && cl.flag(NO_PALETTE_OPTION))
        return usage_error(USAGE, "--palette and --no-palette cannot both be given");
    // Stops a run in which the new master file would take the place of the picture it was made
    // from.
    if (int rc = refuse_input_as_output(picture_path, master_path); rc >= 0) return rc;
    // The picture's pixels packed, of all of them: the long part of a large
    // picture's run.
    progress_line progress(!cl.quiet(), picture_path, 0);
    // Stays empty without --palette, and an empty target leaves the picture with its own colours.
    // That is why load_palette refuses a palette PNG without entries: it would look the same here
    // as no palette at all.
    std::vector<pictures::rgb> target;
    if (target_path)
        if (std::string error = load_palette_entries(*target_path, target); !error.empty())
            return fail(*target_path, error);
    panorama_picture picture;
    if (std::string error = load_panorama_picture(picture_path, picture, target); !error.empty())
        return fail(picture_path, error);
    // Asked before the packing, so that a long run does not end in a refusal that could have been
    // given at the start.
    if (std::string refusal = refuse_output(master_path, cl.force(), true); !refusal.empty())
        return fail(shown_path(master_path), refusal);

    // The palette file as the game's files are found: whatever its case.
    palette_plan plan = palette_plan::none;
    // Set only when a palette belongs beside the master file; while plan is none the path stays
    // empty and is not used.
    fs::path palette_path;
    // A master file on standard output has no directory to put a palette in.
    const bool to_stdout = master_path == "-";
    // game_palette is empty for a grayscale picture, whose values are indices without colours, so
    // there is nothing to write for one.
    if (!cl.flag(NO_PALETTE_OPTION) && !picture.game_palette.empty() && !to_stdout) {
        const fs::path master(master_path);
        plan = palette_plan::write;
        // Only the last extension is replaced: maps/OHIO.sdm gives maps/OHIO.pal, and a.b.sdm
        // gives a.b.pal.
        palette_path = master.parent_path() / (master.stem().string() + PALETTE_EXTENSION);
        const auto existing = palette_beside_master(master);
        // A palette already there keeps its own spelling. Writing to the name built above could
        // leave two files that differ only in case, and a lookup that ignores case could then find
        // the old one.
        if (existing) palette_path = *existing;
        // MASTER.pal: the palette would replace the master file just written.
        if (palette_path.lexically_normal() == master.lexically_normal() ||
            same_file(palette_path.string(), master_path))
            return fail(master_path, "is named as its own palette " + palette_path.filename().string() +
                                         "; name the master file NAME.sdm, or use --no-palette");
        // Colours are compared in the 6-bit form that would be written, so a file in another
        // format, such as JASC-PAL, can count as the same and is then left as it is. A file that
        // cannot be read as a palette counts as different and needs -f.
        if (existing) {
            pictures::palette old;
            if (load_palette_file(existing->string(), old).empty() &&
                pictures::vga_palette_bytes(old) == picture.game_palette)
                plan = palette_plan::unchanged;
            else if (!cl.force())
                return fail(palette_path.string(),
                            "holds other colours than " + picture_path +
                                "; kept, nothing written (use -f to replace it, or --no-palette)");
        }
    }

    // The total is known only now that the picture is decoded: one byte per pixel, so 440 rows of
    // 1120 make 492,800. Until this call it was the 0 given at construction.
    progress.set_total(picture.pixels.size());
    packed::result packed_master = pictures::pack_master(picture.pixels, {&progress_line::told, &progress});
    // Cleared before the result is looked at, so that an error message does not run on from the
    // progress text.
    progress.clear();
    if (packed_master.code != packed::status::ok)
        return fail(picture_path, std::string("cannot pack: ") + packed::status_text(packed_master.code));
    // Both files or neither: both are opened and written out before either
    // is put in place, so that a palette that cannot be written (a
    // directory in its place, a FIFO no process reads, a link into a missing
    // directory) leaves no master file without it.
    output_file master_out, palette_out;
    if (std::string error = master_out.open(master_path); !error.empty())
        return fail(shown_path(master_path), error);
    if (plan == palette_plan::write)
        if (std::string error = palette_out.open(palette_path.string()); !error.empty())
            return fail(palette_path.string(), error);
    if (!master_out.write(packed_master.bytes))
        return fail(shown_path(master_path), "cannot write: " + master_out.error_text());
    // Brings out the master file's write errors while neither file is in place. The palette is
    // then committed first and the master file last, so a new master file does not appear before
    // its palette.
    if (std::string error = master_out.finish(); !error.empty()) return fail(shown_path(master_path), error);
    if (plan == palette_plan::write) {
        if (!palette_out.write(picture.game_palette))
            return fail(palette_path.string(), "cannot write: " + palette_out.error_text());
        if (std::string error = palette_out.commit(); !error.empty())
            return fail(palette_path.string(), error);
    }
    if (std::string error = master_out.commit(); !error.empty()) return fail(shown_path(master_path), error);

    // Warnings are said even with -q: what they name is lost or will fail.
    for (const std::string& line : picture.warnings) warn(picture_path, line);
    // The views are packed here only to learn their sizes. The files are already in place, so a
    // view over the limit gives a warning and the exit status stays that of success; preview fails
    // for the same view.
    const packed_views views = pack_views(picture.pixels);
    for (unsigned v : views_over_limit(views)) warn(picture_path, over_limit_text(views, v));
    // Standard output has no file name for the game to select.
    if (master_path != "-")
        if (std::string problem =
                pictures::master_file_name_problem(fs::path(master_path).filename().string());
            !problem.empty())
            warn(master_path, "the game cannot select this master file: it " + problem);

    // The last three cases explain a plan of none, and their order matters: --no-palette is tested
    // before standard output, so someone who asked for no palette is not told how to get one. What
    // remains after both is a picture without game_palette, a grayscale one.
    const std::string palette_note =
        plan == palette_plan::write       ? "; palette " + palette_path.string() + " written"
        : plan == palette_plan::unchanged ? "; palette " + palette_path.string() + " already the same"
        : cl.flag(NO_PALETTE_OPTION)      ? ""
        : to_stdout                       ? "; no palette (use the palette command for it)"
                                          : "; no palette (grayscale picture)";
    // What the conversion did, on the one line of success.
    std::string notes;
    for (const std::string& line : picture.notes) notes += "; " + line;
    // The picture's own notes come first, then what the 6-bit form did to its colours; an empty
    // line adds no separator.
    if (std::string line = pictures::six_bit_note(picture.six_bit_changes, picture.palette_entries);
        !line.empty())
        notes += "; " + line;
    report_done(cl, master_path,
                "stadium master file written, " + std::to_string(picture.rows) + " rows in " +
                    with_commas(packed_master.bytes.size()) + " bytes" + palette_note + notes);
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
