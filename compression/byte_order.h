// Multi-byte loads of the input and the stream, always little-endian: the
// match finder's hash keys and equal-byte counts, and the decoder's bit
// buffer, must see the same values on every host so that the streams are
// the same everywhere. The decoder also builds the words of short repeats
// in registers, first byte lowest, and stores them the same way.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace packed_internal::detail {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian hosts are not supported");

// Reverses the bytes of v (std::byteswap is C++23).
constexpr uint64_t byte_swap64(uint64_t v) {
    v = (v & 0x00FF00FF00FF00FFull) << 8 | (v >> 8 & 0x00FF00FF00FF00FFull);
    v = (v & 0x0000FFFF0000FFFFull) << 16 | (v >> 16 & 0x0000FFFF0000FFFFull);
    return v << 32 | v >> 32;
}

constexpr uint32_t byte_swap32(uint32_t v) {
    v = (v & 0x00FF00FFu) << 8 | (v >> 8 & 0x00FF00FFu);
    return v << 16 | v >> 16;
}

inline uint64_t load_le64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = byte_swap64(v);
    return v;
}

inline void store_le64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = byte_swap64(v);
    std::memcpy(p, &v, sizeof v);
}

inline uint32_t load_le32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = byte_swap32(v);
    return v;
}

// Of two words loaded little-endian and known to differ: how many of their
// first bytes in memory are equal.
inline unsigned equal_leading_bytes(uint64_t x, uint64_t y) {
    return static_cast<unsigned>(std::countr_zero(x ^ y)) >> 3;
}

// The same from the other end: how many of their last bytes are equal.
inline unsigned equal_trailing_bytes(uint64_t x, uint64_t y) {
    return static_cast<unsigned>(std::countl_zero(x ^ y)) >> 3;
}

}  // namespace packed_internal::detail
