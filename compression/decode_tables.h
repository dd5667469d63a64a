// Look-up tables that turn the next stream bits into a symbol in one step.
//
// A table for a code with at most B bits has 2^B entries, indexed by the next
// B stream bits. Each code of length L owns every index whose low L bits are
// its stream bits, so a peek of B bits finds the symbol whatever bits follow
// the code. The codes are fixed, so the tables are built at compile time and
// live in read-only data, not in the caller's work area.
#pragma once

#include <array>
#include <cstdint>

#include "compression/codes.h"
#include "compression/format.h"

namespace packed_internal::detail {

struct code_entry {
    uint8_t symbol;
    uint8_t bits;  // code length
};

template <unsigned BITS, std::size_t N>
constexpr std::array<code_entry, (1u << BITS)> build_code_table(
    const std::array<codes::stream_code, N>& code) {
    std::array<code_entry, (1u << BITS)> table{};
    for (unsigned s = 0; s < N; ++s)
        for (unsigned high = 0; high < (1u << (BITS - code[s].length)); ++high)
            table[code[s].bits | (high << code[s].length)] = {static_cast<uint8_t>(s), code[s].length};
    return table;
}

inline constexpr auto DISTANCE_TABLE =
    build_code_table<format::MAX_DISTANCE_CODE_BITS>(codes::DISTANCE_CODES);

// The literal code runs to 13 bits, but text mostly uses codes of 10 bits or
// fewer. A flat 13-bit table (16 KB) would be touched all over by the random
// bits that follow short codes, so literals take two levels instead: a
// 10-bit first table, whose entries for the longer codes point to a small
// second table indexed by the next 3 bits.
inline constexpr unsigned LITERAL_FIRST_BITS = 10;
inline constexpr unsigned LITERAL_SECOND_BITS = format::MAX_LITERAL_CODE_BITS - LITERAL_FIRST_BITS;

// An entry is symbol | length << 8, or LITERAL_LINK | start of its second-level part.
inline constexpr uint16_t LITERAL_LINK = 0x8000;

constexpr unsigned literal_links_needed() {
    bool linked[1u << LITERAL_FIRST_BITS] = {};
    unsigned n = 0;
    for (const auto& c : codes::LITERAL_CODES) {
        if (c.length <= LITERAL_FIRST_BITS) continue;
        auto& l = linked[c.bits & ((1u << LITERAL_FIRST_BITS) - 1)];
        if (!l) ++n;
        l = true;
    }
    return n;
}

struct literal_tables {
    std::array<uint16_t, (1u << LITERAL_FIRST_BITS)> first;
    std::array<uint16_t, (literal_links_needed() << LITERAL_SECOND_BITS)> second;
};

inline constexpr literal_tables LITERAL_TABLES = [] {
    literal_tables t{};
    unsigned next_part = 0;
    for (unsigned s = 0; s < format::LITERAL_SYMBOLS; ++s) {
        const auto c = codes::LITERAL_CODES[s];
        const auto entry = static_cast<uint16_t>(s | unsigned{c.length} << 8);
        if (c.length <= LITERAL_FIRST_BITS) {
            for (unsigned high = 0; high < (1u << (LITERAL_FIRST_BITS - c.length)); ++high)
                t.first[c.bits | (high << c.length)] = entry;
            continue;
        }
        auto& link = t.first[c.bits & ((1u << LITERAL_FIRST_BITS) - 1)];
        if (link == 0) link = static_cast<uint16_t>(LITERAL_LINK | (next_part++ << LITERAL_SECOND_BITS));
        const unsigned start = link & ~unsigned{LITERAL_LINK};
        const unsigned rest = c.bits >> LITERAL_FIRST_BITS;
        const unsigned rest_bits = c.length - LITERAL_FIRST_BITS;
        for (unsigned high = 0; high < (1u << (LITERAL_SECOND_BITS - rest_bits)); ++high)
            t.second[start + (rest | (high << rest_bits))] = entry;
    }
    return t;
}();

// A distance code with its low bits, for one number of low bits: the
// distance is `base` plus the low bits, which follow the code.
struct distance_entry {
    uint16_t base;       // (symbol << low bits) + 1
    uint8_t code_bits;   // the code's length: where the low bits start
    uint8_t token_bits;  // code and low bits
};

// One table for each number of low bits a distance can have: 2 (length-2
// copies) and D = 4, 5, 6 (all other copies), in that order.
inline constexpr unsigned DISTANCE_ROWS = 1 + format::MAX_DICTIONARY_CODE - format::MIN_DICTIONARY_CODE + 1;
constexpr unsigned distance_row_low_bits(unsigned row) {
    return row == 0 ? format::SHORT_COPY_LOW_BITS : format::MIN_DICTIONARY_CODE + row - 1;
}
// The row of a copy of this length, as format::distance_low_bits gives its low bits.
constexpr unsigned distance_row(unsigned length, unsigned dictionary_code) {
    const unsigned low_bits = format::distance_low_bits(length, dictionary_code);
    return low_bits == format::SHORT_COPY_LOW_BITS ? 0 : 1 + low_bits - format::MIN_DICTIONARY_CODE;
}
static_assert(format::SHORT_COPY_LOW_BITS < format::MIN_DICTIONARY_CODE, "row 0 is the short copies' alone");

inline constexpr auto DISTANCE_TABLES = [] {
    std::array<std::array<distance_entry, DISTANCE_TABLE.size()>, DISTANCE_ROWS> t{};
    for (unsigned row = 0; row < DISTANCE_ROWS; ++row) {
        const unsigned low_bits = distance_row_low_bits(row);
        for (unsigned i = 0; i < DISTANCE_TABLE.size(); ++i)
            t[row][i] = {static_cast<uint16_t>((DISTANCE_TABLE[i].symbol << low_bits) + 1),
                         DISTANCE_TABLE[i].bits, static_cast<uint8_t>(DISTANCE_TABLE[i].bits + low_bits)};
    }
    return t;
}();

// A length code with what follows it, for one dictionary size: the base
// length, where the code's extra bits sit, and which distance table the
// copy's distance goes through, with the mask of its low bits.
struct length_entry {
    uint16_t base;
    uint8_t extra_mask;    // of the extra bits
    uint8_t extra_shift;   // flag and code: where the extra bits start
    uint8_t length_bits;   // flag, code and extra bits: where the distance code starts
    uint8_t distance_row;  // in DISTANCE_TABLES
    uint8_t low_mask;      // of the distance's low bits
    uint8_t unused = 0;
};

// Indexed by D - 4, then by the copy's first 8 stream bits: its flag (1)
// and the 7 bits that hold the length code. The index is then simply the
// low byte of the bit buffer; the half whose flag bit is 0 is never read.
inline constexpr unsigned LENGTH_INDEX_BITS = 1 + format::MAX_LENGTH_CODE_BITS;
inline constexpr auto LENGTH_TABLES = [] {
    constexpr auto symbols = build_code_table<format::MAX_LENGTH_CODE_BITS>(codes::LENGTH_CODES);
    std::array<std::array<length_entry, (1u << LENGTH_INDEX_BITS)>, DISTANCE_ROWS - 1> tables{};
    for (unsigned d = 0; d < tables.size(); ++d)
        for (unsigned i = 0; i < tables[d].size(); ++i) {
            const code_entry code = symbols[i >> 1];
            const auto& s = format::LENGTH_TABLE[code.symbol];
            const unsigned row = distance_row(s.base, format::MIN_DICTIONARY_CODE + d);
            tables[d][i] = {s.base,
                            static_cast<uint8_t>((1u << s.extra_bits) - 1),
                            static_cast<uint8_t>(1 + code.bits),
                            static_cast<uint8_t>(1 + code.bits + s.extra_bits),
                            static_cast<uint8_t>(row),
                            static_cast<uint8_t>((1u << distance_row_low_bits(row)) - 1)};
        }
    return tables;
}();

inline const length_entry* length_table(unsigned dictionary_code) {
    return LENGTH_TABLES[dictionary_code - format::MIN_DICTIONARY_CODE].data();
}

// Every index was claimed by some code: the codes are complete.
template <std::size_t N>
constexpr bool all_filled(const std::array<code_entry, N>& table) {
    for (const auto& e : table)
        if (e.bits == 0) return false;
    return true;
}
static_assert(all_filled(DISTANCE_TABLE));
static_assert([] {
    for (const uint16_t e : LITERAL_TABLES.first)
        if (e == 0) return false;
    for (const uint16_t e : LITERAL_TABLES.second)
        if ((e >> 8) <= LITERAL_FIRST_BITS) return false;
    return true;
}());
// After the flag (bit 0): seven 0 bits are symbol 15, the bits 1, 1 symbol
// 0 (length 3), the bits 1, 0, 1 symbol 1 (length 2), whose distance has
// two low bits.
static_assert(LENGTH_TABLES[0][0b1].base == 264 && LENGTH_TABLES[0][0b1].extra_shift == 8);
static_assert(LENGTH_TABLES[2][0b111].base == 3 && LENGTH_TABLES[2][0b111].extra_shift == 3 &&
              LENGTH_TABLES[2][0b111].distance_row == 3 && LENGTH_TABLES[2][0b111].low_mask == 63);
static_assert(LENGTH_TABLES[2][0b1011].base == 2 && LENGTH_TABLES[2][0b1011].distance_row == 0 &&
              LENGTH_TABLES[2][0b1011].low_mask == 3);
static_assert(distance_row_low_bits(DISTANCE_ROWS - 1) == format::MAX_DICTIONARY_CODE);
static_assert(DISTANCE_TABLES[3][0b11].base == 1 && DISTANCE_TABLES[3][0b11].token_bits == 8 &&
              DISTANCE_TABLES[0][0].base == (63 << 2) + 1 && DISTANCE_TABLES[0][0].token_bits == 10);

}  // namespace packed_internal::detail
