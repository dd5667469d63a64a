// What a decoder may let pass but an encoder must not write, checked on the
// reference decoder's reading of the stream: the header asked for, every copy
// inside its reach, the end marker as the last token, zero padding and no
// byte after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/reference_decoder.h"

namespace encoder_check {

struct stream_facts {
    std::string problem;  // empty when the stream is sound
    std::vector<uint8_t> decoded;
    unsigned copies = 0;
    unsigned short_copies = 0;      // length 2
    unsigned longest_distance = 0;  // over copies of length 3 and more
    unsigned longest_short_distance = 0;
};

inline stream_facts check_stream(const std::vector<uint8_t>& stream, unsigned literal_mode,
                                 unsigned dictionary_code) {
    stream_facts f;
    if (stream.size() < 2 || stream[0] != literal_mode || stream[1] != dictionary_code) {
        f.problem = "bad header";
        return f;
    }
    reference::decoded r = reference::decode(stream);
    f.decoded = std::move(r.bytes);
    f.copies = static_cast<unsigned>(r.copies);
    f.short_copies = static_cast<unsigned>(r.short_copies);
    f.longest_distance = static_cast<unsigned>(r.longest_distance);
    f.longest_short_distance = static_cast<unsigned>(r.longest_short_distance);
    if (r.code == packed::status::distance_too_far) {
        f.problem = "copy reaches before the first byte";
    } else if (r.code != packed::status::ok) {
        f.problem = "no end marker";
    } else {
        // Padding: the rest of the last byte is zero, and nothing follows.
        const std::size_t end_bit = 16 + r.stream_bits;
        if (end_bit % 8 != 0 && (stream[end_bit / 8] >> (end_bit % 8)) != 0) f.problem = "non-zero padding";
        if ((end_bit + 7) / 8 != stream.size()) f.problem = "bytes after the end marker";
    }
    return f;
}

}  // namespace encoder_check
