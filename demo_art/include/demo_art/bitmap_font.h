// A tiny 5x7 bitmap font: digits and capital letters, for the contact
// sheet's labels and the demo's advertising boards.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace demo_art {

inline constexpr unsigned GLYPH_WIDTH = 5;
inline constexpr unsigned GLYPH_HEIGHT = 7;
inline constexpr unsigned GLYPH_ADVANCE = GLYPH_WIDTH + 1;

// Rows of the glyph, bit 4 = leftmost column; all zero for characters the
// font does not have (they print as a space).
const uint8_t* glyph_rows(char c);

// Calls plot(x, y) for every set pixel of text drawn at (x, y), each font
// pixel a scale x scale square.
void draw_text(std::string_view text, int x, int y, int scale, const std::function<void(int, int)>& plot);

// Width in pixels of text drawn at the given scale.
int text_width(std::string_view text, int scale);

}  // namespace demo_art
