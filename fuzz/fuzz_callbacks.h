// The callbacks the fuzz targets hand to the library: a source that serves a
// byte span in chunks of sizes the input chose, and a sink that may refuse its
// bytes, as a full disk does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "packed_stream.hpp"

namespace fuzz {

struct chunked_source {
    std::span<const uint8_t> stream;
    std::size_t position = 0;
    uint16_t chunks[3] = {};  // cycled through; none: whatever is asked for
    unsigned chunk_count = 0;
    unsigned calls = 0;

    uint16_t read(uint8_t* buffer, uint16_t* count) {
        std::size_t n = *count;
        if (chunk_count) n = std::min<std::size_t>(n, chunks[calls % chunk_count]);
        n = std::min(n, stream.size() - position);
        ++calls;
        if (n) std::memcpy(buffer, stream.data() + position, n);
        position += n;
        *count = static_cast<uint16_t>(n);
        return *count;
    }

    packed::byte_source callbacks() {
        return {[](void* c, uint8_t* b, uint16_t* n) { return static_cast<chunked_source*>(c)->read(b, n); },
                this};
    }
};

struct refusing_sink {
    std::vector<uint8_t> bytes;
    bool refuse = false;
    std::size_t limit = 0;  // with refuse: the first write that would pass it is refused
    bool refused = false;
    std::vector<uint8_t> offered;  // the bytes it refused

    bool write(const uint8_t* buffer, uint16_t count) {
        check(!refused, "sink called again after it refused");
        if (refuse && bytes.size() + count > limit) {
            refused = true;
            offered.assign(buffer, buffer + count);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
        return true;
    }

    packed::byte_sink callbacks() {
        return {
            [](void* c, const uint8_t* b, uint16_t n) { return static_cast<refusing_sink*>(c)->write(b, n); },
            this};
    }
};

// The plain callback form has no context: its callbacks use these.
inline chunked_source* plain_source = nullptr;
inline refusing_sink* plain_sink = nullptr;

inline uint16_t plain_read(uint8_t* buffer, uint16_t* count) {
    return plain_source->read(buffer, count);
}
inline void plain_write(uint8_t* buffer, uint16_t* count) {
    plain_sink->write(buffer, *count);
}

}  // namespace fuzz
