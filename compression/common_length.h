// Counting equal bytes, a word at a time, for the match finders.
#pragma once

#include <cstdint>

#include "compression/byte_order.h"

namespace packed_internal::encoder {

// Number of equal bytes at a and b, up to limit. Reads whole words, up to 6
// bytes past a + limit and b + limit: the input buffer is padded for that,
// and bytes past the limit never count.
inline unsigned common_length(const uint8_t* a, const uint8_t* b, unsigned limit) {
    unsigned n = 0;
    while (n < limit) {
        const uint64_t x = detail::load_le64(a + n);
        const uint64_t y = detail::load_le64(b + n);
        if (x != y) {
            n += detail::equal_leading_bytes(x, y);
            return n < limit ? n : limit;
        }
        n += 8;
    }
    return limit;
}

}  // namespace packed_internal::encoder
