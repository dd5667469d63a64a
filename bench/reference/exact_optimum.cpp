/*
 * Makes one pass from front to back, keeping in `cost` the fewest bits that reach each position
 * and lowering the costs of the positions a literal or copy leads to. Two-byte copies come from a
 * direct backward scan, longer ones from chains of positions sharing three bytes, linked through
 * `head` and `previous`. The last cost plus the end marker, rounded up to bytes and added to the
 * header, is the result.
 */
#include "bench/reference/exact_optimum.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "compression/format.h"

namespace bench {
namespace {

namespace fmt = packed_internal::format;

unsigned length_bits(unsigned length) {
    for (const auto& e : fmt::LENGTH_TABLE)
        if (length >= e.base && length < e.base + (1u << e.extra_bits))
            return 1 + e.code_length + e.extra_bits;
    return 0;
}

// The low k bits of distance - 1 are priced as plain bits and the rest picks the code: with k = 4,
// distance 35 gives 34 >> 4 = 2, so entry 2 is priced plus 4 bits.
unsigned copy_bits(unsigned length, unsigned distance, unsigned dictionary_code) {
    unsigned k = fmt::distance_low_bits(length, dictionary_code);
    return length_bits(length) + fmt::DISTANCE_CODE_LENGTH[(distance - 1) >> k] + k;
}

}  // namespace

uint64_t exact_optimum_bytes(std::span<const uint8_t> input, bool coded_literals, unsigned dictionary_code) {
    const std::size_t n = input.size();
    const std::size_t window = fmt::dictionary_bytes(dictionary_code);
    const std::size_t short_window = fmt::max_distance(2, dictionary_code);
    constexpr uint64_t UNREACHED = std::numeric_limits<uint64_t>::max();

    // Every earlier position with the same first three bytes, nearest first.
    std::vector<int32_t> head(1u << 24, -1);
    std::vector<int32_t> previous(n, -1);
    auto key = [&](std::size_t p) { return input[p] | input[p + 1] << 8 | input[p + 2] << 16; };

    unsigned long_bits[fmt::MAX_COPY_LENGTH + 1] = {};
    std::vector<uint64_t> cost(n + 1, UNREACHED);
    cost[0] = 0;
    for (std::size_t p = 0; p < n; ++p) {
        // Final by now, since edges only lead forward, and never UNREACHED, since literals link
        // each position to the next.
        const uint64_t here = cost[p];
        unsigned literal = 1 + (coded_literals ? fmt::LITERAL_CODE_LENGTH[input[p]] : fmt::LITERAL_BITS);
        cost[p + 1] = std::min(cost[p + 1], here + literal);
        const unsigned max_length = static_cast<unsigned>(std::min<std::size_t>(fmt::MAX_COPY_LENGTH, n - p));

        if (max_length >= 2)
            for (std::size_t d = 1; d <= std::min(p, short_window); ++d)
                if (input[p - d] == input[p] && input[p - d + 1] == input[p + 1]) {
                    cost[p + 2] =
                        std::min(cost[p + 2], here + copy_bits(2, static_cast<unsigned>(d), dictionary_code));
                    break;
                }

        if (max_length >= 3) {
            unsigned best = 2;
            for (int32_t c = head[key(p)]; c >= 0 && p - c <= window && best < max_length; c = previous[c]) {
                const std::size_t d = p - c;
                // A match longer than `best` must agree at this offset, so one comparison can
                // reject the candidate.
                if (input[c + best] != input[p + best]) continue;
                unsigned length = 0;
                while (length < max_length && input[c + length] == input[p + length]) ++length;
                // Lengths from 3 to `best` already have a nearer distance: after a match of 5, one
                // of 8 prices only 6 to 8.
                for (unsigned l = best + 1; l <= length; ++l) {
                    if (long_bits[l] == 0) long_bits[l] = length_bits(l);
                    unsigned k = dictionary_code;
                    uint64_t total = here + long_bits[l] + fmt::DISTANCE_CODE_LENGTH[(d - 1) >> k] + k;
                    cost[p + l] = std::min(cost[p + l], total);
                }
                best = std::max(best, length);
            }
        }
        // Entered after the search, so that a position cannot find itself at distance 0.
        if (p + 2 < n) {
            previous[p] = head[key(p)];
            head[key(p)] = static_cast<int32_t>(p);
        }
    }
    const uint64_t bits = cost[n] + length_bits(fmt::END_MARKER_LENGTH);
    return fmt::HEADER_BYTES + (bits + 7) / 8;
}

}  // namespace bench
