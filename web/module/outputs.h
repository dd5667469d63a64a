// The module's results, kept until the next call that makes them; the worker
// copies them out through studio_output and studio_output_size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/palette.h"

// Scoped: the game's file names use the plain words.
enum class output_kind : int { master, palette, colours, view_file, view, band, notes };
inline constexpr int OUTPUT_KINDS = 7;

// The names the page asks for each kind by, in the enum's order (the
// module's facts give them to the page).
inline constexpr const char* output_names[OUTPUT_KINDS] = {"master", "palette", "colours", "viewFile",
                                                           "view",   "band",    "notes"};
static_assert(static_cast<int>(output_kind::notes) == OUTPUT_KINDS - 1);

std::vector<uint8_t>& output(output_kind kind);

// The colours the page paints with, 256 x (red, green, blue) of 8 bits.
void keep_colours(const pictures::palette& colours);

// Keeps a fault sentence (the part after the file's name) for the worker:
// null when text is empty.
const char* fault_text(std::string text);
