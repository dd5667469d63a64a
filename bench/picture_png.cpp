/*
 * Reads a palette PNG through libpng into a picture with one contiguous pixel buffer. Every
 * failure after the file is open frees the libpng structs, sets `error` and returns false; `out`
 * may then be partly filled.
 */
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "picture.h"

namespace bench {

bool read_palette_png(const std::string& path, picture& out, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Catches both allocations, since `info` is also null when `png` is.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Declared before setjmp so that a longjmp does not skip its destructor.
    std::vector<png_bytep> rows;
    // libpng reports its errors by longjmp; nothing here needs unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not an 8-bit palette picture";
        return false;
    }
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.pixels.assign(std::size_t{out.width} * out.height, 0);
    rows.resize(out.height);
    // Each row pointer aims into out.pixels, so the buffer has to have its final size first.
    for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + std::size_t{y} * out.width;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace bench
