// stadium-kit pack: palette PNG -> stadium master file and its palette.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/game_directory.h"
#include "kit/palette_choice.h"
#include "kit/panorama_picture.h"
#include "kit/view_sizes.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"
#include "pictures/master_file.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit pack [-f] [-q] [--no-palette] PICTURE.png MASTER.sdm\n"
    "\n"
    "Makes a stadium master file from a panorama picture: 1120 pixels wide, at\n"
    "least 440 rows high, 8-bit palette (or 8-bit grayscale, whose values are\n"
    "taken as palette indices). Each pixel's index becomes one byte. The\n"
    "picture's palette goes beside it as NAME.pal (MASTER.sdm's name), in the\n"
    "game's form: 768 bytes of 6-bit values (each 8-bit value shifted right by\n"
    "2; entries the picture lacks are 0). A grayscale picture has no palette.\n"
    "Warns of any view that packs to more than the 65,535 bytes the stadium\n"
    "view file can hold for a view (see preview).\n"
    "\n"
    "  --no-palette  write only the master file\n"
    "  -f, --force   replace an existing MASTER.sdm, and a NAME.pal that holds\n"
    "                other colours\n"
    "  -q, --quiet   no line on standard error on success\n";

constexpr std::string_view NO_PALETTE_OPTION = "--no-palette";
constexpr std::array<std::string_view, 3> FLAGS = {FORCE_OPTION, QUIET_OPTION, NO_PALETTE_OPTION};

// What becomes of the palette beside the master file.
enum class palette_plan { none, write, unchanged };

}  // namespace

int pack_command(arguments args) {
    command_line cl = parse_command_line(args, {}, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"PICTURE.png", "MASTER.sdm"}); rc >= 0) return rc;
    const std::string& picture_path = cl.positional[0];
    const std::string& master_path = cl.positional[1];
    if (int rc = refuse_input_as_output(picture_path, master_path); rc >= 0) return rc;
    panorama_picture picture;
    if (std::string error = load_panorama_picture(picture_path, picture); !error.empty())
        return fail(picture_path, error);
    if (std::string refusal = refuse_output(master_path, cl.force(), true); !refusal.empty())
        return fail(shown_path(master_path), refusal);

    // The palette file as the game's files are found: whatever its case.
    palette_plan plan = palette_plan::none;
    fs::path palette_path;
    // A master file on standard output has no directory to put a palette in.
    const bool to_stdout = master_path == "-";
    if (!cl.flag(NO_PALETTE_OPTION) && !picture.game_palette.empty() && !to_stdout) {
        const fs::path master(master_path);
        plan = palette_plan::write;
        palette_path = master.parent_path() / (master.stem().string() + PALETTE_EXTENSION);
        const auto existing = palette_beside_master(master);
        if (existing) palette_path = *existing;
        // MASTER.pal: the palette would replace the master file just written.
        if (palette_path.lexically_normal() == master.lexically_normal() ||
            same_file(palette_path.string(), master_path))
            return fail(master_path, "is named as its own palette " + palette_path.filename().string() +
                                         "; name the master file NAME.sdm, or use --no-palette");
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

    packed::result packed_master = pictures::pack_master(picture.pixels);
    if (packed_master.code != packed::status::ok)
        return fail(picture_path, std::string("cannot pack: ") + packed::status_text(packed_master.code));
    if (std::string error = write_whole_file(master_path, packed_master.bytes); !error.empty())
        return fail(shown_path(master_path), error);
    if (plan == palette_plan::write)
        if (std::string error = write_whole_file(palette_path.string(), picture.game_palette); !error.empty())
            return fail(palette_path.string(), error);

    // Said even with -q: the tool run would fail on these views.
    const packed_views views = pack_views(picture.pixels);
    for (unsigned v : views_over_limit(views))
        std::fprintf(stderr, "%s: %s: warning: %s\n", PROGRAM, picture_path.c_str(),
                     over_limit_text(views, v).c_str());

    const std::string palette_note =
        plan == palette_plan::write       ? "; palette " + palette_path.string() + " written"
        : plan == palette_plan::unchanged ? "; palette " + palette_path.string() + " already the same"
        : cl.flag(NO_PALETTE_OPTION)      ? ""
        : to_stdout                       ? "; no palette (use the palette command for it)"
                                          : "; no palette (grayscale picture)";
    report_done(cl, master_path,
                "stadium master file written, " + std::to_string(picture.rows) + " rows in " +
                    with_commas(packed_master.bytes.size()) + " bytes" + palette_note);
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
