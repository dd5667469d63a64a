/*
 * Turns a panorama's bytes into a master file's packed stream and back, wholly in memory. Packing
 * is one library call with fixed settings. Unpacking pulls from a memory_source and pushes into a
 * capped_sink, which appends to the result until the next block would pass the caller's limit.
 */
#include "kit/master_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "kit/memory_source.h"
#include "packed_stream.hpp"

namespace kit {

packed::result pack_master(std::span<const uint8_t> panorama) {
    return packed::compress_bytes(panorama, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE,
                                  packed::DEFAULT_LEVEL);
}

namespace {

struct capped_sink {
    unpacked_master* out;
    size_t max_bytes;
    static bool write(void* context, const uint8_t* buffer, uint16_t count) {
        auto* self = static_cast<capped_sink*>(context);
        // Held bytes never exceed max_bytes, so the subtraction cannot wrap. With a limit of 100
        // and 90 held, 10 more fit; 11 set too_large and add nothing.
        if (count > self->max_bytes - self->out->bytes.size()) {
            self->out->too_large = true;
            return false;
        }
        self->out->bytes.insert(self->out->bytes.end(), buffer, buffer + count);
        return true;
    }
};

}  // namespace

unpacked_master unpack_master(std::span<const uint8_t> master, size_t max_bytes) {
    unpacked_master out;
    memory_source source{master};
    capped_sink sink{&out, max_bytes};
    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    out.code = packed::decompress(source.source(), {&capped_sink::write, &sink}, work.get());
    return out;
}

}  // namespace kit
