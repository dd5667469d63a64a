// Token decoding shared by the callback decoder (output in a window of the
// work area) and the buffer decoder (output straight into the caller's
// buffer). Both write into a flat array at `pos`; what differs is only how
// much room follows.
//
// A token is written only once every one of its bits has been read and
// checked, so the output always holds whole tokens.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compression/bit_reader.h"
#include "compression/decode_tables.h"
#include "compression/format.h"

namespace packed::detail {

// The fast loop's budget. It refills the bit buffer once per round and then
// decodes one token and the literals whose bits are already in, with no
// check of the bits or of the room left; these constants say why that is
// safe, and the static_asserts below tie them to the code and the format.

// A wide refill leaves REFILL_BITS to MAX_BUFFERED_BITS bits counted
// (bit_reader::refill_wide).
inline constexpr unsigned REFILL_BITS = WIDE_REFILL_BITS;
inline constexpr unsigned MAX_BUFFERED_BITS = 63;
// The longest copy token: flag, length code, the most extra bits, distance
// code and D low bits with the largest D.
inline constexpr unsigned LONGEST_COPY_TOKEN_BITS =
    1 + format::MAX_LENGTH_CODE_BITS + 8 + format::MAX_DISTANCE_CODE_BITS + format::MAX_DICTIONARY_CODE;
// The longest literal token: the flag and the longest literal code.
inline constexpr unsigned LONGEST_LITERAL_TOKEN_BITS = 1 + format::MAX_LITERAL_CODE_BITS;
// The shortest literal tokens: the flag and 8 plain bits, or the flag and the
// shortest literal code.
inline constexpr unsigned SHORTEST_BINARY_LITERAL_BITS = 1 + format::LITERAL_BITS;
inline constexpr unsigned SHORTEST_CODED_LITERAL_BITS = 1 + [] {
    unsigned shortest = format::MAX_LITERAL_CODE_BITS;
    for (uint8_t length : format::LITERAL_CODE_LENGTH) shortest = std::min<unsigned>(shortest, length);
    return shortest;
}();

// A copy writes in 8-byte words: at least two, so a copy of the shortest
// length runs up to 14 bytes past its end (see copy_match).
inline constexpr std::size_t COPY_OVERRUN = 2 * 8 - format::MIN_COPY_LENGTH;
// The literals of one round: the first token, then those taken while the
// buffer still counts the longest literal token (the threshold of the run),
// each taking at least the shortest one.
constexpr std::size_t literal_run_bytes(unsigned shortest_bits, unsigned threshold_bits) {
    return 1 + (MAX_BUFFERED_BITS - shortest_bits - threshold_bits) / shortest_bits + 1;
}
inline constexpr std::size_t LITERAL_RUN_BYTES = 10;
// Room the fast loop needs from a token's start: the longest copy with its
// overrun, or with a run of literals.
inline constexpr std::size_t FAST_TOKEN_ROOM =
    format::MAX_COPY_LENGTH + std::max(COPY_OVERRUN, LITERAL_RUN_BYTES);

static_assert(LONGEST_COPY_TOKEN_BITS == 30 && LONGEST_LITERAL_TOKEN_BITS == 14);
static_assert(REFILL_BITS >= LONGEST_COPY_TOKEN_BITS && REFILL_BITS >= LONGEST_LITERAL_TOKEN_BITS,
              "one refill holds any one token");
static_assert(LITERAL_RUN_BYTES >=
                      literal_run_bytes(SHORTEST_CODED_LITERAL_BITS, LONGEST_LITERAL_TOKEN_BITS) &&
                  LITERAL_RUN_BYTES >=
                      literal_run_bytes(SHORTEST_BINARY_LITERAL_BITS, SHORTEST_BINARY_LITERAL_BITS),
              "a round's literals fit in the room kept for them");
// A round that starts with a copy writes the copy (its length is in the
// room) and then no more literals than a round that starts with a literal
// writes in all: no copy token is shorter than a literal token (a lower
// bound: the shortest length and distance codes, the fewest low bits).
inline constexpr unsigned SHORTEST_COPY_TOKEN_BITS = 1 + 2 + 2 + format::SHORT_COPY_LOW_BITS;
static_assert(SHORTEST_COPY_TOKEN_BITS >= SHORTEST_CODED_LITERAL_BITS);
static_assert(format::LENGTH_TABLE[0].code_length == 2 && format::DISTANCE_CODE_LENGTH[0] == 2);

// How a run of tokens ended (or that one token was decoded).
enum class token_result { decoded, end_marker, input_ended, too_far, output_full, output_refused };

// Appends `length` bytes taken `distance` back. Source and destination may
// overlap: a distance shorter than the length repeats the last bytes.
// Writes whole 8-byte words, up to COPY_OVERRUN bytes past the copy; the
// caller has room for that, and the bytes are overwritten or never delivered.
inline void copy_match(uint8_t* dst, std::size_t distance, std::size_t length) {
    const uint8_t* src = dst - distance;
    uint8_t* const stop = dst + length;
    if (distance >= 8) {
        // Each word reads only bytes written before it. Most copies are short:
        // two words without a loop branch cover them.
        std::memcpy(dst, src, 8);
        std::memcpy(dst + 8, src + 8, 8);
        if (length <= 16) return;
        dst += 16;
        src += 16;
        do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
        } while (dst < stop);
    } else if (distance == 1) {
        uint64_t word = 0x0101010101010101u * *src;
        do {
            std::memcpy(dst, &word, 8);
            dst += 8;
        } while (dst < stop);
    } else {
        // The first 8 bytes one by one; after that the pattern repeats at a
        // multiple of the distance that is at least 8, so words can follow.
        for (unsigned i = 0; i < 8; ++i) dst[i] = src[i];
        const std::size_t period = distance * ((8 + distance - 1) / distance);
        for (dst += 8; dst < stop; dst += 8) std::memcpy(dst, dst - period, 8);
    }
}

// Byte by byte, nothing past the copy: for the last bytes of a buffer.
inline void copy_match_exact(uint8_t* dst, std::size_t distance, std::size_t length) {
    const uint8_t* src = dst - distance;
    for (std::size_t i = 0; i < length; ++i) dst[i] = src[i];
}

// The longest literal token: the flag and 8 plain bits, or the flag and the
// longest literal code.
template <bool CODED>
inline constexpr unsigned LITERAL_TOKEN_BITS = 1 +
                                               (CODED ? format::MAX_LITERAL_CODE_BITS : format::LITERAL_BITS);
// The run of literals goes on while the buffer counts this many bits, the
// threshold the budget above assumes.
static_assert(LITERAL_TOKEN_BITS<true> == LONGEST_LITERAL_TOKEN_BITS &&
              LITERAL_TOKEN_BITS<false> == SHORTEST_BINARY_LITERAL_BITS);

// In CAREFUL mode every field is checked against the bits left and every
// token against the room left (`capacity` is the end of the output array);
// otherwise the caller has made sure that enough bits and room are there.
template <bool CAREFUL>
inline bool missing(const bit_reader& in, unsigned n) {
    return CAREFUL && n > in.count;
}

// A literal, the flag bit (0) still unread: 8 plain bits or a literal code.
template <bool CAREFUL, bool CODED>
inline token_result decode_literal(bit_reader& in, uint8_t* out, std::size_t& pos, std::size_t capacity) {
    unsigned token_bits = 1 + format::LITERAL_BITS;
    unsigned byte = static_cast<uint8_t>(in.bits >> 1);
    if constexpr (CODED) {
        unsigned e = LITERAL_TABLES.first[in.peek(1, LITERAL_FIRST_BITS)];
        if ((e & LITERAL_LINK) != 0) [[unlikely]]
            e = LITERAL_TABLES
                    .second[(e & ~LITERAL_LINK) + in.peek(1 + LITERAL_FIRST_BITS, LITERAL_SECOND_BITS)];
        token_bits = 1 + (e >> 8);
        byte = static_cast<uint8_t>(e);
    }
    if (missing<CAREFUL>(in, token_bits)) return token_result::input_ended;
    if (CAREFUL && pos == capacity) return token_result::output_full;
    out[pos++] = static_cast<uint8_t>(byte);
    in.drop(token_bits);
    return token_result::decoded;
}

// A copy or the end marker, the flag bit (1) still unread: a length code
// and its extra bits, then a distance code and its low bits (2 for a
// length-2 copy, D otherwise). At most LONGEST_COPY_TOKEN_BITS.
//
// The fields, as bit offsets in `in.bits` (bit 0 is the flag):
//   1                          the length code, found by peeking 7 bits
//   len.extra_shift            its extra bits (= 1 + the length code's length)
//   len.length_bits            the distance code, found by peeking 8 bits
//                              (= extra_shift + the number of extra bits)
//   length_bits + dist.bits    the low bits of the distance
//   token_bits                 the next token
template <bool CAREFUL>
inline token_result decode_copy(bit_reader& in, uint8_t* out, std::size_t& pos, std::size_t capacity,
                                unsigned dictionary_code) {
    const length_entry len = LENGTH_TABLE[in.peek(1, format::MAX_LENGTH_CODE_BITS)];
    const unsigned length_bits = len.length_bits;
    if (missing<CAREFUL>(in, length_bits)) return token_result::input_ended;
    const unsigned length = len.base + (static_cast<uint32_t>(in.bits >> len.extra_shift) & len.extra_mask);
    if (length == format::END_MARKER_LENGTH) {
        in.drop(length_bits);
        return token_result::end_marker;
    }

    const code_entry dist = DISTANCE_TABLE[in.peek(length_bits, format::MAX_DISTANCE_CODE_BITS)];
    const unsigned low_bits = len.short_copy ? format::SHORT_COPY_LOW_BITS : dictionary_code;
    const unsigned token_bits = length_bits + dist.bits + low_bits;
    if (missing<CAREFUL>(in, token_bits)) return token_result::input_ended;
    const std::size_t distance =
        (std::size_t{dist.symbol} << low_bits) + in.peek(length_bits + dist.bits, low_bits) + 1;
    // The first bytes of the output have no history: reaching before them is damage.
    if (distance > pos) return token_result::too_far;
    if (CAREFUL && length > capacity - pos) return token_result::output_full;
    in.drop(token_bits);
    if constexpr (CAREFUL)
        copy_match_exact(out + pos, distance, length);
    else
        copy_match(out + pos, distance, length);
    pos += length;
    return token_result::decoded;
}

// One token with every field and the room checked, for the last bytes of
// the input or of the output. Reads no byte at or past in.end.
template <bool CODED>
token_result decode_checked_token(bit_reader& in, uint8_t* out, std::size_t& pos, std::size_t capacity,
                                  unsigned dictionary_code) {
    in.refill_bytes();
    if (missing<true>(in, 1)) return token_result::input_ended;
    if ((in.bits & 1) == 0) return decode_literal<true, CODED>(in, out, pos, capacity);
    return decode_copy<true>(in, out, pos, capacity, dictionary_code);
}

// The hot loop: runs while at least 8 input bytes are buffered and a token
// starts at or below `start_limit`, which leaves FAST_TOKEN_ROOM bytes of
// room, so no token needs a check. The reader and position are copied into
// locals: the output stores would otherwise force the compiler to reload
// them after every byte.
template <bool CODED>
token_result decode_fast(bit_reader& reader, uint8_t* out, std::size_t& position, std::size_t start_limit,
                         unsigned dictionary_code) {
    bit_reader in = reader;
    std::size_t pos = position;
    token_result r = token_result::decoded;
    while (in.bytes_left() >= 8 && pos <= start_limit) {
        in.refill_wide();  // at least 56 bits: room for any one token
        if ((in.bits & 1) != 0) {
            r = decode_copy<false>(in, out, pos, 0, dictionary_code);
            if (r != token_result::decoded) break;
        } else {
            decode_literal<false, CODED>(in, out, pos, 0);
        }
        // Literals come in runs: take those whose bits are already in.
        while ((in.bits & 1) == 0 && in.count >= LITERAL_TOKEN_BITS<CODED>)
            decode_literal<false, CODED>(in, out, pos, 0);
    }
    reader = in;
    position = pos;
    return r;
}

}  // namespace packed::detail
