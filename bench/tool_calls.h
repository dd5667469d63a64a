// The tool's way of calling the library, for the bench programs: plain
// callbacks over file-level state, serving whatever the library asks for.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "packed_stream.hpp"

namespace bench {

inline const uint8_t* source_bytes;
inline std::size_t source_left;
inline uint8_t* sink_bytes;
inline std::size_t sink_used;
inline std::size_t sink_capacity;

inline uint16_t tool_source(uint8_t* buffer, uint16_t* count) {
    std::size_t n = *count < source_left ? *count : source_left;
    std::memcpy(buffer, source_bytes, n);
    source_bytes += n;
    source_left -= n;
    *count = static_cast<uint16_t>(n);
    return *count;
}

inline void tool_sink(uint8_t* buffer, uint16_t* count) {
    std::size_t n = *count;
    if (n > sink_capacity - sink_used) n = sink_capacity - sink_used;  // never past the area
    std::memcpy(sink_bytes + sink_used, buffer, n);
    sink_used += n;
}

// One compress or decompress call as the tool makes it (binary literals,
// the default dictionary); the number of bytes the sink took.
inline std::size_t run_tool_call(bool compressing, const std::vector<uint8_t>& in, std::vector<uint8_t>& out,
                                 uint8_t* work) {
    static const uint16_t mode = packed::LITERALS_BINARY;
    static const uint16_t dictionary = packed::DEFAULT_DICTIONARY_SIZE;
    source_bytes = in.data();
    source_left = in.size();
    sink_bytes = out.data();
    sink_used = 0;
    sink_capacity = out.size();
    packed::status s = compressing ? packed::compress(tool_source, tool_sink, work, &mode, &dictionary)
                                   : packed::decompress(tool_source, tool_sink, work);
    if (s != packed::status::ok) std::fprintf(stderr, "bench: %s\n", packed::status_text(s));
    return sink_used;
}

}  // namespace bench
