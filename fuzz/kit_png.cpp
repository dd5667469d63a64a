// The kit's PNG reader on arbitrary bytes. A picture it accepts must be whole
// (one index per pixel, within the size bounds) and must come back the same
// after writing it out and reading it again.
#include "fuzz_input.h"
#include "pictures/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const pictures::png_conversion read = pictures::read_png_picture({data, size});
    if (!read.error.empty()) return 0;
    const pictures::indexed_picture& picture = read.picture;

    fuzz::check(picture.width > 0 && picture.height > 0, "an accepted picture has no pixels");
    fuzz::check(picture.height <= pictures::MAX_PICTURE_ROWS &&
                    uint64_t{picture.width} * picture.height <= pictures::MAX_PICTURE_PIXELS,
                "an accepted picture is larger than the bounds");
    fuzz::check(picture.pixels.size() == std::size_t{picture.width} * picture.height,
                "an accepted picture does not hold one index per pixel");

    std::vector<uint8_t> png;
    fuzz::check(
        pictures::write_indexed_png(picture.width, picture.height, picture.pixels, picture.colours, png)
            .empty(),
        "an accepted picture cannot be written");
    const pictures::png_conversion read_again = pictures::read_png_picture(png);
    fuzz::check(read_again.error.empty(), "a written picture cannot be read");
    const pictures::indexed_picture& again = read_again.picture;
    fuzz::check(again.width == picture.width && again.height == picture.height &&
                    again.pixels == picture.pixels && again.colours == picture.colours,
                "a picture changes on writing and reading it back");
    return 0;
}
