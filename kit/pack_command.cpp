// stadium-kit pack: palette PNG -> stadium master file.
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_io.h"
#include "kit/master_file.h"
#include "kit/png_io.h"
#include "kit/write_output.h"
#include "stadium_files/geometry.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit pack PICTURE.png MASTER.sdm\n"
    "\n"
    "Makes a stadium master file from a panorama picture: 1120 pixels wide, at\n"
    "least 440 rows high, 8-bit palette (or 8-bit grayscale, whose values are\n"
    "taken as palette indices). Each pixel's index becomes one byte; the colours\n"
    "themselves are not stored (the game has its own palette).\n";

// PNG files of the largest picture accepted are far below this.
constexpr size_t MAX_PNG_FILE_BYTES = size_t{256} << 20;

}  // namespace

int pack_command(arguments args) {
    command_line cl = parse_command_line(args, {});
    if (int rc = check_command_line(cl, USAGE, 2); rc >= 0) return rc;
    const std::string& picture_path = cl.positional[0];
    const std::string& master_path = cl.positional[1];
    if (same_file(picture_path, master_path))
        return fail(master_path, "is the input file too; choose another output");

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
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
