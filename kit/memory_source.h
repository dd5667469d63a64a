// A context source over bytes in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "packed_stream.hpp"

namespace kit {

struct memory_source {
    std::span<const uint8_t> data;
    size_t position = 0;

    // The returned source points at this object, which must stay alive and unmoved while it is
    // read.
    packed::byte_source source() { return {&read, this}; }
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count) {
        auto* self = static_cast<memory_source*>(context);
        // position never passes the end, so this cannot wrap; once all is read, n is 0 and so is
        // the returned count.
        size_t n = std::min<size_t>(*count, self->data.size() - self->position);
        if (n) std::memcpy(buffer, self->data.data() + self->position, n);
        self->position += n;
        *count = static_cast<uint16_t>(n);
        return *count;
    }
};

}  // namespace kit
