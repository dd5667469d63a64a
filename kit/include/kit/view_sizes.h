// The seven views of a panorama as stadium-prep cuts and packs them, and
// how their packed sizes stand against what the stadium view file can hold.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/view_pictures.h"
#include "stadium_files/geometry.h"

namespace kit {

struct packed_views {
    std::vector<uint8_t> band;  // BAND_BYTES: rows the views are cut from
    view_pixels views;          // VIEW_BYTES each
    std::array<uint32_t, VIEW_COUNT> packed_sizes{};
};

// panorama: rows of PANORAMA_WIDTH bytes; rows it lacks count as 0, as in
// the tool.
packed_views pack_views(std::span<const uint8_t> panorama);

// The views whose packed size is over MAX_PACKED_VIEW_BYTES.
std::vector<unsigned> views_over_limit(const packed_views& packed);

// "view 3 packs to 72,011 bytes, over the 65,535 a stadium view file can
// hold for a view"
std::string over_limit_text(const packed_views& packed, unsigned v);

// The table preview prints: one row per view and its share of the limit.
std::string packed_size_table(const packed_views& packed);

// A view's packed size as preview and check show it: its share of the
// MAX_PACKED_VIEW_BYTES a view may take, " 47.5%", and how far over it is.
std::string share_of_view_limit(uint32_t packed_size);
// The column's heading: "of 65,535".
std::string view_limit_heading();

}  // namespace kit
