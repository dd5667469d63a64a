#include "pictures/png_io.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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
    uint64_t pixel_data_bytes = 0;  // the IDAT chunks' lengths, summed by chunks_fit
};

constexpr const char* CUT_SHORT = "file ends in the middle of the picture";

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<memory_reader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, CUT_SHORT);
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// libpng takes the memory for a chunk's data as soon as it has read the
// chunk's length, before its bytes: a file of a few hundred bytes could
// claim a 2 GB text chunk and get 2 GB. Every chunk up to IEND must fit in
// the file, as it must in any PNG that reads whole.
bool chunks_fit(memory_reader& reader, error_state* state) {
    constexpr size_t SIGNATURE_BYTES = 8, FRAME_BYTES = 12;  // length, type, CRC
    size_t at = SIGNATURE_BYTES;
    reader.pixel_data_bytes = 0;
    while (reader.size - std::min(at, reader.size) >= FRAME_BYTES) {
        const uint8_t* chunk = reader.data + at;
        const size_t length =
            size_t{chunk[0]} << 24 | size_t{chunk[1]} << 16 | size_t{chunk[2]} << 8 | chunk[3];
        if (length > reader.size - at - FRAME_BYTES) {
            std::snprintf(state->message, sizeof state->message, "%s", CUT_SHORT);
            return false;
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) reader.pixel_data_bytes += length;
        at += FRAME_BYTES + length;
    }
    return true;
}

void write_to_vector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flush_nothing(png_structp) {}

// Deflate, which holds a PNG's rows, makes at most 258 bytes of one bit
// (1,032 of a byte in practice): pixel data that cannot unpack to the rows
// its header claims belongs to a file cut short, and is refused before any
// memory is taken for them.
constexpr uint64_t MOST_BYTES_A_PIXEL_DATA_BYTE_GIVES = 258 * 8;

// A picture being read: what decode fills, owned by its caller, so that no
// C++ object lives in a frame libpng may jump out of.
struct picture_read {
    std::span<const rgb> target;
    uint64_t max_decoded_bytes = MAX_DECODED_PICTURE_BYTES;
    std::vector<rgb> palette;
    std::vector<uint8_t> palette_alpha;
    std::vector<uint16_t> transparent_colour;
    std::optional<png_row_converter> converter;
};

// The chunks around the pixels that the conversion reads: PLTE and tRNS.
void read_colour_chunks(png_structp png, png_infop info, picture_read* out) {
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

// Header checks, done before any pixel memory is taken: the converter's
// refusal, then whether the file's pixel data can hold the rows. Writes the
// reason into the state's message and returns false for a picture not taken.
bool start_converter(const memory_reader& reader, const decoded_png& header, picture_read* out,
                     error_state* state) {
    // Each row is its filter byte and its samples.
    const uint64_t row_bytes = png_decoded_bytes(header.width, 1, header.bit_depth, header.colour_type);
    const bool cut_short =
        (row_bytes + 1) * header.height > (reader.pixel_data_bytes + 1) * MOST_BYTES_A_PIXEL_DATA_BYTE_GIVES;
    decoded_png facts = header;
    facts.palette = out->palette;
    facts.palette_alpha = out->palette_alpha;
    facts.transparent_colour = out->transparent_colour;
    out->converter.emplace(facts, out->target, cut_short ? 0 : uint64_t{header.width} * header.height,
                           out->max_decoded_bytes);
    const std::string& refusal = out->converter->refusal();
    std::snprintf(state->message, sizeof state->message, "%s",
                  !refusal.empty() ? refusal.c_str()
                  : cut_short      ? CUT_SHORT
                                   : "");
    return !cut_short && refusal.empty();
}

// The libpng part of reading: each row, unfiltered, handed to the converter
// as it comes, 16-bit samples as numbers. An interlaced picture is whole
// only after its last pass, so it is held whole (within the cap its header
// was checked against).
bool decode(memory_reader* reader, picture_read* out, error_state* state) {
    if (!chunks_fit(*reader, state)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) return failed_for_memory(state);
    png_infop info = png_create_info_struct(png);
    uint8_t* volatile image = nullptr;
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        std::free(rows);
        std::free(image);
        png_destroy_read_struct(&png, &info, nullptr);
        return failed_for_memory(state);
    }
    png_set_read_fn(png, reader, read_from_memory);
    // No limits of libpng's own: png_header_problem says what is too large.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);
    decoded_png header;
    header.width = width;
    header.height = height;
    header.bit_depth = static_cast<unsigned>(bit_depth);
    header.colour_type = static_cast<png_colour_type>(colour_type);
    read_colour_chunks(png, info, out);
    if (!start_converter(*reader, header, out, state)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // 16-bit samples straight into numbers: libpng swaps their bytes on a
    // host that keeps the low byte first.
    if (bit_depth == 16 && std::endian::native == std::endian::little) png_set_swap(png);
    const bool interlaced = interlace != PNG_INTERLACE_NONE;
    if (interlaced) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    image = static_cast<uint8_t*>(std::malloc(interlaced ? row_bytes * height : row_bytes));
    if (!image) png_error(png, "out of memory");
    auto hand_over = [&](const uint8_t* row) {
        if (bit_depth == 16)
            out->converter->add_row(reinterpret_cast<const uint16_t*>(row));
        else
            out->converter->add_row(row);
    };
    if (interlaced) {
        rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (!rows) png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = image + size_t{y} * row_bytes;
        png_read_image(png, rows);
        for (png_uint_32 y = 0; y < height; ++y) hand_over(rows[y]);
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, image, nullptr);
            hand_over(image);
        }
    }
    png_read_end(png, nullptr);
    std::free(rows);
    std::free(image);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The libpng part of reading a palette: the header chunks only.
bool decode_palette(memory_reader* reader, std::vector<rgb>* entries, error_state* state) {
    if (!chunks_fit(*reader, state)) return false;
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

png_conversion read_png_picture(std::span<const uint8_t> bytes, std::span<const rgb> target,
                                uint64_t max_decoded_bytes) {
    png_conversion failed;
    if (!looks_like_png(bytes)) {
        failed.error = "not a PNG file";
        return failed;
    }
    memory_reader reader{bytes.data(), bytes.size(), 0};
    error_state state;
    picture_read read;
    read.target = target;
    read.max_decoded_bytes = max_decoded_bytes;
    if (!decode(&reader, &read, &state)) {
        // A refusal from the header keeps what the converter tells of it.
        if (read.converter && !read.converter->refusal().empty()) return read.converter->finish();
        failed.error = state.message;
        return failed;
    }
    return read.converter->finish();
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
