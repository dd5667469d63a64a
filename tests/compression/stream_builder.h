// Builds packed streams token by token, so a test reads as the tokens it
// feeds the decoder: stream_builder().literal('A').copy(11, 2).end().
//
// Alongside the bytes it keeps what a correct decoder must deliver, and for
// every token the bit position where the token ends and the output length
// after it, so tests can tell which tokens a cut-off stream holds in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "compression/codes.h"
#include "compression/format.h"

namespace test_streams {

class stream_builder {
  public:
    struct token_end {
        std::size_t bit;     // bits of the token stream up to the end of the token
        std::size_t output;  // bytes a decoder has delivered once it is decoded
    };

    explicit stream_builder(uint8_t literal_mode = packed::format::LITERAL_MODE_BINARY,
                            uint8_t dictionary_code = packed::format::MIN_DICTIONARY_CODE)
        : mode_(literal_mode), dictionary_code_(dictionary_code) {
        bytes_ = {literal_mode, dictionary_code};
    }

    stream_builder& literal(uint8_t byte) {
        bits(0, 1);
        if (mode_ == packed::format::LITERAL_MODE_CODED)
            code(packed::codes::LITERAL_CODES[byte]);
        else
            bits(byte, packed::format::LITERAL_BITS);
        if (!damaged_) expected_.push_back(byte);
        mark_token_end();
        return *this;
    }

    stream_builder& literals(const char* text) {
        for (; *text != 0; ++text) literal(static_cast<uint8_t>(*text));
        return *this;
    }

    // A copy as the stream carries it. A copy reaching before the first
    // output byte is damage: the expected output stops before it.
    stream_builder& copy(unsigned length, unsigned distance) {
        length_field(length);
        const unsigned low_bits = packed::format::distance_low_bits(length, dictionary_code_);
        const unsigned d = distance - 1;
        if (distance == 0 || (d >> low_bits) >= packed::format::DISTANCE_SYMBOLS)
            throw std::invalid_argument("distance cannot be coded");
        code(packed::codes::DISTANCE_CODES[d >> low_bits]);
        bits(d & ((1u << low_bits) - 1), low_bits);
        damaged_ = damaged_ || distance > expected_.size();
        if (!damaged_)
            for (unsigned i = 0; i < length; ++i) expected_.push_back(expected_[expected_.size() - distance]);
        mark_token_end();
        return *this;
    }

    stream_builder& end() {
        length_field(packed::format::END_MARKER_LENGTH);
        mark_token_end();
        return *this;
    }

    // Plain bits, first stream bit = bit 0 of value.
    stream_builder& bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i, ++bit_count_) {
            if (bit_count_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1u) << (bit_count_ % 8));
        }
        return *this;
    }

    // Whole bytes after what has been written so far (e.g. trailing junk).
    stream_builder& raw_bytes(std::vector<uint8_t> more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        bit_count_ = (bytes_.size() - 2) * 8;
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::vector<uint8_t>& expected() const { return expected_; }
    const std::vector<token_end>& token_ends() const { return token_ends_; }

    // What a decoder must deliver from the first `stream_bytes` bytes of the
    // stream: the output of every token that lies wholly inside them.
    std::size_t output_of_prefix(std::size_t stream_bytes) const {
        if (stream_bytes < 2) return 0;
        const std::size_t available = (stream_bytes - 2) * 8;
        std::size_t out = 0;
        for (const auto& t : token_ends_)
            if (t.bit <= available) out = t.output;
        return out;
    }

  private:
    void code(packed::codes::stream_code c) { bits(c.bits, c.length); }

    void length_field(unsigned length) {
        bits(1, 1);
        for (unsigned s = 0; s < packed::format::LENGTH_SYMBOLS; ++s) {
            const auto& entry = packed::format::LENGTH_TABLE[s];
            if (length >= entry.base && length < packed::format::length_symbol_end(s)) {
                code(packed::codes::LENGTH_CODES[s]);
                bits(length - entry.base, entry.extra_bits);
                return;
            }
        }
        throw std::invalid_argument("length cannot be coded");
    }

    void mark_token_end() { token_ends_.push_back({bit_count_, expected_.size()}); }

    uint8_t mode_;
    unsigned dictionary_code_;
    std::vector<uint8_t> bytes_;
    std::size_t bit_count_ = 0;
    std::vector<uint8_t> expected_;
    std::vector<token_end> token_ends_;
    bool damaged_ = false;
};

}  // namespace test_streams
