// The worst-case size of a stream.
//
// Every input byte is either a literal or part of a copy. A literal costs
// 1 + 8 = 9 bits in binary mode and at most 1 + 13 = 14 bits in coded mode.
// A copy of length L costs at most 1 + 7 (length code) + 8 (extra bits)
// + 8 (distance code) + 6 (low bits) bits and never more than 7 bits per
// byte: the dearest per byte is a length-2 copy, 1 + 3 + 8 + 2 = 14 bits for
// 2 bytes (see copy_bits_per_byte_bound below). So n bytes take at most
// W * n bits, W = 9 (binary) or 14 (coded), whatever the parse; add the
// 16-bit end marker (1 + 7 + 8), padding to a whole byte and the 2-byte
// header: 2 + ceil((W * n + 16) / 8) = 4 + ceil(W * n / 8) bytes. The bound
// is reached by an input in which no two-byte string occurs twice (so no
// copy is possible), in coded mode made of bytes with 13-bit literal codes.
#include <cstdint>
#include <initializer_list>

#include "compression/format.h"
#include "packed_stream.h"

namespace {

namespace format = packed_internal::format;

constexpr unsigned copy_bits_per_byte_bound() {
    // The dearest copy per byte so far, as the exact fraction worst_bits / worst_length.
    unsigned worst_bits = 0;
    unsigned worst_length = 1;
    for (const auto& s : format::LENGTH_TABLE) {
        const unsigned low_bits = format::distance_low_bits(s.base, format::MAX_DICTIONARY_CODE);
        const unsigned bits = 1u + s.code_length + s.extra_bits + format::MAX_DISTANCE_CODE_BITS + low_bits;
        // A symbol's copies all cost the same bits, so its shortest is its dearest per byte.
        if (bits * worst_length > worst_bits * s.base) {
            worst_bits = bits;
            worst_length = s.base;
        }
    }
    return (worst_bits + worst_length - 1) / worst_length;
}

constexpr unsigned BINARY_LITERAL_BITS = 1 + format::LITERAL_BITS;
constexpr unsigned CODED_LITERAL_BITS = 1 + format::MAX_LITERAL_CODE_BITS;
// A copy never costs more per byte than a literal of either mode, so the
// literal prices alone set the bound.
static_assert(copy_bits_per_byte_bound() == 7);
static_assert(copy_bits_per_byte_bound() <= BINARY_LITERAL_BITS);

constexpr unsigned END_MARKER_BITS =
    1 + format::LENGTH_TABLE[15].code_length + format::LENGTH_TABLE[15].extra_bits;
static_assert(END_MARKER_BITS == 16 && END_MARKER_BITS % 8 == 0);

}  // namespace

extern "C" size_t packed_compress_bound(size_t input_bytes, int literal_mode) {
    unsigned bits_per_byte;
    if (literal_mode == PACKED_LITERALS_BINARY)
        bits_per_byte = BINARY_LITERAL_BITS;
    else if (literal_mode == PACKED_LITERALS_CODED)
        bits_per_byte = CODED_LITERAL_BITS;
    else
        return 0;
    // ceil(W * n / 8) = n + ceil((W - 8) * n / 8), split so that nothing
    // overflows before the final check.
    const size_t extra_bits = bits_per_byte - 8;
    const size_t whole = input_bytes / 8 * extra_bits;
    const size_t rest = (input_bytes % 8 * extra_bits + 7) / 8;
    const size_t fixed = format::HEADER_BYTES + END_MARKER_BITS / 8;
    size_t bound = input_bytes;
    for (const size_t part : {whole, rest, fixed}) {
        if (bound > SIZE_MAX - part) return SIZE_MAX;
        bound += part;
    }
    return bound;
}
