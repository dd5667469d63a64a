// In-memory convenience over the callback interface, for the kit and tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "packed_stream.h"

namespace packed {

struct result {
    status code = status::ok;
    std::vector<uint8_t> bytes;  // on failure: everything produced before it
};

// source_chunk bounds how many bytes the source hands over per call (tests
// use it to prove the result does not depend on chunking).
result compress_bytes(std::span<const uint8_t> input, uint16_t literal_mode = LITERALS_BINARY,
                      uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE, int level = DEFAULT_LEVEL,
                      uint16_t source_chunk = UINT16_MAX);
result decompress_bytes(std::span<const uint8_t> input, uint16_t source_chunk = UINT16_MAX);

}  // namespace packed
