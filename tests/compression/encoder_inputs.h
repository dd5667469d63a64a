// Inputs for the encoder tests, each small but chosen to push one part of
// the encoder: runs, window edges, short copies, parse choices.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "compression/format.h"

namespace encoder_inputs {

struct named_input {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Shown in test listings in place of the raw bytes of the input.
inline void PrintTo(const named_input& input, std::ostream* out) {
    *out << input.name << " (" << input.bytes.size() << " bytes)";
}

inline std::vector<uint8_t> random_bytes(std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// A small palette picture: flat shapes, a dithered gradient and noise,
// wider than a dictionary row so copies come from the row above.
inline std::vector<uint8_t> picture(unsigned width, unsigned height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(std::size_t{width} * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            uint8_t c = static_cast<uint8_t>(((x / 24) + (y / 16)) % 6);
            if (y > height / 2)
                c = static_cast<uint8_t>(32 + (x * 4 / width) + (((x ^ y) & 1) && (x % 7 < 3)));
            if (rng() % 19 == 0) c = static_cast<uint8_t>(rng());
            v[std::size_t{y} * width + x] = c;
        }
    return v;
}

// Runs of every length from 1 to 600 of alternating bytes.
inline std::vector<uint8_t> runs() {
    std::vector<uint8_t> v;
    for (unsigned n = 1; n <= 600; n += (n < 40 ? 1 : 37))
        v.insert(v.end(), n, static_cast<uint8_t>(n & 1 ? 0xAA : n % 251));
    return v;
}

// A block repeated exactly `distance` bytes later, with random bytes between.
inline std::vector<uint8_t> repeat_at(unsigned distance, uint32_t seed) {
    auto block = random_bytes(300, seed);
    auto v = block;
    auto gap = random_bytes(distance - block.size(), seed + 1);
    v.insert(v.end(), gap.begin(), gap.end());
    v.insert(v.end(), block.begin(), block.end());
    return v;
}

// Random bytes where 2-byte pairs recur at distances up to 256 and just past.
inline std::vector<uint8_t> short_repeats() {
    std::mt19937 rng(7);
    auto v = random_bytes(6000, 8);
    for (std::size_t i = 300; i + 2 < v.size(); i += 5) {
        unsigned d = 200 + rng() % 60;  // 200..259
        v[i] = v[i - d];
        v[i + 1] = v[i + 1 - d];
    }
    return v;
}

// Where the longest match now is a worse start than a literal and a longer
// match one byte on.
inline std::vector<uint8_t> lazy_bait() {
    std::string s;
    for (int i = 0; i < 200; ++i) {
        s += "xabc" + std::to_string(i % 17) + "|";
        s += "abcdefghijklmnop" + std::to_string(i % 5);
        s += "zbcdefghijklmnopq" + std::to_string(i % 3);
    }
    return {s.begin(), s.end()};
}

inline std::vector<uint8_t> text() {
    std::string s;
    for (int i = 0; i < 300; ++i)
        s += "The stadium view " + std::to_string(i % 7) + " is packed on its own; line " +
             std::to_string(i) + ".\n";
    return {s.begin(), s.end()};
}

// Runs of a few byte values, of lengths around the distance codes' steps
// and the length codes' ends, one longer than the window, each followed by
// a short tail that often recurs: the run walk (families of lengths from
// one earlier run, each at its cheapest distance, and the runs followed by
// the same byte) on every kind of earlier run, and a run longer than the
// smaller windows.
inline std::vector<uint8_t> mixed_runs() {
    static const unsigned LENGTHS[] = {4,   5,   3,   9,   17, 40,  63,  64, 65, 71,
                                       136, 191, 193, 264, 6,  447, 450, 4,  30};
    std::vector<uint8_t> v;
    uint32_t state = 12345;
    for (unsigned i = 0; v.size() < 7000; ++i) {
        state = state * 1103515245u + 12345u;
        const auto b = static_cast<uint8_t>(state >> 28 & 1);
        const unsigned length = i == 9 ? 3000 : LENGTHS[(state >> 16) % std::size(LENGTHS)];
        v.insert(v.end(), length, b);
        const unsigned tail = 1 + (state >> 8) % 3;
        for (unsigned t = 0; t < tail; ++t) v.push_back(static_cast<uint8_t>(2 + (state >> (2 * t)) % 3));
    }
    return v;
}

// A run longer than the 16-bit positions wrap, ending 3,600 bytes before a
// new run of the same byte that starts past the wrap: the walk from the new
// run must still see the old one reach back beyond the dictionary (its
// copies would otherwise reach too far).
inline std::vector<uint8_t> run_past_wrap() {
    std::vector<uint8_t> v(62000, 0);
    for (const uint8_t b : random_bytes(3600, 9)) v.push_back(b | 1);
    v.insert(v.end(), 500, 0);
    for (const uint8_t b : random_bytes(200, 10)) v.push_back(b | 1);
    return v;
}

// Every two-byte string over `alphabet` exactly once (the order-2 sequence
// of Lyndon words), repeated up to n bytes. Its repeats lie alphabet² bytes
// apart, beyond every dictionary for 65 symbols or more, so no copy is
// possible and an encoder must write every byte as a literal.
inline std::vector<uint8_t> no_repeated_pairs(const std::vector<uint8_t>& alphabet, std::size_t n) {
    std::vector<uint8_t> once;
    for (std::size_t a = 0; a < alphabet.size(); ++a) {
        once.push_back(alphabet[a]);
        for (std::size_t b = a + 1; b < alphabet.size(); ++b) {
            once.push_back(alphabet[a]);
            once.push_back(alphabet[b]);
        }
    }
    std::vector<uint8_t> v;
    while (v.size() < n) v.insert(v.end(), once.begin(), once.begin() + std::min(once.size(), n - v.size()));
    return v;
}

// The dearest literals of the coded mode.
inline std::vector<uint8_t> longest_coded_literals() {
    std::vector<uint8_t> v;
    for (unsigned b = 0; b < 256; ++b)
        if (packed_internal::format::LITERAL_CODE_LENGTH[b] == packed_internal::format::MAX_LITERAL_CODE_BITS)
            v.push_back(static_cast<uint8_t>(b));
    return v;
}

inline std::vector<named_input> all_inputs() {
    const char* example = "AIAIAIAIAIAIA";
    return {
        {"empty", {}},
        {"one_byte", {0x41}},
        {"worked_example", {example, example + 13}},
        {"zeros", std::vector<uint8_t>(70000, 0)},
        {"random", random_bytes(5000, 1)},
        {"text", text()},
        {"picture", picture(320, 60, 2)},
        {"runs", runs()},
        {"repeat_at_4096", repeat_at(4096, 5)},
        {"repeat_past_4096", repeat_at(4097, 6)},
        {"short_repeats", short_repeats()},
        {"lazy_bait", lazy_bait()},
        {"mixed_runs", mixed_runs()},
        {"run_past_wrap", run_past_wrap()},
    };
}

}  // namespace encoder_inputs
