// Counts as messages show them.
#pragma once

#include <cstdint>
#include <string>

namespace pictures {

// A count with thousands separators: 65,535.
std::string with_commas(uint64_t n);

}  // namespace pictures
