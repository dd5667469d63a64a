// The shortest stream the format allows for an input, by brute force: a
// shortest path over every byte position, where a literal and a copy of
// every possible length are edges priced at their exact bits, each copy
// taking the nearest distance that reaches its length (the cheapest, since
// distance codes never shrink with distance). Slow on purpose: it searches
// every earlier position in the dictionary and lives outside the library.
#pragma once

#include <cstdint>
#include <span>

namespace bench {

// Bytes of the optimal stream, header and end marker included.
uint64_t exact_optimum_bytes(std::span<const uint8_t> input, bool coded_literals, unsigned dictionary_code);

}  // namespace bench
