/*
 * Reads palette files into 256 colours of 8-bit red, green and blue, and writes colours back as
 * raw 6-bit bytes. parse_palette checks the size, then hands text that starts with JASC-PAL to
 * parse_jasc, which takes lines from next_line and numbers from parse_numbers; other input has to
 * be exactly 768 bytes. Faults come back as text for the caller to show, and nothing is kept
 * between calls.
 */
#include "pictures/palette.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace pictures {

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

// The line that starts at `at`, without its line end (LF or CR LF); `at`
// moves past it. Lines are taken one at a time so that a file of a million
// empty lines costs no memory.
std::string_view next_line(std::string_view text, size_t& at) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Without a last line end, `at` stops at text.size(), where substr still gives an empty view;
    // one further and it would throw.
    at = end == text.size() ? end : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Reads up to N whitespace-separated unsigned numbers; false if anything
// else is there or there are more. count gets how many were read.
template <size_t N>
bool parse_numbers(std::string_view line, std::array<unsigned, N>& out, size_t& count) {
    count = 0;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        unsigned value = 0;
        auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), value);
        // from_chars takes no sign or leading space for an unsigned, and reports a number too
        // large for it. The check against N comes before the store, so out is never overrun.
        if (ec != std::errc() || count == N) return false;
        out[count++] = value;
        // No separator is checked here: in "12x" the 12 is stored, then the next round fails on
        // the x.
        i = static_cast<size_t>(end - line.data());
    }
    return true;
}

// A JASC-PAL file holds a header of three lines, then exactly the number of
// colour lines its count gives, at most 256; blank lines may follow.
std::string parse_jasc(std::string_view text, palette& out, unsigned* entries) {
    size_t at = 0;
    const std::string_view magic = next_line(text, at);
    const std::string_view version = next_line(text, at);
    const bool has_count = at < text.size();
    std::array<unsigned, 1> header{};
    size_t read = 0;
    // An empty line parses as zero numbers and still gives true, so read has to be checked as
    // well.
    if (magic != "JASC-PAL" || version != "0100" || !has_count ||
        !parse_numbers(next_line(text, at), header, read) || read != 1)
        return "JASC-PAL header is not \"JASC-PAL\", \"0100\" and a colour count";
    const unsigned count = header[0];
    if (count < 1 || count > 256)
        return "JASC-PAL colour count " + std::to_string(count) + " is not 1 to 256";
    // From here on out is overwritten: a fault in a later line leaves it partly filled, and
    // entries unset.
    out = palette{};
    for (unsigned i = 0; i < count; ++i) {
        // This looks at the whole rest, not one line. An empty line between two colours passes
        // here and is then refused below, as it holds no three values.
        if (blank(text.substr(at)))
            return "JASC-PAL file says " + std::to_string(count) + " colours but holds " + std::to_string(i) +
                   " lines of colours";
        std::array<unsigned, 3> numbers{};
        if (!parse_numbers(next_line(text, at), numbers, read) || read != 3 ||
            std::any_of(numbers.begin(), numbers.end(), [](unsigned v) { return v > 255; }))
            return "JASC-PAL colour " + std::to_string(i) + " is not three values 0 to 255";
        out[i] = {uint8_t(numbers[0]), uint8_t(numbers[1]), uint8_t(numbers[2])};
    }
    if (!blank(text.substr(at)))
        return "JASC-PAL file says " + std::to_string(count) + " colours but holds more lines of colours";
    if (entries) *entries = count;
    return "";
}

}  // namespace

std::string palette_too_large_text() {
    return "larger than " + std::to_string(MAX_PALETTE_FILE_BYTES) +
           " bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file of at most 256 "
           "colours";
}

std::string parse_palette(std::span<const uint8_t> bytes, palette& out, palette_kind* kind,
                          unsigned* entries) {
    if (bytes.size() > MAX_PALETTE_FILE_BYTES) return palette_too_large_text();
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The prefix is tested before the length, so a JASC-PAL text that happens to be 768 bytes long
    // is not read as raw.
    if (text.starts_with("JASC-PAL")) {
        if (kind) *kind = palette_kind::jasc;
        return parse_jasc(text, out, entries);
    }
    if (bytes.size() != RAW_PALETTE_BYTES)
        return "is " + std::to_string(bytes.size()) +
               " bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file";
    // A raw file does not say which form it has, so its values decide: a single byte of 64 or more
    // makes all of it 8-bit. Otherwise every value is scaled, 32 to 130 and 63 to 255.
    bool six_bit = std::all_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v <= 63; });
    if (kind) *kind = six_bit ? palette_kind::vga_6bit : palette_kind::raw_8bit;
    if (entries) *entries = 256;
    for (unsigned i = 0; i < 256; ++i) {
        // The length check above keeps this in bounds: entry 255 reads bytes 765 to 767.
        const uint8_t* c = &bytes[3 * i];
        out[i] =
            six_bit ? rgb{vga_to_8bit(c[0]), vga_to_8bit(c[1]), vga_to_8bit(c[2])} : rgb{c[0], c[1], c[2]};
    }
    return "";
}

std::vector<uint8_t> vga_palette_bytes(std::span<const rgb> colours) {
    std::vector<uint8_t> bytes;
    bytes.reserve(RAW_PALETTE_BYTES);
    // first() may not be asked for more than the span holds, hence the min; colours past 256 are
    // dropped.
    for (const rgb& c : colours.first(std::min<size_t>(colours.size(), 256)))
        for (uint8_t v : {c.r, c.g, c.b}) bytes.push_back(to_6bit(v));
    // Two colours give 6 bytes, and 762 zeros follow.
    bytes.resize(RAW_PALETTE_BYTES, 0);
    return bytes;
}

}  // namespace pictures
