// Writes packed streams token by token, for fixtures that an encoder would
// never produce (damaged streams, huge expansions, rare tokens).
#pragma once

#include <cstdint>
#include <vector>

#include "compression/codes.h"
#include "compression/format.h"

namespace fixture {

class stream_writer {
  public:
    // Header bytes are written as given, so bad headers can be made too.
    stream_writer(uint8_t literal_mode, uint8_t dictionary_code)
        : mode_(literal_mode), dictionary_code_(dictionary_code) {
        bytes_ = {literal_mode, dictionary_code};
    }

    // n plain bits, bit 0 of value first.
    stream_writer& bits(unsigned value, unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            if (bit_count_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1u) << (bit_count_ % 8));
            ++bit_count_;
        }
        return *this;
    }

    stream_writer& literal(uint8_t byte) {
        bits(0, 1);
        if (mode_ == packed::format::LITERAL_MODE_CODED) {
            const auto& c = packed::codes::LITERAL_CODES[byte];
            return bits(c.bits, c.length);
        }
        return bits(byte, 8);
    }

    // length 2..518 (519 writes the end marker); distance 1..64 << k.
    stream_writer& copy(unsigned length, unsigned distance) {
        unsigned s = 0;
        while (!(packed::format::LENGTH_TABLE[s].base <= length &&
                 length < packed::format::length_symbol_end(s)))
            ++s;
        bits(1, 1);
        bits(packed::codes::LENGTH_CODES[s].bits, packed::codes::LENGTH_CODES[s].length);
        bits(length - packed::format::LENGTH_TABLE[s].base, packed::format::LENGTH_TABLE[s].extra_bits);
        if (length == packed::format::END_MARKER_LENGTH) return *this;
        const unsigned k = packed::format::distance_low_bits(length, dictionary_code_);
        const unsigned d = (distance - 1) >> k;
        bits(packed::codes::DISTANCE_CODES[d].bits, packed::codes::DISTANCE_CODES[d].length);
        return bits((distance - 1) & ((1u << k) - 1), k);
    }

    stream_writer& end() { return copy(packed::format::END_MARKER_LENGTH, 0); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    uint8_t mode_;
    uint8_t dictionary_code_;
    std::vector<uint8_t> bytes_;
    unsigned long long bit_count_ = 0;
};

}  // namespace fixture
