// Plainer stadium-like panoramas: sky, stands with a crowd, advertising
// boards and a striped pitch, once drawn flat and once with dithering and
// noise. With the demo stadium they are pictures the project makes itself,
// for the bench and the tests, that need no picture folder.
#pragma once

#include <cstdint>
#include <vector>

namespace demo_art {

enum class plain_style { drawn, dithered };

inline constexpr uint32_t PLAIN_STADIUM_HEIGHT = 480;

// PANORAMA_WIDTH x PLAIN_STADIUM_HEIGHT palette indices, row after row; the
// same bytes for the same style and seed on every machine.
std::vector<uint8_t> draw_plain_stadium(plain_style style, uint32_t seed);

}  // namespace demo_art
