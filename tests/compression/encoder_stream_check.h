// An independent reading of an encoder's stream that checks what a decoder
// may let pass: the header, every copy inside its reach, the end marker as
// the last token, zero padding and no byte after it. It walks the canonical
// codes bit by bit from the code lengths, sharing nothing with the library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "compression/format.h"

namespace encoder_check {

struct stream_facts {
    std::string problem;  // empty when the stream is sound
    std::vector<uint8_t> decoded;
    unsigned copies = 0;
    unsigned short_copies = 0;      // length 2
    unsigned longest_distance = 0;  // over copies of length 3 and more
    unsigned longest_short_distance = 0;
};

namespace detail {

struct bit_cursor {
    const std::vector<uint8_t>& bytes;
    std::size_t bit = 16;  // after the header
    bool ran_out = false;
    unsigned take() {
        if (bit / 8 >= bytes.size()) {
            ran_out = true;
            return 0;
        }
        unsigned b = (bytes[bit / 8] >> (bit % 8)) & 1u;
        ++bit;
        return b;
    }
    unsigned plain(unsigned n) {
        unsigned v = 0;
        for (unsigned i = 0; i < n; ++i) v |= take() << i;
        return v;
    }
};

// A canonical code as counts per length and symbols in code order.
struct canonical {
    unsigned count[17] = {};
    std::vector<unsigned> symbols;
    template <unsigned N>
    explicit canonical(const uint8_t (&lengths)[N]) {
        for (unsigned len = 1; len <= 16; ++len)
            for (unsigned s = 0; s < N; ++s)
                if (lengths[s] == len) {
                    ++count[len];
                    symbols.push_back(s);
                }
    }
};

// Codes are read most significant bit first, inverted.
inline int read_code(bit_cursor& in, const canonical& c) {
    unsigned code = 0;
    unsigned first = 0;  // first canonical code of the current length
    unsigned index = 0;  // symbols of shorter codes
    for (unsigned len = 1; len <= 16; ++len) {
        code = (code << 1) | (in.take() ^ 1u);
        if (code < first + c.count[len]) return static_cast<int>(c.symbols[index + code - first]);
        index += c.count[len];
        first = (first + c.count[len]) << 1;
    }
    return -1;
}

}  // namespace detail

inline stream_facts check_stream(const std::vector<uint8_t>& stream, unsigned literal_mode,
                                 unsigned dictionary_code) {
    namespace fmt = packed::format;
    stream_facts f;
    if (stream.size() < 2 || stream[0] != literal_mode || stream[1] != dictionary_code) {
        f.problem = "bad header";
        return f;
    }
    uint8_t length_lengths[fmt::LENGTH_SYMBOLS];
    for (unsigned s = 0; s < fmt::LENGTH_SYMBOLS; ++s) length_lengths[s] = fmt::LENGTH_TABLE[s].code_length;
    const detail::canonical length_code(length_lengths);
    const detail::canonical distance_code(fmt::DISTANCE_CODE_LENGTH);
    const detail::canonical literal_code(fmt::LITERAL_CODE_LENGTH);

    detail::bit_cursor in{stream};
    for (;;) {
        if (in.take() == 0) {
            int byte =
                literal_mode == 0 ? static_cast<int>(in.plain(8)) : detail::read_code(in, literal_code);
            if (in.ran_out) break;
            f.decoded.push_back(static_cast<uint8_t>(byte));
            continue;
        }
        int s = detail::read_code(in, length_code);
        if (s < 0 || in.ran_out) break;
        unsigned length = fmt::LENGTH_TABLE[s].base + in.plain(fmt::LENGTH_TABLE[s].extra_bits);
        if (in.ran_out) break;
        if (length == fmt::END_MARKER_LENGTH) {
            // Padding: the rest of the last byte is zero, and nothing follows.
            if (in.bit % 8 != 0 && (stream[in.bit / 8] >> (in.bit % 8)) != 0) f.problem = "non-zero padding";
            if ((in.bit + 7) / 8 != stream.size()) f.problem = "bytes after the end marker";
            return f;
        }
        const int d = detail::read_code(in, distance_code);
        if (d < 0 || in.ran_out) break;
        const unsigned k = fmt::distance_low_bits(length, dictionary_code);
        const unsigned distance = (static_cast<unsigned>(d) << k) + in.plain(k) + 1;
        if (in.ran_out) break;
        if (distance > f.decoded.size()) {
            f.problem = "copy reaches before the first byte";
            return f;
        }
        ++f.copies;
        if (length == 2) {
            ++f.short_copies;
            f.longest_short_distance = std::max(f.longest_short_distance, distance);
        } else {
            f.longest_distance = std::max(f.longest_distance, distance);
        }
        for (unsigned i = 0; i < length; ++i) f.decoded.push_back(f.decoded[f.decoded.size() - distance]);
    }
    f.problem = "no end marker";
    return f;
}

}  // namespace encoder_check
