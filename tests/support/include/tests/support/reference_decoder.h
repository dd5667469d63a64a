// A deliberately plain decoder of the packed stream format, used only to
// check the library against: one bit at a time, codes looked up by walking
// the canonical code space length by length. It shares no decoding code and
// no table with the library (its tables are the format document's, in
// format_tables.h), so a mistake has to be made twice to go unnoticed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "packed_stream.hpp"

namespace reference {

struct decoded {
    packed::status code = packed::status::ok;
    // Every byte of every token decoded in full before the stream ended or
    // broke; nothing of the token that met the damage.
    std::vector<uint8_t> bytes;
    // Bits of the token stream read, header not counted; on success this ends
    // with the end marker, so an encoder's stream is 2 + ceil(bits / 8) bytes.
    std::size_t stream_bits = 0;
    // Bits of the token stream up to the end of the last token decoded in
    // full (before the end marker on success, before the broken token else).
    std::size_t whole_token_bits = 0;
    // The copies among those tokens.
    std::size_t copies = 0;
    std::size_t short_copies = 0;            // length 2
    std::size_t longest_distance = 0;        // over copies of length 3 and more
    std::size_t longest_short_distance = 0;  // over copies of length 2
};

decoded decode(std::span<const uint8_t> stream);

}  // namespace reference
