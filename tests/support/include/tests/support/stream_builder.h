// Builds packed streams token by token, so a test reads as the tokens it
// feeds the decoder: stream_builder().literal('A').copy(11, 2).end(). Also
// for fixtures an encoder would never write: damaged streams, bad headers,
// huge expansions, rare tokens. Its codes come from the format document's
// tables (format_tables.h), not from the library's.
//
// Alongside the bytes it keeps what a correct decoder must deliver, and for
// every token the bit position where the token ends and the output length
// after it, so tests can tell which tokens a cut-off stream holds in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tests/support/format_tables.h"

namespace test_streams {

class stream_builder {
  public:
    struct token_end {
        std::size_t bit;     // bits of the token stream up to the end of the token
        std::size_t output;  // bytes a decoder has delivered once it is decoded
    };

    // Header bytes are written as given, so bad headers can be made too.
    explicit stream_builder(uint8_t literal_mode = format_doc::BINARY_LITERALS,
                            uint8_t dictionary_code = format_doc::MIN_DICTIONARY_CODE)
        : mode_(literal_mode), dictionary_code_(dictionary_code) {
        bytes_ = {literal_mode, dictionary_code};
    }

    // Stops keeping the expected output and the token ends, for fixtures
    // that expand to hundreds of megabytes; expected() is then empty.
    stream_builder& untracked() {
        tracked_ = false;
        expected_.clear();
        token_ends_.clear();
        return *this;
    }

    stream_builder& literal(uint8_t byte) {
        bits(0, 1);
        if (mode_ == format_doc::CODED_LITERALS)
            code(format_doc::LITERAL_CODES[byte]);
        else
            bits(byte, 8);
        if (!damaged_) produce(1, [&] { expected_.push_back(byte); });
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
        const unsigned low_bits = format_doc::distance_low_bits(length, dictionary_code_);
        const unsigned d = distance - 1;
        if (distance == 0 || (d >> low_bits) >= format_doc::DISTANCE_CODES.size())
            throw std::invalid_argument("distance cannot be coded");
        code(format_doc::DISTANCE_CODES[d >> low_bits]);
        bits(d & ((1u << low_bits) - 1), low_bits);
        damaged_ = damaged_ || distance > output_length_;
        if (!damaged_)
            produce(length, [&] {
                for (unsigned i = 0; i < length; ++i)
                    expected_.push_back(expected_[expected_.size() - distance]);
            });
        mark_token_end();
        return *this;
    }

    stream_builder& end() {
        length_field(format_doc::END_MARKER_LENGTH);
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
    void code(format_doc::stream_code c) { bits(c.bits, c.length); }

    void length_field(unsigned length) {
        bits(1, 1);
        for (unsigned s = 0; s < 16; ++s) {
            const auto& row = format_doc::LENGTHS[s];
            if (length >= row.base && length < row.base + (1u << row.extra_bits)) {
                code(format_doc::LENGTH_CODES[s]);
                bits(length - row.base, row.extra_bits);
                return;
            }
        }
        throw std::invalid_argument("length cannot be coded");
    }

    template <typename Append>
    void produce(std::size_t n, Append append) {
        output_length_ += n;
        if (tracked_) append();
    }

    void mark_token_end() {
        if (tracked_) token_ends_.push_back({bit_count_, expected_.size()});
    }

    uint8_t mode_;
    unsigned dictionary_code_;
    std::vector<uint8_t> bytes_;
    std::size_t bit_count_ = 0;
    std::vector<uint8_t> expected_;
    std::vector<token_end> token_ends_;
    std::size_t output_length_ = 0;
    bool tracked_ = true;
    bool damaged_ = false;
};

}  // namespace test_streams
