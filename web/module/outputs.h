// The module's results, kept until the next call that makes them; the worker
// copies them out through studio_output and studio_output_size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/palette.h"

// Numbered as the worker's OUTPUT table.
enum output_kind : int { MASTER, PALETTE, COLOURS, VIEW_FILE, VIEW, BAND, OUTPUT_KINDS };

std::vector<uint8_t>& output(output_kind kind);

// The colours the page paints with, 256 x (red, green, blue) of 8 bits.
void keep_colours(const pictures::palette& colours);

// Keeps a fault sentence (the part after the file's name) for the worker:
// null when text is empty.
const char* fault_text(std::string text);
