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

namespace packed::detail {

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
        const auto entry = static_cast<uint16_t>(s | c.length << 8);
        if (c.length <= LITERAL_FIRST_BITS) {
            for (unsigned high = 0; high < (1u << (LITERAL_FIRST_BITS - c.length)); ++high)
                t.first[c.bits | (high << c.length)] = entry;
            continue;
        }
        auto& link = t.first[c.bits & ((1u << LITERAL_FIRST_BITS) - 1)];
        if (link == 0) link = static_cast<uint16_t>(LITERAL_LINK | (next_part++ << LITERAL_SECOND_BITS));
        const unsigned start = link & ~LITERAL_LINK;
        const unsigned rest = c.bits >> LITERAL_FIRST_BITS;
        const unsigned rest_bits = c.length - LITERAL_FIRST_BITS;
        for (unsigned high = 0; high < (1u << (LITERAL_SECOND_BITS - rest_bits)); ++high)
            t.second[start + (rest | (high << rest_bits))] = entry;
    }
    return t;
}();

// A length code with what follows it: the base length, the bits the code
// takes and the number of extra bits after it.
struct length_entry {
    uint16_t base;
    uint16_t extra_mask;  // of the extra bits
    uint8_t extra_shift;  // flag and code: where the extra bits start
    uint8_t length_bits;  // flag, code and extra bits
    uint8_t short_copy;   // length 2: the distance has 2 low bits, not D
    uint8_t unused = 0;
};

inline constexpr auto LENGTH_TABLE = [] {
    constexpr auto symbols = build_code_table<format::MAX_LENGTH_CODE_BITS>(codes::LENGTH_CODES);
    std::array<length_entry, symbols.size()> table{};
    for (unsigned i = 0; i < symbols.size(); ++i) {
        const auto& s = format::LENGTH_TABLE[symbols[i].symbol];
        table[i] = {s.base, static_cast<uint16_t>((1u << s.extra_bits) - 1),
                    static_cast<uint8_t>(1 + symbols[i].bits),
                    static_cast<uint8_t>(1 + symbols[i].bits + s.extra_bits),
                    s.base == format::SHORT_COPY_LENGTH};
    }
    return table;
}();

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
static_assert(LENGTH_TABLE[0].base == 264 && LENGTH_TABLE[0].extra_shift == 8);  // seven 0 bits: symbol 15
static_assert(LENGTH_TABLE[0b11].base == 3 && LENGTH_TABLE[0b11].extra_shift == 3);

}  // namespace packed::detail
