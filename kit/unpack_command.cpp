// stadium-kit unpack: stadium master file -> palette PNG.
#include <array>
#include <cstdio>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_kind.h"
#include "kit/game_directory.h"
#include "kit/palette_choice.h"
#include "kit/progress.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"
#include "pictures/master_file.h"
#include "pictures/png_io.h"
#include "pictures/view_file_check.h"
#include "stadium_files/geometry.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit unpack [-f] [-q] [--palette FILE] MASTER.sdm PICTURE.png\n"
    "\n"
    "Unpacks a stadium master file into a palette PNG, 1120 pixels wide and as\n"
    "many rows as the file holds. A partial last row is padded with index 0.\n"
    "A damaged file is reported (exit status 1) after the rows recovered before\n"
    "the damage have been written.\n"
    "\n"
    "  --palette FILE   the colours to show: a 768-byte palette (6-bit VGA or\n"
    "                   8-bit values), a JASC-PAL file or a palette PNG (its\n"
    "                   colours as the game shows them). Default: the .pal file\n"
    "                   beside MASTER.sdm with the same name, else grayscale.\n"
    "                   Only the colours shown change, never the indices.\n"
    "  -f, --force      replace an existing PICTURE.png; write to a terminal\n"
    "  -q, --quiet      no line on standard error on success, and no progress\n"
    "                   line on a terminal\n";

constexpr std::array<std::string_view, 1> VALUE_OPTIONS = {"--palette"};
constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

// The most a master file can hold and still be written as a picture.
constexpr size_t MAX_MASTER_FILE_BYTES = size_t{256} << 20;

}  // namespace

// Damage in the master file does not end the run at once: whatever was unpacked before it is
// written as a picture, and only then is the damage reported with a failing status. A file of the
// wrong kind or one that is too large is turned down before anything is written.
int unpack_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"MASTER.sdm", "PICTURE.png"}); rc >= 0) return rc;
    if (int rc = refuse_palette_from_standard_input_too(USAGE, cl, cl.positional[0]); rc >= 0) return rc;
    const std::string& master_path = cl.positional[0];
    const std::string& picture_path = cl.positional[1];
    // The picture must not take the place of the master file it is made from.
    if (int rc = refuse_input_as_output(master_path, picture_path); rc >= 0) return rc;

    // Settled before the master file is read, so a bad palette is reported without the wait for
    // unpacking.
    palette_choice colours = choose_palette(cl.option("--palette"), palette_beside_master(master_path));
    if (!colours.error.empty()) return fail(colours.file, colours.error);

    std::vector<uint8_t> master;
    if (std::string error = read_file(master_path, MAX_MASTER_FILE_BYTES, master); !error.empty())
        return fail(master_path, error);
    // Of the master file's bytes, as they are unpacked.
    progress_line progress(!cl.quiet(), master_path, master.size());
    pictures::unpacked_master panorama =
        pictures::unpack_master(master, pictures::MAX_PICTURE_PIXELS, {&progress_line::told, &progress});
    // Takes the progress line away before the messages that can follow.
    progress.clear();
    // A damaged file that still gave some bytes is taken as a master file and goes on. The kind is
    // questioned only when nothing could be unpacked, or when the file has a view file's layout,
    // which may unpack without error. If no other kind is recognised, the run continues to the
    // reports below.
    if ((panorama.code != packed::status::ok && panorama.bytes.empty()) ||
        pictures::has_view_file_layout(master))
        if (std::string other = wrong_kind_text(master, file_kind::master_file); !other.empty())
            return fail(master_path, other);
    if (panorama.too_large)
        return fail(master_path, "unpacks to more than " + std::to_string(pictures::MAX_PICTURE_ROWS) +
                                     " rows; too large to write as a picture");
    if (std::string refusal = refuse_output(picture_path, cl.force(), true); !refusal.empty())
        return fail(shown_path(picture_path), refusal);

    std::vector<uint8_t>& pixels = panorama.bytes;
    // Taken before the padding, because pixels is resized below while the later messages need the
    // count really recovered. For 2,500 bytes, rows is (2,500 + 1,119) / 1,120 = 3, the last row
    // holds 260, and the padding brings pixels to 3,360.
    const size_t bytes = pixels.size();
    const size_t rows = (bytes + PANORAMA_WIDTH - 1) / PANORAMA_WIDTH;
    // Without a single byte there is no picture to write, and an existing PICTURE.png is left
    // alone; the two reports at the end cover this case.
    if (rows > 0) {
        if (size_t partial = bytes % PANORAMA_WIDTH; partial != 0) {
            // A damaged stream gets its one line below; this note is for a sound one.
            if (panorama.code == packed::status::ok)
                std::fprintf(stderr, "%s: %s: the last row holds %zu of %u bytes; padded with index 0\n",
                             PROGRAM, master_path.c_str(), partial, PANORAMA_WIDTH);
            pixels.resize(rows * PANORAMA_WIDTH, 0);
        }
        std::vector<uint8_t> png;
        if (std::string error = pictures::write_indexed_png(PANORAMA_WIDTH, static_cast<uint32_t>(rows),
                                                            pixels, colours.colours, png);
            !error.empty())
            return fail(picture_path, error);
        if (std::string error = write_whole_file(picture_path, png); !error.empty())
            return fail(shown_path(picture_path), error);
    }
    // Reached after the picture has been written, so the message can say what became of the rows:
    // none, complete ones only, or a last one filled up.
    if (panorama.code != packed::status::ok)
        return fail(
            master_path,
            std::string(packed::status_text(panorama.code)) + " after " + std::to_string(bytes) + " bytes" +
                (rows == 0                     ? "; nothing written"
                 : bytes % PANORAMA_WIDTH != 0 ? "; the rows recovered were written, the last one padded"
                                               : "; the rows recovered were written"));
    // A sound stream that holds no pixels is a failure as well, since no picture came of it.
    if (rows == 0) return fail(master_path, "holds an empty picture; nothing written");
    // An empty colours.file means choose_palette had neither a palette given nor one beside the
    // master file.
    report_done(
        cl, picture_path,
        "picture written, " + std::to_string(PANORAMA_WIDTH) + " x " + std::to_string(rows) +
            (colours.file.empty() ? ", in grayscale (no palette found)" : ", colours from " + colours.file));
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
