// Where the seven views sit in the panorama: the band the views are cut
// from, in its colours, with each view's rectangle drawn and labelled.
#pragma once

#include <span>

#include "kit/contact_sheet.h"
#include "pictures/palette.h"

namespace kit {

inline constexpr const char* PANORAMA_MAP_FILE_NAME = "panorama.png";

// band: BAND_BYTES of indices. The picture is PANORAMA_WIDTH x BAND_ROWS.
rgb_picture draw_panorama_map(std::span<const uint8_t> band, const pictures::palette& colours);

}  // namespace kit
