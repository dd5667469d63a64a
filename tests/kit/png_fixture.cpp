/*
 * Draws PNG files for tests with libpng and reads them back as the raw rows they store.
 * write_png_fixture asks a callback for each pixel, write_png_picture packs a given list of
 * samples itself, and write_palette_png feeds its indices to the first of these through two
 * variables that its callback reads. Both writers set the header and any palette before
 * png_write_info, then send the rows, then call png_write_end. A libpng error or a file that
 * cannot be opened reaches the test as a std::runtime_error.
 */
#include "png_fixture.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace kit_test {

namespace {

// Test fixtures: libpng errors end the test run, no recovery needed.
[[noreturn]] void on_error(png_structp, png_const_charp message) {
    // libpng does not expect its error handler to return; throwing meets that without a setjmp in
    // each function.
    throw std::runtime_error(message);
}

// Owns the handle and closes it on every way out, exceptions included. A copy would close the same
// file twice, so each function keeps a single local one.
struct file_closer {
    std::FILE* f;
    ~file_closer() {
        // The handle is null when fopen failed; the caller's throw still runs this destructor.
        if (f) std::fclose(f);
    }
};

}  // namespace

void write_png_fixture(const std::filesystem::path& path, png_kind kind, uint32_t width, uint32_t height,
                       uint8_t (*sample)(uint32_t x, uint32_t y)) {
    file_closer file{std::fopen(path.c_str(), "wb")};
    if (!file.f) throw std::runtime_error("cannot create " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.f);
    // These defaults describe palette8, so the palette cases change only what differs.
    // palette8_short differs later, in the number of colours passed to png_set_PLTE.
    int colour_type = PNG_COLOR_TYPE_PALETTE, depth = 8, channels = 1;
    switch (kind) {
        case png_kind::palette8:
        case png_kind::palette8_short:
            break;
        case png_kind::palette4:
            depth = 4;
            break;
        case png_kind::gray8:
            colour_type = PNG_COLOR_TYPE_GRAY;
            break;
        case png_kind::gray16:
            colour_type = PNG_COLOR_TYPE_GRAY, depth = 16;
            break;
        case png_kind::rgb8:
            colour_type = PNG_COLOR_TYPE_RGB, channels = 3;
            break;
        case png_kind::gray_alpha8:
            colour_type = PNG_COLOR_TYPE_GRAY_ALPHA, channels = 2;
            break;
    }
    png_set_IHDR(png, info, width, height, depth, colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
        // The count is 100 for palette8_short, 256 for palette8 and 1 << 4 = 16 for palette4. All
        // 256 colours are filled in, but only the first ones are handed over.
        png_set_PLTE(png, info, colours,
                     kind == png_kind::palette8_short ? SHORT_PALETTE_ENTRIES
                     : depth == 8                     ? 256
                                                      : 1 << depth);
    }
    png_write_info(png, info);
    // Lets row keep one byte per index; libpng then packs two 4-bit indices into each stored byte.
    if (depth < 8) png_set_packing(png);
    // Five pixels need 15 bytes as rgb8, 10 as gray16 and 5 as palette4, whose packing is left to
    // libpng.
    const size_t row_bytes = size_t{width} * channels * (depth == 16 ? 2 : 1);
    std::vector<uint8_t> row(row_bytes);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t v = sample(x, y);
            // Wraps the index into the 16 colours of palette4: 19 becomes 3.
            if (depth < 8) v &= (1 << depth) - 1;
            for (int c = 0; c < channels; ++c)
                if (depth == 16) {
                    // Both bytes get the same value, so 0x12 is stored as 0x1212 and byte order
                    // does not matter.
                    row[(x * channels + c) * 2] = v;
                    row[(x * channels + c) * 2 + 1] = v;
                } else {
                    row[x * channels + c] = v;
                }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void write_png_picture(const std::filesystem::path& path, const png_picture& picture) {
    file_closer file{std::fopen(path.c_str(), "wb")};
    if (!file.f) throw std::runtime_error("cannot create " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.f);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.colour_type,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    // An incomplete last entry is dropped: 7 bytes give 2 colours. Testing i + 2 also copes with
    // an empty palette, where size() - 2 would wrap round.
    for (size_t i = 0; i + 2 < picture.palette.size(); i += 3)
        entries.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    if (!entries.empty()) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    if (!picture.palette_alpha.empty())
        png_set_tRNS(png, info, picture.palette_alpha.data(), static_cast<int>(picture.palette_alpha.size()),
                     nullptr);
    png_write_info(png, info);
    // Rows packed by hand as the file holds them: samples below 8 bits from
    // the high bit down, 16-bit samples high byte first.
    const unsigned channels = picture.colour_type == 2   ? 3
                              : picture.colour_type == 4 ? 2
                              : picture.colour_type == 6 ? 4
                                                         : 1;
    const size_t row_samples = size_t{picture.width} * channels;
    // Rounds up to whole bytes, since each row starts on a new byte: 5 samples of 2 bits are 10
    // bits, so 2 bytes.
    const size_t row_bytes = (row_samples * picture.bit_depth + 7) / 8;
    // The zeros matter below 8 bits, where samples are ORed in, and they leave the padding bits
    // clear.
    std::vector<uint8_t> image(row_bytes * picture.height, 0);
    for (uint32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = image.data() + y * row_bytes;
        for (size_t s = 0; s < row_samples; ++s) {
            // Too few samples throw std::out_of_range here; extra ones are ignored.
            const uint16_t v = picture.samples.at(y * row_samples + s);
            if (picture.bit_depth == 16) {
                row[2 * s] = uint8_t(v >> 8);
                row[2 * s + 1] = uint8_t(v);
            } else if (picture.bit_depth == 8) {
                row[s] = uint8_t(v);
            } else {
                const size_t bit = s * picture.bit_depth;
                // At 2 bits, sample 5 starts at bit 10, so it goes into byte 1 shifted left by 8 -
                // 2 - 2 = 4. The value must fit the depth, or its upper bits spill into the sample
                // before it.
                row[bit / 8] |= uint8_t(v << (8 - picture.bit_depth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> rows(picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) rows[y] = image.data() + y * row_bytes;
    // Takes the whole picture at once because Adam7 goes over the rows in several passes, which
    // libpng handles here. The samples stay in plain row order either way.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

namespace {
// write_png_fixture takes a plain function pointer, which cannot carry captures, so index_at finds
// its data here. The vector remains the caller's, and calls to write_palette_png must not overlap.
const std::vector<uint8_t>* current_indices;
uint32_t current_width;
uint8_t index_at(uint32_t x, uint32_t y) {
    // There is no bounds check: the vector must hold at least width * height indices.
    return (*current_indices)[size_t{y} * current_width + x];
}
}  // namespace

void write_palette_png(const std::filesystem::path& path, uint32_t width, uint32_t height,
                       const std::vector<uint8_t>& indices) {
    current_indices = &indices;
    current_width = width;
    write_png_fixture(path, png_kind::palette8, width, height, index_at);
}

// Sets no libpng transformations, so samples below 8 bits stay packed and 16-bit ones keep the
// high byte first.
decoded_png read_png_fixture(const std::filesystem::path& path) {
    file_closer file{std::fopen(path.c_str(), "rb")};
    if (!file.f) throw std::runtime_error("cannot open " + path.string());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.f);
    png_read_info(png, info);
    decoded_png out;
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colour_type = png_get_color_type(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    // The entries belong to libpng's info struct, so they are copied out before it is destroyed.
    // Without a PLTE chunk the palette stays empty.
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE)
        for (int i = 0; i < count; ++i)
            out.palette.insert(out.palette.end(), {entries[i].red, entries[i].green, entries[i].blue});
    const size_t row_bytes = png_get_rowbytes(png, info);
    out.pixels.resize(row_bytes * out.height);
    for (uint32_t y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * row_bytes, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

}  // namespace kit_test
