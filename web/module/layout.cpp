// The game's facts as the page needs them.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "outputs.h"
#include "pictures/palette.h"
#include "pictures/picture_limits.h"
#include "stadium_files/file_names.h"
#include "stadium_files/geometry.h"
#include "stadium_files/view_file_layout.h"

namespace {

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

std::string field(const char* name, const std::string& value) {
    return quoted(name) + ":" + value;
}

std::string field(const char* name, uint32_t value) {
    return field(name, std::to_string(value));
}

// The views top to bottom: a view's row is the number of distinct top rows
// above its own, so the page can tell the rows apart without knowing them.
uint32_t row_of(uint32_t v) {
    uint32_t above = 0;
    for (uint32_t u = 0; u < VIEW_COUNT; ++u)
        if (view_top_row[u] < view_top_row[v] &&
            std::find(view_top_row, view_top_row + u, view_top_row[u]) == view_top_row + u)
            ++above;
    return above;
}

// ".cpd": a view file of another name is still taken by its extension.
std::string view_file_extension() {
    const std::string name = VIEW_FILE;
    return name.substr(name.rfind('.'));
}

std::string facts_json() {
    std::string views;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v)
        views += (v ? ",{" : "{") + field("top", view_top_row[v]) + "," + field("left", view_left_column[v]) +
                 "," + field("row", row_of(v)) + "}";
    std::string outputs;
    for (int kind = 0; kind < OUTPUT_KINDS; ++kind)
        outputs += (kind ? "," : "") + field(output_names[kind], kind);
    return "{" + field("panoramaWidth", PANORAMA_WIDTH) + "," + field("bandFirstRow", BAND_FIRST_ROW) + "," +
           field("bandEndRow", BAND_END_ROW) + "," + field("maxPictureRows", pictures::MAX_PICTURE_ROWS) +
           "," + field("viewWidth", VIEW_WIDTH) + "," + field("viewHeight", VIEW_HEIGHT) + "," +
           field("viewCount", VIEW_COUNT) + "," + field("packedSizeLimit", MAX_PACKED_VIEW_BYTES) + "," +
           field("trailerBytes", TRAILER_BYTES) + "," + field("views", "[" + views + "]") + "," +
           field("outputs", "{" + outputs + "}") + "," +
           field("extensions", "{" + field("master", quoted(MASTER_EXTENSION)) + "," +
                                   field("palette", quoted(pictures::PALETTE_EXTENSION)) + "," +
                                   field("viewFile", quoted(view_file_extension().c_str())) + "}") +
           "," + field("viewFileName", quoted(VIEW_FILE)) + "," +
           field("gameFiles", "{" + field("stadiums", quoted(STADIUMS_DIRECTORY)) + "," +
                                  field("gameState", quoted(GAME_STATE_FILE)) + "," +
                                  field("control", quoted(CONTROL_FILE)) + "}") +
           "}";
}

}  // namespace

extern "C" {

// The facts above as one JSON object, named as the page uses them.
EMSCRIPTEN_KEEPALIVE const char* studio_facts() {
    static const std::string text = facts_json();
    return text.c_str();
}

}  // extern "C"
