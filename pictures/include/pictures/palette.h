// The 256 colours a picture is shown with. Palette files come as 768 raw
// bytes (6-bit VGA values 0-63, or 8-bit) or as JASC-PAL text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pictures {

struct rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const rgb&, const rgb&) = default;
};

using palette = std::array<rgb, 256>;

// The kit keeps a stadium's palette beside its master file, named so.
inline constexpr const char* PALETTE_EXTENSION = ".pal";

inline constexpr size_t RAW_PALETTE_BYTES = 768;

// The largest palette file read: a JASC-PAL file of 256 colours written
// out at length is a few kilobytes. Larger is refused before it is parsed.
inline constexpr size_t MAX_PALETTE_FILE_BYTES = size_t{64} << 10;

// The kinds of palette file a --palette takes, as the help texts and the
// docs name them; a test holds every text that lists them to this list.
inline constexpr const char* PALETTE_FILE_KINDS[] = {"palette PNG", "768-byte palette", "JASC-PAL file"};

palette grayscale_palette();

// 0-63 -> 0-255, with 63 -> 255.
constexpr uint8_t vga_to_8bit(uint8_t v) {
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}

// 0-255 -> 0-63 as the game's palettes hold colours: the top six bits.
// vga_to_8bit and back gives the same 6-bit value.
constexpr uint8_t to_6bit(uint8_t v) {
    return static_cast<uint8_t>(v >> 2);
}

enum class palette_kind { vga_6bit, raw_8bit, jasc };
const char* palette_kind_name(palette_kind kind);

// Reads a palette file's contents. Returns an error text ("" on success).
// entries gets the number of colours the file holds (256 for a raw file,
// the count of a JASC-PAL file); out's entries after them are black. More
// than MAX_PALETTE_FILE_BYTES is refused unread; a JASC-PAL file is read a
// line at a time, as far as its count of colours.
std::string parse_palette(std::span<const uint8_t> bytes, palette& out, palette_kind* kind = nullptr,
                          unsigned* entries = nullptr);

// The refusal of a palette file larger than MAX_PALETTE_FILE_BYTES.
std::string palette_too_large_text();

// A raw palette file of 6-bit values, the game's form: 768 bytes, entries
// that colours lacks are 0.
std::vector<uint8_t> vga_palette_bytes(std::span<const rgb> colours);

}  // namespace pictures
