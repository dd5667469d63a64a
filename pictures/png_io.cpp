#include "pictures/png_io.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pictures {

// libpng reports errors by longjmp to the jmp_buf set in the function that
// called it. Every function below that calls libpng therefore keeps only
// trivially destructible locals between its setjmp and its return, and all
// C++ objects it fills are owned by the caller.

namespace {

struct error_state {
    char message[200] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<error_state*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// A failure without a message is a failed allocation: libpng's create
// functions return null without calling on_error.
bool failed_for_memory(error_state* state) {
    if (state->message[0] == '\0') std::snprintf(state->message, sizeof state->message, "out of memory");
    return false;
}

struct memory_reader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<memory_reader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "file ends in the middle of the picture");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

void write_to_vector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flush_nothing(png_structp) {}

// A PNG as libpng decodes it, untransformed; owned by the caller of
// decode, so that no C++ object lives in a frame libpng may jump out of.
struct raw_png {
    decoded_png header;
    std::vector<uint8_t> rows;
    std::vector<uint16_t> wide_rows;
    std::vector<rgb> palette;
    std::vector<uint8_t> palette_alpha;
    std::vector<uint16_t> transparent_colour;

    decoded_png view() const {
        decoded_png png = header;
        if (png.bit_depth == 16)
            png.wide_rows = wide_rows;
        else
            png.rows = rows;
        png.palette = palette;
        png.palette_alpha = palette_alpha;
        png.transparent_colour = transparent_colour;
        return png;
    }
};

// The chunks around the pixels that convert_png reads: PLTE and tRNS.
void read_colour_chunks(png_structp png, png_infop info, raw_png* out) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE)
        for (int i = 0; i < count; ++i)
            out->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(png, info, &alpha, &alpha_count, &colour) != PNG_INFO_tRNS) return;
    const int colour_type = png_get_color_type(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE && alpha)
        out->palette_alpha.assign(alpha, alpha + alpha_count);
    else if (colour_type == PNG_COLOR_TYPE_GRAY && colour)
        out->transparent_colour = {colour->gray};
    else if (colour_type == PNG_COLOR_TYPE_RGB && colour)
        out->transparent_colour = {colour->red, colour->green, colour->blue};
}

// Header checks, done before any pixel memory is taken. Writes the reason
// into the state's message and returns false for a picture not taken.
bool acceptable_header(const decoded_png& header, error_state* state) {
    const std::string problem =
        png_header_problem(header.width, header.height, header.bit_depth, header.colour_type);
    std::snprintf(state->message, sizeof state->message, "%s", problem.c_str());
    return problem.empty();
}

// The libpng part of reading: the rows as the file holds them once
// unfiltered and de-interlaced, 16-bit samples as numbers.
bool decode(memory_reader* reader, raw_png* out, error_state* state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) return failed_for_memory(state);
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return failed_for_memory(state);
    }
    png_set_read_fn(png, reader, read_from_memory);
    // No limits of libpng's own: png_header_problem says what is too large.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
    out->header.width = width;
    out->header.height = height;
    out->header.bit_depth = static_cast<unsigned>(bit_depth);
    out->header.colour_type = static_cast<png_colour_type>(colour_type);
    if (!acceptable_header(out->header, state)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    read_colour_chunks(png, info, out);
    // 16-bit samples straight into numbers: libpng swaps their bytes on a
    // host that keeps the low byte first.
    if (bit_depth == 16 && std::endian::native == std::endian::little) png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    uint8_t* image = nullptr;
    if (bit_depth == 16) {
        out->wide_rows.assign(row_bytes / 2 * height, 0);
        image = reinterpret_cast<uint8_t*>(out->wide_rows.data());
    } else {
        out->rows.assign(row_bytes * height, 0);
        image = out->rows.data();
    }
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image + size_t{y} * row_bytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The libpng part of reading a palette: the header chunks only.
bool decode_palette(memory_reader* reader, std::vector<rgb>* entries, error_state* state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) return failed_for_memory(state);
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return failed_for_memory(state);
    }
    png_set_read_fn(png, reader, read_from_memory);
    png_read_info(png, info);
    const int colour_type = png_get_color_type(png, info);
    png_colorp plte = nullptr;
    int count = 0;
    if (colour_type != PNG_COLOR_TYPE_PALETTE || png_get_PLTE(png, info, &plte, &count) != PNG_INFO_PLTE) {
        std::snprintf(state->message, sizeof state->message, "%d-bit %s picture; it has no palette",
                      png_get_bit_depth(png, info), png_colour_type_name(colour_type));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    for (int i = 0; i < count; ++i) entries->push_back({plte[i].red, plte[i].green, plte[i].blue});
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The libpng part of writing; colours is null for RGB.
bool encode(uint32_t width, uint32_t height, const uint8_t* pixels, const palette* colours,
            std::vector<uint8_t>* out, error_state* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) return failed_for_memory(state);
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return failed_for_memory(state);
    }
    png_set_write_fn(png, out, write_to_vector, flush_nothing);
    const size_t channels = colours ? 1 : 3;
    png_set_IHDR(png, info, width, height, 8, colours ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    if (colours) {
        for (unsigned i = 0; i < 256; ++i) entries[i] = {(*colours)[i].r, (*colours)[i].g, (*colours)[i].b};
        png_set_PLTE(png, info, entries, 256);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + size_t{y} * width * channels));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string write_png(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                      const palette* colours, std::vector<uint8_t>& out) {
    out.clear();
    const size_t channels = colours ? 1 : 3;
    if (width == 0 || height == 0) return "a picture needs at least one row and one column";
    if (pixels.size() != size_t{width} * height * channels)
        return "pixel count does not match the picture size";
    error_state state;
    if (!encode(width, height, pixels.data(), colours, &out, &state)) {
        out.clear();
        return std::string("cannot encode PNG: ") + state.message;
    }
    return "";
}

}  // namespace

bool png_supported() {
    return true;
}

png_conversion read_png_picture(std::span<const uint8_t> bytes, std::span<const rgb> target) {
    png_conversion failed;
    if (!looks_like_png(bytes)) {
        failed.error = "not a PNG file";
        return failed;
    }
    memory_reader reader{bytes.data(), bytes.size(), 0};
    error_state state;
    raw_png raw;
    if (!decode(&reader, &raw, &state)) {
        failed.error = state.message;
        return failed;
    }
    return convert_png(raw.view(), target);
}

std::string read_png_palette(std::span<const uint8_t> bytes, std::vector<rgb>& entries) {
    entries.clear();
    if (!looks_like_png(bytes)) return "not a PNG file";
    memory_reader reader{bytes.data(), bytes.size(), 0};
    error_state state;
    if (!decode_palette(&reader, &entries, &state)) {
        entries.clear();
        return state.message;
    }
    return "";
}

std::string write_indexed_png(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                              const palette& colours, std::vector<uint8_t>& out) {
    return write_png(width, height, pixels, &colours, out);
}

std::string write_rgb_png(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                          std::vector<uint8_t>& out) {
    return write_png(width, height, pixels, nullptr, out);
}

}  // namespace pictures
