#include "tests/support/reference_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "tests/support/format_tables.h"

namespace reference {
namespace {

// A canonical prefix code kept as: how many symbols have each code length,
// and the symbols in (length, value) order. Decoding walks the lengths: after
// reading L bits, the codes of length L are the `count[L]` values starting
// at `first`, and anything at or past `first + count[L]` continues into
// longer codes.
struct canonical_code {
    std::array<unsigned, 17> count{};
    std::vector<unsigned> symbols;
};

canonical_code make_code(std::span<const uint8_t> lengths) {
    canonical_code c;
    for (unsigned len = 1; len <= 16; ++len)
        for (unsigned s = 0; s < lengths.size(); ++s)
            if (lengths[s] == len) {
                ++c.count[len];
                c.symbols.push_back(s);
            }
    return c;
}

const canonical_code& length_code() {
    static const canonical_code c = make_code(format_doc::LENGTH_CODE_LENGTHS);
    return c;
}
const canonical_code& distance_code() {
    static const canonical_code c = make_code(format_doc::DISTANCE_CODE_LENGTHS);
    return c;
}
const canonical_code& literal_code() {
    static const canonical_code c = make_code(format_doc::LITERAL_CODE_LENGTHS);
    return c;
}

class bit_input {
  public:
    explicit bit_input(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::optional<unsigned> bit() {
        std::size_t byte = position_ / 8;
        if (byte >= bytes_.size()) return std::nullopt;
        unsigned b = (bytes_[byte] >> (position_ % 8)) & 1u;
        ++position_;
        return b;
    }

    // n plain bits, first bit read is bit 0 of the value.
    std::optional<unsigned> plain(unsigned n) {
        unsigned value = 0;
        for (unsigned i = 0; i < n; ++i) {
            auto b = bit();
            if (!b) return std::nullopt;
            value |= *b << i;
        }
        return value;
    }

    // One code: the stream carries each code bit inverted, most significant first.
    std::optional<unsigned> symbol(const canonical_code& code) {
        unsigned value = 0;  // code bits read so far
        unsigned first = 0;  // first code of the current length
        unsigned index = 0;  // position of that code's symbol in code.symbols
        for (unsigned len = 1; len <= 16; ++len) {
            auto b = bit();
            if (!b) return std::nullopt;
            value = (value << 1) | (*b ^ 1u);
            first <<= 1;
            if (value - first < code.count[len]) return code.symbols[index + (value - first)];
            index += code.count[len];
            first += code.count[len];
        }
        return std::nullopt;  // not reached: the codes are complete
    }

    std::size_t bits_read() const { return position_; }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace

decoded decode(std::span<const uint8_t> stream) {
    decoded out;
    if (stream.size() < 2) {
        out.code = packed::status::input_ended;
        return out;
    }
    const unsigned mode = stream[0];
    const unsigned dictionary_code = stream[1];
    if ((mode != format_doc::BINARY_LITERALS && mode != format_doc::CODED_LITERALS) ||
        dictionary_code < format_doc::MIN_DICTIONARY_CODE ||
        dictionary_code > format_doc::MAX_DICTIONARY_CODE) {
        out.code = packed::status::bad_header;
        return out;
    }

    bit_input in(stream.subspan(2));
    auto finish = [&](packed::status s) {
        out.code = s;
        out.stream_bits = in.bits_read();
        return out;
    };

    for (;;) {
        out.whole_token_bits = in.bits_read();
        auto flag = in.bit();
        if (!flag) return finish(packed::status::input_ended);
        if (*flag == 0) {
            auto literal = mode == format_doc::BINARY_LITERALS ? in.plain(8) : in.symbol(literal_code());
            if (!literal) return finish(packed::status::input_ended);
            out.bytes.push_back(static_cast<uint8_t>(*literal));
            continue;
        }
        auto s = in.symbol(length_code());
        if (!s) return finish(packed::status::input_ended);
        auto extra = in.plain(format_doc::LENGTHS[*s].extra_bits);
        if (!extra) return finish(packed::status::input_ended);
        const unsigned length = format_doc::LENGTHS[*s].base + *extra;
        if (length == format_doc::END_MARKER_LENGTH) return finish(packed::status::ok);

        auto d = in.symbol(distance_code());
        if (!d) return finish(packed::status::input_ended);
        const unsigned k = format_doc::distance_low_bits(length, dictionary_code);
        auto low = in.plain(k);
        if (!low) return finish(packed::status::input_ended);
        const std::size_t distance = (std::size_t{*d} << k) + *low + 1;
        if (distance > out.bytes.size()) return finish(packed::status::distance_too_far);
        ++out.copies;
        if (length == 2) {
            ++out.short_copies;
            out.longest_short_distance = std::max(out.longest_short_distance, distance);
        } else {
            out.longest_distance = std::max(out.longest_distance, distance);
        }
        const std::size_t at = out.bytes.size();
        out.bytes.resize(at + length);
        for (std::size_t i = at; i < at + length; ++i) out.bytes[i] = out.bytes[i - distance];
    }
}

}  // namespace reference
