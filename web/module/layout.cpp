// The game's facts as the page needs them, and the checks made against them.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "outputs.h"
#include "pictures/picture_limits.h"
#include "stadium_files/geometry.h"
#include "stadium_files/panorama_size.h"
#include "stadium_files/view_file_layout.h"
#include "stadium_files/view_packer.h"

namespace {

constexpr uint32_t FACTS = 8;
constexpr uint32_t LAYOUT_WORDS = FACTS + 2 * VIEW_COUNT;

}  // namespace

extern "C" {

// As 32-bit words: panorama width, band first and end rows, view width, height
// and count, the largest packed view the size trailer records, the trailer's
// length; then the views' top rows, then their left columns.
EMSCRIPTEN_KEEPALIVE const uint32_t* studio_layout() {
    static uint32_t words[LAYOUT_WORDS];
    const uint32_t facts[FACTS] = {PANORAMA_WIDTH, BAND_FIRST_ROW, BAND_END_ROW,          VIEW_WIDTH,
                                   VIEW_HEIGHT,    VIEW_COUNT,     MAX_PACKED_VIEW_BYTES, TRAILER_BYTES};
    std::copy(std::begin(facts), std::end(facts), words);
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        words[FACTS + v] = view_top_row[v];
        words[FACTS + VIEW_COUNT + v] = view_left_column[v];
    }
    return words;
}

EMSCRIPTEN_KEEPALIVE uint32_t studio_layout_words() {
    return LAYOUT_WORDS;
}

// Null when a picture of this size can be a panorama, else what is wrong;
// no taller than the kit takes, which bounds the memory a picture can ask for.
EMSCRIPTEN_KEEPALIVE const char* studio_check_picture(uint32_t width, uint32_t height) {
    std::string problem = panorama_size_problem(width, height);
    if (problem.empty() && height > pictures::MAX_PICTURE_ROWS)
        problem = std::to_string(height) + " rows high; at most " +
                  std::to_string(pictures::MAX_PICTURE_ROWS) + " rows are supported";
    return fault_text(problem.empty() ? "" : "is " + problem + ".");
}

}  // extern "C"
