// stadium-kit pack: palette PNG -> stadium master file.
#include <array>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_io.h"
#include "kit/master_file.h"
#include "kit/output_guard.h"
#include "kit/png_io.h"
#include "kit/write_output.h"
#include "stadium_files/geometry.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit pack [-f] [-q] PICTURE.png MASTER.sdm\n"
    "\n"
    "Makes a stadium master file from a panorama picture: 1120 pixels wide, at\n"
    "least 440 rows high, 8-bit palette (or 8-bit grayscale, whose values are\n"
    "taken as palette indices). Each pixel's index becomes one byte; the colours\n"
    "themselves are not stored (the game has its own palette).\n"
    "\n"
    "  -f, --force   replace an existing MASTER.sdm\n"
    "  -q, --quiet   no line on standard error on success\n";

constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

// PNG files of the largest picture accepted are far below this.
constexpr size_t MAX_PNG_FILE_BYTES = size_t{256} << 20;

}  // namespace

int pack_command(arguments args) {
    command_line cl = parse_command_line(args, {}, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"PICTURE.png", "MASTER.sdm"}); rc >= 0) return rc;
    const std::string& picture_path = cl.positional[0];
    const std::string& master_path = cl.positional[1];
    if (same_file(picture_path, master_path))
        return fail(master_path, "is the input file too; choose another output");
    if (std::string refusal = refuse_output(master_path, cl.force(), true); !refusal.empty())
        return fail(shown_path(master_path), refusal);

    std::vector<uint8_t> png;
    if (std::string error = read_file(picture_path, MAX_PNG_FILE_BYTES, png); !error.empty())
        return fail(picture_path, error);
    indexed_picture picture;
    if (std::string error = read_indexed_png(png, picture); !error.empty()) return fail(picture_path, error);
    if (picture.width != PANORAMA_WIDTH)
        return fail(picture_path, std::to_string(picture.width) + " pixels wide; a panorama must be " +
                                      std::to_string(PANORAMA_WIDTH) + " pixels wide");
    if (picture.height < BAND_END_ROW)
        return fail(picture_path, std::to_string(picture.height) + " rows high; a panorama needs at least " +
                                      std::to_string(BAND_END_ROW) + " rows (the views reach down to row " +
                                      std::to_string(BAND_END_ROW - 1) + ")");

    packed::result packed_master = pack_master(picture.pixels);
    if (packed_master.code != packed::status::ok)
        return fail(picture_path, std::string("cannot pack: ") + packed::status_text(packed_master.code));
    if (std::string error = write_whole_file(master_path, packed_master.bytes); !error.empty())
        return fail(master_path, error);
    report_done(cl, master_path,
                "stadium master file written, " + std::to_string(picture.height) + " rows in " +
                    with_commas(packed_master.bytes.size()) + " bytes");
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
