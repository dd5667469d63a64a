// One picture showing all seven views, each labelled with its number:
// views 0-3 (the upper row of the panorama) above views 4-6.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pictures/palette.h"
#include "stadium_files/geometry.h"

namespace kit {

struct rgb_picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // 3 bytes per pixel

    // A picture of one colour.
    rgb_picture(uint32_t w, uint32_t h, pictures::rgb fill = {});
    // Sets one pixel; pixels outside the picture are ignored, so that frames
    // and labels may be drawn across the edges.
    void put(int x, int y, pictures::rgb c);
};

// views: VIEW_BYTES of indices each.
rgb_picture make_contact_sheet(const std::array<std::vector<uint8_t>, VIEW_COUNT>& views,
                               const pictures::palette& colours);

}  // namespace kit
