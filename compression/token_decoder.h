// Token decoding shared by the callback decoder (output in a window of the
// work area) and the buffer decoder (output straight into the caller's
// buffer). Both write into a flat array at `pos`; what differs is only how
// much room follows.
//
// The output position moves past a token only once every one of its bits
// has been read and checked, so the output always holds whole tokens (bytes
// past the position may be written early, as scratch, and are overwritten
// or never delivered).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compression/bit_reader.h"
#include "compression/byte_order.h"
#include "compression/decode_tables.h"
#include "compression/format.h"

namespace packed_internal::detail {

// The fast loop's budget. A round of the loop takes the literals the bits
// in hand allow, then one copy; the bit buffer is refilled once per round,
// and neither the bits nor the room left are checked per token. These
// constants say why that is safe, and the static_asserts tie them to the
// code and the format.

// A wide refill leaves REFILL_BITS to 63 bits counted
// (bit_reader::refill_wide).
inline constexpr unsigned REFILL_BITS = WIDE_REFILL_BITS;
// The longest copy token: flag, length code, the most extra bits, distance
// code and D low bits with the largest D.
inline constexpr unsigned LONGEST_COPY_TOKEN_BITS =
    1 + format::MAX_LENGTH_CODE_BITS + 8 + format::MAX_DISTANCE_CODE_BITS + format::MAX_DICTIONARY_CODE;
// The longest literal token: the flag and 8 plain bits, or the flag and the
// longest literal code.
template <bool CODED>
inline constexpr unsigned LITERAL_TOKEN_BITS = 1 +
                                               (CODED ? format::MAX_LITERAL_CODE_BITS : format::LITERAL_BITS);
// A copy's fields are read after a refill, so a round starts with at least
// what the longest copy leaves of a refill.
inline constexpr unsigned ROUND_START_BITS = REFILL_BITS - LONGEST_COPY_TOKEN_BITS;
// The literals a round takes before its copy: binary literals two at once
// without a branch, coded ones one by one. Their bits, the flag after them
// and the length code (looked up before the refill, see decode_rounds)
// must be among the bits a round starts with.
template <bool CODED>
inline constexpr unsigned ROUND_LITERALS = CODED ? 1 : 2;
template <bool CODED>
constexpr unsigned round_lookahead_bits() {
    return ROUND_LITERALS<CODED> * LITERAL_TOKEN_BITS<CODED> + LENGTH_INDEX_BITS;
}

// LENGTH_INDEX_BITS: the copy's flag and the longest length code.
static_assert(LENGTH_INDEX_BITS == 1 + format::MAX_LENGTH_CODE_BITS);
static_assert(LONGEST_COPY_TOKEN_BITS == 30 && LITERAL_TOKEN_BITS<true> == 14 &&
              LITERAL_TOKEN_BITS<false> == 9);
static_assert(REFILL_BITS >= LONGEST_COPY_TOKEN_BITS, "one refill holds any copy token");
static_assert(round_lookahead_bits<false>() <= ROUND_START_BITS &&
                  round_lookahead_bits<true>() <= ROUND_START_BITS,
              "a round's literals and its length code are in hand when the round starts");

// A copy writes whole 8-byte words (see copy_match): two at least, and a
// longer one up to the first whole word at or past its end.
constexpr std::size_t copy_write_bytes(std::size_t length) {
    return length <= 16 ? 16 : 16 + (length - 16 + 7) / 8 * 8;
}
// Room the fast loop needs from a round's start: the literal bytes it
// always stores, then the longest copy's words. No more: a round of two
// literals and a copy of 513 to 518 bytes writes all of it.
inline constexpr std::size_t FAST_TOKEN_ROOM =
    std::max(ROUND_LITERALS<false>, ROUND_LITERALS<true>) + copy_write_bytes(format::MAX_COPY_LENGTH);
static_assert(FAST_TOKEN_ROOM == 522);

// How a run of tokens ended (or that one token was decoded).
enum class token_result { decoded, end_marker, input_ended, too_far, output_full, output_refused };

// A copy from fewer than 8 bytes back repeats the last `distance` bytes.
// One 8-byte word holds the start of the repeat: those bytes times a
// multiplier with a 1 every `distance` bytes. Each next word of the copy is
// the word before it moved on by 8 bytes of the pattern, that is by 8 mod
// distance bytes: the word moved down by that many bytes, with the bytes
// that fall off shifted up one period later to fill the top.
struct near_pattern {
    uint64_t repeat;  // 1 in every byte whose index is a multiple of the distance
    uint8_t down;     // bits: 8 * (8 mod distance)
    uint8_t up;       // bits: 8 * (distance - 8 mod distance)
};

inline constexpr auto NEAR_PATTERNS = [] {
    std::array<near_pattern, 8> t{};
    for (unsigned d = 1; d < 8; ++d) {
        for (unsigned i = 0; i < 8; i += d) t[d].repeat |= uint64_t{1} << (8 * i);
        t[d].down = static_cast<uint8_t>(8 * (8 % d));
        t[d].up = static_cast<uint8_t>(8 * (d - 8 % d));
    }
    return t;
}();

constexpr uint64_t near_first_word(uint64_t source_word, unsigned distance) {
    return (source_word & (~uint64_t{0} >> (64 - 8 * distance))) * NEAR_PATTERNS[distance].repeat;
}
constexpr uint64_t near_next_word(uint64_t word, unsigned distance) {
    return word >> NEAR_PATTERNS[distance].down | word << NEAR_PATTERNS[distance].up;
}
// Three words of every near distance against the bytes one by one.
static_assert([] {
    for (unsigned d = 1; d < 8; ++d) {
        uint64_t source = 0;
        for (unsigned i = 0; i < d; ++i) source |= uint64_t{0x11 * (i + 1)} << (8 * i);
        uint64_t word = near_first_word(source | 0xEE00000000000000u, d);
        for (unsigned w = 0; w < 3; ++w, word = near_next_word(word, d))
            for (unsigned b = 0; b < 8; ++b)
                if ((word >> (8 * b) & 0xFF) != 0x11 * ((8 * w + b) % d + 1)) return false;
    }
    return true;
}());

// Appends `length` bytes taken `distance` back. Source and destination may
// overlap: a distance shorter than the length repeats the last bytes.
// Writes whole 8-byte words, copy_write_bytes(length) in all at most; the
// caller has room for that, and the bytes past the copy are overwritten or
// never delivered.
inline void copy_match(uint8_t* dst, std::size_t distance, std::size_t length) {
    const uint8_t* src = dst - distance;
    uint8_t* const stop = dst + length;
    if (distance >= 8) [[likely]] {
        // Each word reads only bytes written before it. Most copies are short:
        // two words without a loop branch cover them.
        std::memcpy(dst, src, 8);
        std::memcpy(dst + 8, src + 8, 8);
        if (length <= 16) [[likely]]
            return;
        dst += 16;
        src += 16;
        do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
        } while (dst < stop);
        return;
    }
    // The pattern is built in a register: the word loaded holds the
    // distance bytes before dst (the rest, not yet written, is masked off),
    // and no word is read back from the bytes just stored.
    const auto d = static_cast<unsigned>(distance);
    uint64_t word = near_first_word(load_le64(src), d);
    for (;;) {
        store_le64(dst, word);
        dst += 8;
        if (dst >= stop) return;
        word = near_next_word(word, d);
    }
}

// Byte by byte, nothing past the copy: for the last bytes of a buffer.
inline void copy_match_exact(uint8_t* dst, std::size_t distance, std::size_t length) {
    const uint8_t* src = dst - distance;
    for (std::size_t i = 0; i < length; ++i) dst[i] = src[i];
}

// In CAREFUL mode every field is checked against the bits left and every
// token against the room left (`capacity` is the end of the output array);
// otherwise the caller has made sure that enough bits and room are there.
template <bool CAREFUL>
inline bool missing(const bit_reader& in, unsigned n) {
    return CAREFUL && n > in.count;
}

// A literal, the flag bit (0) still unread: 8 plain bits or a literal code.
// Without WRITE the token is only measured: `pos` moves, `out` is not used
// (a dry run that sizes the output).
template <bool CAREFUL, bool CODED, bool WRITE = true>
inline token_result decode_literal(bit_reader& in, uint8_t* out, std::size_t& pos, std::size_t capacity) {
    unsigned token_bits = 1 + format::LITERAL_BITS;
    unsigned byte = static_cast<uint8_t>(in.bits >> 1);
    if constexpr (CODED) {
        unsigned e = LITERAL_TABLES.first[in.peek(1, LITERAL_FIRST_BITS)];
        if ((e & LITERAL_LINK) != 0) [[unlikely]]
            e = LITERAL_TABLES.second[(e & ~unsigned{LITERAL_LINK}) +
                                      in.peek(1 + LITERAL_FIRST_BITS, LITERAL_SECOND_BITS)];
        token_bits = 1 + (e >> 8);
        byte = static_cast<uint8_t>(e);
    }
    if (missing<CAREFUL>(in, token_bits)) return token_result::input_ended;
    if (CAREFUL && pos == capacity) return token_result::output_full;
    if constexpr (WRITE) out[pos] = static_cast<uint8_t>(byte);
    ++pos;
    in.drop(token_bits);
    return token_result::decoded;
}

// The literals at the start of a fast round, ROUND_LITERALS<CODED> at most;
// the bits are in hand (ROUND_START_BITS). Binary literals: the bytes of
// the next two tokens are stored as if both were literals, and `pos` moves
// past those that are. Their flags sit at bits 0 and 9; the first flag of 1
// ends the run, and a 1 put at bit 18 ends it after two literals.
template <bool CODED>
inline void take_round_literals(bit_reader& in, uint8_t* out, std::size_t& pos) {
    if constexpr (CODED) {
        if ((in.bits & 1) == 0) decode_literal<false, true>(in, out, pos, 0);
    } else {
        constexpr unsigned bits = LITERAL_TOKEN_BITS<false>;
        static_assert(ROUND_LITERALS<false> == 2, "the flags below are those of two literals");
        constexpr uint64_t flags = 1 | uint64_t{1} << bits | uint64_t{1} << (2 * bits);
        const auto run_bits =
            static_cast<unsigned>(std::countr_zero((in.bits | uint64_t{1} << (2 * bits)) & flags));
        out[pos] = static_cast<uint8_t>(in.bits >> 1);
        out[pos + 1] = static_cast<uint8_t>(in.bits >> (1 + bits));
        pos += run_bits / bits;
        in.drop(run_bits);
    }
}

// A copy or the end marker, the flag bit (1) still unread, its length code
// already looked up in `len` (for this stream's D): the code's extra bits,
// then a distance code and its low bits (2 for a length-2 copy, D
// otherwise). At most LONGEST_COPY_TOKEN_BITS.
//
// The fields, as bit offsets in `in.bits` (bit 0 is the flag):
//   1                          the length code, found by peeking 8 bits
//                              (with the flag)
//   len.extra_shift            its extra bits (= 1 + the length code's length)
//   len.length_bits            the distance code, found by peeking 8 bits
//                              (= extra_shift + the number of extra bits)
//   length_bits + code_bits    the low bits of the distance
//   length_bits + token_bits   the next token
template <bool CAREFUL, bool WRITE = true>
inline token_result decode_copy(bit_reader& in, const length_entry len, uint8_t* out, std::size_t& pos,
                                std::size_t capacity) {
    const unsigned length_bits = len.length_bits;
    if (missing<CAREFUL>(in, length_bits)) return token_result::input_ended;
    const unsigned length = len.base + (static_cast<uint32_t>(in.bits >> len.extra_shift) & len.extra_mask);
    if (length == format::END_MARKER_LENGTH) [[unlikely]] {
        in.drop(length_bits);
        return token_result::end_marker;
    }

    const distance_entry dist =
        DISTANCE_TABLES[len.distance_row][in.peek(length_bits, format::MAX_DISTANCE_CODE_BITS)];
    const unsigned token_bits = length_bits + dist.token_bits;
    if (missing<CAREFUL>(in, token_bits)) return token_result::input_ended;
    const std::size_t distance =
        dist.base + (static_cast<uint32_t>(in.bits >> (length_bits + dist.code_bits)) & len.low_mask);
    // The first bytes of the output have no history: reaching before them is damage.
    if (distance > pos) [[unlikely]]
        return token_result::too_far;
    if (CAREFUL && length > capacity - pos) return token_result::output_full;
    in.drop(token_bits);
    if constexpr (!WRITE)
        ;
    else if constexpr (CAREFUL)
        copy_match_exact(out + pos, distance, length);
    else
        copy_match(out + pos, distance, length);
    pos += length;
    return token_result::decoded;
}

// The length code of the copy whose flag is bit 0.
inline length_entry next_length_entry(const bit_reader& in, const length_entry* lengths) {
    return lengths[in.peek(0, LENGTH_INDEX_BITS)];
}

// One token with every field and the room checked, for the last bytes of
// the input or of the output. Reads no byte at or past in.end. Without
// WRITE, measures the token only (see decode_literal).
template <bool CODED, bool WRITE = true>
token_result decode_checked_token(bit_reader& in, uint8_t* out, std::size_t& pos, std::size_t capacity,
                                  unsigned dictionary_code) {
    in.refill_bytes();
    if (missing<true>(in, 1)) return token_result::input_ended;
    if ((in.bits & 1) == 0) return decode_literal<true, CODED, WRITE>(in, out, pos, capacity);
    return decode_copy<true, WRITE>(in, next_length_entry(in, length_table(dictionary_code)), out, pos,
                                    capacity);
}

// The hot loop, for a caller that has at least 8 input bytes buffered. It
// runs while the input has 8 bytes left for the next refill and a round
// starts at or below `start_limit`, which leaves FAST_TOKEN_ROOM bytes of
// room, so no token needs a check. A round: the literals whose bits are in
// hand, and if the run of literals goes on, a refill and the next round;
// otherwise a copy. The copy's length code is looked up before the refill,
// so that the look-up does not wait for the load. The reader and position
// are copied into locals: the output stores would otherwise force the
// compiler to reload them after every byte. The dictionary size code D is
// a constant of each copy of the loop: its length table then has a fixed
// address, which spares the loop a register and a few instructions a copy
// (3 % faster).
template <bool CODED, unsigned D>
[[gnu::always_inline]] inline token_result decode_rounds(bit_reader& reader, uint8_t* out,
                                                         std::size_t& position, std::size_t start_limit) {
    bit_reader in = reader;
    std::size_t pos = position;
    const length_entry* const lengths = length_table(D);
    const uint8_t* const last_refill = in.end - 8;  // the caller has 8 bytes buffered
    token_result r = token_result::decoded;
    in.refill_wide();
    while (pos <= start_limit) {
        take_round_literals<CODED>(in, out, pos);
        if ((in.bits & 1) == 0) {  // more literals
            if (in.next > last_refill) break;
            in.refill_wide();
            continue;
        }
        const length_entry len = next_length_entry(in, lengths);
        if (in.next > last_refill) break;
        in.refill_wide();
        r = decode_copy<false>(in, len, out, pos, 0);
        if (r != token_result::decoded) break;
    }
    reader = in;
    position = pos;
    return r;
}

template <bool CODED>
[[gnu::always_inline]] inline token_result decode_rounds_of(bit_reader& reader, uint8_t* out,
                                                            std::size_t& position, std::size_t start_limit,
                                                            unsigned dictionary_code) {
    static_assert(format::MIN_DICTIONARY_CODE == 4 && format::MAX_DICTIONARY_CODE == 6);
    switch (dictionary_code) {
        case 4:
            return decode_rounds<CODED, 4>(reader, out, position, start_limit);
        case 5:
            return decode_rounds<CODED, 5>(reader, out, position, start_limit);
        default:
            return decode_rounds<CODED, 6>(reader, out, position, start_limit);
    }
}

// The loop is a chain of shifts by amounts read from the stream. On x86-64
// the baseline instruction set shifts only by the one count register, so
// that every shift costs a move or two; BMI2's shifts take any register.
// The loop is compiled a second time for BMI2, and taken where the
// processor has it.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
template <bool CODED>
[[gnu::target("bmi2")]] token_result decode_rounds_bmi2(bit_reader& reader, uint8_t* out,
                                                        std::size_t& position, std::size_t start_limit,
                                                        unsigned dictionary_code) {
    return decode_rounds_of<CODED>(reader, out, position, start_limit, dictionary_code);
}

// Asked on every call (a flag test once the processor is known): a
// function-local static would need the C++ runtime's guard functions, which
// a C program linking the static library does not have.
inline bool has_bmi2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("bmi2");
}
#endif

template <bool CODED>
token_result decode_fast(bit_reader& reader, uint8_t* out, std::size_t& position, std::size_t start_limit,
                         unsigned dictionary_code) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    if (has_bmi2()) return decode_rounds_bmi2<CODED>(reader, out, position, start_limit, dictionary_code);
#endif
    return decode_rounds_of<CODED>(reader, out, position, start_limit, dictionary_code);
}

}  // namespace packed_internal::detail
