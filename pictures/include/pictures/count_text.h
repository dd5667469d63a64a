// Counts as messages show them.
#pragma once

#include <cstdint>
#include <string>

namespace pictures {

// A count with thousands separators: 65,535.
std::string with_commas(uint64_t n);

// "1 pixel", "2,345 pixels".
std::string count_of(uint64_t n, const char* one, const char* many);

}  // namespace pictures
