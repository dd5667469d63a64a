// stadium-kit palette: the palette of a PNG in the game's form.
#include <array>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_kind.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"
#include "pictures/palette.h"
#include "pictures/png_io.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit palette [-f] [-q] PICTURE.png OUT.pal\n"
    "\n"
    "Writes the palette of a palette PNG (of any bit depth) as the game keeps\n"
    "palettes: 768 bytes, 256 x red, green, blue in 6-bit values (each 8-bit\n"
    "value shifted right by 2; entries the picture lacks are 0). This is the\n"
    "NAME.pal that pack writes beside a master file. OUT.pal \"-\" is stdout.\n"
    "\n"
    "  -f, --force   replace an existing OUT.pal; write to a terminal\n"
    "  -q, --quiet   no line on standard error on success\n";

constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

}  // namespace

// Reads and decodes the picture completely before the output is opened, so a bad input never costs
// an existing OUT.pal. The entries stay in 8 bits until the moment of writing.
int palette_command(arguments args) {
    command_line cl = parse_command_line(args, {}, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"PICTURE.png", "OUT.pal"}); rc >= 0) return rc;
    const std::string& picture_path = cl.positional[0];
    const std::string& palette_path = cl.positional[1];
    // Comes first because writing would otherwise replace the very picture being read.
    if (int rc = refuse_input_as_output(picture_path, palette_path); rc >= 0) return rc;

    std::vector<uint8_t> png;
    if (std::string error = read_file(picture_path, pictures::MAX_PNG_FILE_BYTES, png); !error.empty())
        return fail(picture_path, error);
    // Tested before decoding, so that a master file or view file given by mistake is named for
    // what it is, along with the command that reads it, instead of failing as a broken PNG.
    if (std::string other = wrong_kind_text(png, file_kind::png_picture); !other.empty())
        return fail(picture_path, other);
    std::vector<pictures::rgb> entries;
    if (std::string error = pictures::read_png_palette(png, entries); !error.empty())
        return fail(picture_path, error);
    // Without -f this refuses an existing file, and also a terminal, since the output is binary.
    if (std::string refusal = refuse_output(palette_path, cl.force(), true); !refusal.empty())
        return fail(shown_path(palette_path), refusal);
    // The output is 768 bytes whatever the picture defines: 16 colours fill the first 48 and the
    // other 720 are 0.
    if (std::string error = write_whole_file(palette_path, pictures::vga_palette_bytes(entries));
        !error.empty())
        return fail(shown_path(palette_path), error);
    // Counts the colours the PNG defines, not the 256 slots of the file.
    report_done(
        cl, palette_path,
        "palette of " + std::to_string(entries.size()) + " colours written, 768 bytes of 6-bit values");
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
