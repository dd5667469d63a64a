#include "pictures/png_io.h"

#include <png.h>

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

// Header checks, done before any pixel memory is taken. Writes the reason
// into why and returns false for pictures that do not hold indices.
bool acceptable_header(int colour_type, int bit_depth, uint32_t width, uint32_t height, char (&why)[200]) {
    if ((colour_type != PNG_COLOR_TYPE_PALETTE && colour_type != PNG_COLOR_TYPE_GRAY) || bit_depth != 8) {
        std::snprintf(why, sizeof why, "%d-bit %s picture; needed: 8-bit palette or 8-bit grayscale",
                      bit_depth, png_colour_type_name(colour_type));
        return false;
    }
    if (uint64_t{width} * height > MAX_PICTURE_PIXELS) {
        std::snprintf(why, sizeof why, "%u x %u pixels; at most %u pixels are supported",
                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(MAX_PICTURE_PIXELS));
        return false;
    }
    if (height > MAX_PICTURE_ROWS) {
        std::snprintf(why, sizeof why, "%u rows; at most %u are supported", static_cast<unsigned>(height),
                      static_cast<unsigned>(MAX_PICTURE_ROWS));
        return false;
    }
    return true;
}

// The libpng part of reading. On success out->pixels holds the indices.
bool decode(memory_reader* reader, indexed_picture* out, error_state* state) {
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
    png_set_user_limits(png, 1u << 20, MAX_PICTURE_ROWS + 1);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);
    if (!acceptable_header(colour_type, bit_depth, width, height, state->message)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out->width = width;
    out->height = height;
    out->from_grayscale = colour_type == PNG_COLOR_TYPE_GRAY;
    out->colours = grayscale_palette();
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE) {
            out->colours = palette{};
            for (int i = 0; i < count && i < 256; ++i)
                out->colours[i] = {entries[i].red, entries[i].green, entries[i].blue};
        }
    }
    // Indices are wanted as they stand: no expansion, no gamma, no alpha.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->pixels.assign(size_t{width} * height, 0);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out->pixels.data() + size_t{y} * width;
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

std::string read_indexed_png(std::span<const uint8_t> bytes, indexed_picture& out) {
    out = indexed_picture{};
    if (!looks_like_png(bytes)) return "not a PNG file";
    memory_reader reader{bytes.data(), bytes.size(), 0};
    error_state state;
    if (!decode(&reader, &out, &state)) {
        out = indexed_picture{};
        return state.message;
    }
    return "";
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
