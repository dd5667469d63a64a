// The demo stadium, drawn by the project itself: a panorama of a stadium (sky,
// roof, two tiers of stands with a dithered crowd, advertising boards and a
// striped pitch with its lines in perspective) and the palette it uses.
// Both are fixed: the same bytes on every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace demo_art {

inline constexpr uint32_t DEMO_HEIGHT = 480;

// 768 bytes: 256 x (red, green, blue), 6-bit VGA values.
std::vector<uint8_t> demo_palette_vga();

// PANORAMA_WIDTH x DEMO_HEIGHT palette indices, row after row.
std::vector<uint8_t> draw_demo_panorama();

}  // namespace demo_art
