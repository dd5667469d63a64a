// Writes a whole buffer to a file that appears only when complete.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kit {

// Returns an error text ("" on success).
std::string write_whole_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace kit
