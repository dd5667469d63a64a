// stadium-kit compare: two pictures as the game sees them, pixel by pixel,
// not byte by byte.
#include <cstdio>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/file_kind.h"
#include "kit_io/file_io.h"
#include "pictures/count_text.h"
#include "pictures/png_io.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit compare A.png B.png\n"
    "\n"
    "Compares two pictures as pack takes them: their size, their palette\n"
    "indices pixel by pixel, and their palettes entry by entry in the game's\n"
    "6-bit form (what pack keeps of a colour). Two PNG files that differ byte\n"
    "for byte may hold the same picture; a picture and what unpack gives back\n"
    "of its master file compare the same. Prints one line for each, and exits\n"
    "with status 0 when all agree, 1 when something differs or a file cannot\n"
    "be read. A grayscale picture has no palette to compare.\n";

// The path stays with the picture because the palettes line has to name whichever file is
// grayscale.
struct picture_file {
    std::string path;
    pictures::indexed_picture picture;
};

// Both pictures are held at once: the second gets what the first leaves of
// the cap on decoded bytes.
std::string read_picture(const std::string& path, picture_file& out, uint64_t& decoded_bytes_left) {
    out.path = path;
    std::vector<uint8_t> png;
    // An empty string means success throughout this function. The kind of file is tested before
    // decoding, so a file of another known kind is named instead of failing as a broken PNG.
    if (std::string error = read_file(path, pictures::MAX_PNG_FILE_BYTES, png); !error.empty()) return error;
    if (std::string other = wrong_kind_text(png, file_kind::png_picture); !other.empty()) return other;
    // The condition below picks out a picture that would fit the whole cap alone but not what the
    // other left of it. With a cap of 100 and 60 used, one needing 50 fails against 40, and the
    // message gives 100 - 40 = 60 as the other's share. It cannot hold for the first picture,
    // whose allowance is the whole cap.
    pictures::png_conversion converted = pictures::read_png_picture(png, {}, decoded_bytes_left);
    if (!converted.error.empty() && converted.decoded_bytes > decoded_bytes_left &&
        converted.decoded_bytes <= pictures::MAX_DECODED_PICTURE_BYTES)
        return converted.error + "; compare holds both pictures to " +
               pictures::with_commas(pictures::MAX_DECODED_PICTURE_BYTES) + " bytes, and the other takes " +
               pictures::with_commas(pictures::MAX_DECODED_PICTURE_BYTES - decoded_bytes_left);
    if (!converted.error.empty()) return converted.error;
    // Charged only on success. The value is unsigned, so this relies on the reader having refused
    // a picture larger than the allowance.
    decoded_bytes_left -= converted.decoded_bytes;
    out.picture = std::move(converted.picture);
    return "";
}

std::string size_text(const pictures::indexed_picture& p) {
    return std::to_string(p.width) + " x " + std::to_string(p.height);
}

// The indices line; true when they agree.
bool compare_indices(const picture_file& a, const picture_file& b) {
    uint64_t differing = 0;
    size_t first = 0;
    // Both vectors are indexed by the length of a's, so the caller must have found the sizes
    // equal. The count goes up only on a mismatch, because && stops before it otherwise, and the
    // first mismatch alone sets the position.
    for (size_t i = 0; i < a.picture.pixels.size(); ++i)
        if (a.picture.pixels[i] != b.picture.pixels[i] && differing++ == 0) first = i;
    if (differing == 0) {
        std::printf("indices: the same\n");
        return true;
    }
    // Pixels lie row by row, so the remainder is the column and the quotient the row: at width
    // 320, index 645 is x 5, y 2.
    std::printf("indices: %s, the first at x %zu, y %zu\n",
                pictures::count_of(differing, "pixel differs", "pixels differ").c_str(),
                first % a.picture.width, first / a.picture.width);
    return false;
}

// The palettes line; true when they agree in the game's form.
bool compare_palettes(const picture_file& a, const picture_file& b) {
    // One grayscale picture is enough to skip the comparison, and the skip counts as agreement, so
    // the exit status then rests on size and indices. When both are grayscale, the first is the
    // one named.
    for (const picture_file* p : {&a, &b})
        if (p->picture.from_grayscale) {
            std::printf("palettes: not compared, %s is grayscale\n", p->path.c_str());
            return true;
        }
    unsigned differing = 0, low_bits_only = 0, first = 0;
    for (unsigned i = 0; i < a.picture.colours.size(); ++i) {
        const pictures::rgb& x = a.picture.colours[i];
        const pictures::rgb& y = b.picture.colours[i];
        if (x == y) continue;
        // Entries that differ as 8-bit colours may still be equal in 6 bits: 200 and 203 both
        // become 50, while 204 becomes 51. Such entries are counted apart and do not make the
        // palettes differ.
        if (pictures::vga_palette_bytes({&x, 1}) == pictures::vga_palette_bytes({&y, 1})) {
            ++low_bits_only;
        } else if (differing++ == 0) {
            first = i;
        }
    }
    // Once any entry differs in 6 bits, the entries that differ only in the low bits go
    // unmentioned.
    if (differing != 0) {
        std::printf("palettes: %s in the game's 6-bit form, the first entry %u\n",
                    pictures::count_of(differing, "entry differs", "entries differ").c_str(), first);
        return false;
    }
    if (low_bits_only == 0)
        std::printf("palettes: the same\n");
    else
        std::printf(
            "palettes: the same in the game's 6-bit form (%s only in the low 2 bits of a colour value)\n",
            pictures::count_of(low_bits_only, "entry differs", "entries differ").c_str());
    return true;
}

}  // namespace

int compare_command(arguments args) {
    command_line cl = parse_command_line(args, {});
    if (int rc = check_command_line(cl, USAGE, {"A.png", "B.png"}); rc >= 0) return rc;
    // Standard input can be read through only once, so the second picture would find nothing left.
    if (cl.positional[0] == "-" && cl.positional[1] == "-")
        return usage_error(USAGE, "standard input can be only one of the two pictures");
    picture_file a, b;
    // One allowance serves both reads, which bounds the decoded bytes held together, not per
    // picture.
    uint64_t decoded_bytes_left = pictures::MAX_DECODED_PICTURE_BYTES;
    // A is read before B, and both before the first line is printed, so a file that cannot be read
    // leaves no half-finished comparison on standard output.
    for (auto [path, out] : {std::pair{&cl.positional[0], &a}, std::pair{&cl.positional[1], &b}})
        if (std::string error = read_picture(*path, *out, decoded_bytes_left); !error.empty())
            return fail(*path, error);

    // Equal width and height are what make the index comparison valid. Equal pixel counts would
    // not do: 320 x 200 and 200 x 320 hold the same number.
    bool same = a.picture.width == b.picture.width && a.picture.height == b.picture.height;
    if (same) {
        std::printf("size: %s, the same\n", size_text(a.picture).c_str());
        same = compare_indices(a, b);
    } else {
        std::printf("sizes differ: %s and %s\n", size_text(a.picture).c_str(), size_text(b.picture).c_str());
    }
    // The call stands left of && so that the palettes line is printed even when the sizes or
    // indices already differ.
    same = compare_palettes(a, b) && same;
    // A result of 0 or more from finishing the output takes the place of the comparison's own
    // status.
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    return same ? EXIT_SUCCESS_CODE : EXIT_FAILURE_CODE;
}

}  // namespace kit
