/*
 * Turns the contents of a palette file into 256 colours of 8-bit values, and colours back into the
 * game's raw form. parse_palette tells the forms apart by content: text that starts with JASC-PAL
 * goes to parse_jasc, which works on the lines of split_lines and the numbers of parse_numbers,
 * and anything else must have the raw length. Failures come back as text, and no state is kept
 * between calls.
 */
#include "pictures/palette.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace pictures {

// Entry i is gray i, so a grayscale value used as an index shows as the same gray.
palette grayscale_palette() {
    palette p;
    for (unsigned i = 0; i < 256; ++i) p[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    return p;
}

const char* palette_kind_name(palette_kind kind) {
    switch (kind) {
        case palette_kind::vga_6bit:
            return "768-byte palette of 6-bit values";
        case palette_kind::raw_8bit:
            return "768-byte palette of 8-bit values";
        case palette_kind::jasc:
            return "JASC-PAL palette";
    }
    return "palette";
}

namespace {

// Splits text into lines, accepting both CR LF and LF.
std::vector<std::string_view> split_lines(std::string_view text) {
    // The lines are views into text, not copies, so they last only as long as its bytes do.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // Blank lines at the end would upset parse_jasc's comparison of line count and colour count.
    // Blank lines further up are kept and count as colour lines.
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string_view::npos)
        lines.pop_back();
    return lines;
}

// Reads whitespace-separated unsigned numbers; false if anything else is there.
bool parse_numbers(std::string_view line, std::vector<unsigned>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        unsigned value = 0;
        auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), value);
        // Fails on a sign, a letter or a number too large for unsigned. A blank line passes with
        // no numbers, so callers must check how many they got.
        if (ec != std::errc()) return false;
        out.push_back(value);
        i = static_cast<size_t>(end - line.data());
    }
    return true;
}

std::string parse_jasc(std::string_view text, palette& out, unsigned* entries) {
    std::vector<std::string_view> lines = split_lines(text);
    std::vector<unsigned> numbers;
    if (lines.size() < 3 || lines[0] != "JASC-PAL" || lines[1] != "0100" ||
        !parse_numbers(lines[2], numbers) || numbers.size() != 1)
        return "JASC-PAL header is not \"JASC-PAL\", \"0100\" and a colour count";
    unsigned count = numbers[0];
    if (count < 1 || count > 256)
        return "JASC-PAL colour count " + std::to_string(count) + " is not 1 to 256";
    if (lines.size() - 3 != count)
        return "JASC-PAL file says " + std::to_string(count) + " colours but holds " +
               std::to_string(lines.size() - 3) + " lines of colours";
    // out is left alone until the header and line count are right. A bad colour line after that
    // leaves the earlier entries filled and the rest black.
    out = palette{};
    if (entries) *entries = count;
    for (unsigned i = 0; i < count; ++i) {
        if (!parse_numbers(lines[3 + i], numbers) || numbers.size() != 3 ||
            std::any_of(numbers.begin(), numbers.end(), [](unsigned v) { return v > 255; }))
            return "JASC-PAL colour " + std::to_string(i) + " is not three values 0 to 255";
        out[i] = {uint8_t(numbers[0]), uint8_t(numbers[1]), uint8_t(numbers[2])};
    }
    return "";
}

}  // namespace

std::string parse_palette(std::span<const uint8_t> bytes, palette& out, palette_kind* kind,
                          unsigned* entries) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("JASC-PAL")) {
        // Set before parsing, so the caller knows the kind even when parse_jasc fails.
        if (kind) *kind = palette_kind::jasc;
        return parse_jasc(text, out, entries);
    }
    if (bytes.size() != RAW_PALETTE_BYTES)
        return "is " + std::to_string(bytes.size()) +
               " bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file";
    // Raw files carry no mark of their value range, so a single byte above 63 makes the whole file
    // 8-bit.
    bool six_bit = std::all_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v <= 63; });
    if (kind) *kind = six_bit ? palette_kind::vga_6bit : palette_kind::raw_8bit;
    if (entries) *entries = 256;
    for (unsigned i = 0; i < 256; ++i) {
        const uint8_t* c = &bytes[3 * i];
        // A 6-bit 32 becomes (32 * 255 + 31) / 63 = 130.
        out[i] =
            six_bit ? rgb{vga_to_8bit(c[0]), vga_to_8bit(c[1]), vga_to_8bit(c[2])} : rgb{c[0], c[1], c[2]};
    }
    return "";
}

std::vector<uint8_t> vga_palette_bytes(std::span<const rgb> colours) {
    std::vector<uint8_t> bytes;
    bytes.reserve(RAW_PALETTE_BYTES);
    // Colours past the 256th are dropped; the resize below fills up a shorter list, so 2 colours
    // give 6 bytes and 762 zeros.
    for (const rgb& c : colours.first(std::min<size_t>(colours.size(), 256)))
        for (uint8_t v : {c.r, c.g, c.b}) bytes.push_back(to_6bit(v));
    bytes.resize(RAW_PALETTE_BYTES, 0);
    return bytes;
}

}  // namespace pictures
