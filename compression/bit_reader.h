// LSB-first bit reader with a 64-bit buffer, for the decoder.
//
// The stream is read from the least significant bit of each byte on, so the
// next unread bit is always bit 0 of `bits`. Bits above `count` are either
// zero or the true next bits of the stream (a wide refill loads a few bits it
// does not count yet); OR-ing the same bytes in again later is therefore
// harmless.
#pragma once

#include <cstdint>

#include "compression/byte_order.h"

namespace packed_internal::detail {

// Bits a wide refill leaves counted at least: seven whole bytes. OR-ing it
// into a count below 64 gives 56 to 63, which is the count after the refill.
inline constexpr unsigned WIDE_REFILL_BITS = 56;
static_assert(WIDE_REFILL_BITS == 7 * 8 && (WIDE_REFILL_BITS | 63) == 63);

struct bit_reader {
    uint64_t bits = 0;
    unsigned count = 0;  // valid bits in `bits`, at most 64
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;

    std::size_t bytes_left() const { return static_cast<std::size_t>(end - next); }

    // Needs 8 readable bytes at `next` and count < 64. Leaves 56 to 63 bits
    // counted without a branch: whole bytes are counted, the rest of the
    // word stays in the buffer as uncounted look-ahead.
    void refill_wide() {
        bits |= load_le64(next) << count;
        next += 7 - (count >> 3);
        count |= WIDE_REFILL_BITS;
    }

    // Byte by byte and never past `end`: for the last bytes of the input.
    // Clears the uncounted look-ahead first, so that bits past the end of
    // the input read as zero.
    void refill_bytes() {
        bits &= count == 0 ? 0 : ~uint64_t{0} >> (64 - count);
        while (count <= 56 && next != end) {
            bits |= uint64_t{*next++} << count;
            count += 8;
        }
    }

    // The next n plain bits after the first `skip` (n < 32), bit 0 first.
    uint32_t peek(unsigned skip, unsigned n) const {
        return static_cast<uint32_t>(bits >> skip) & ((uint32_t{1} << n) - 1);
    }

    void drop(unsigned n) {
        bits >>= n;
        count -= n;
    }
};

}  // namespace packed_internal::detail
