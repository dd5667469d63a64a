// Context callbacks of the compression library over file descriptors and
// output files, so that the stream commands never hold a whole file.
#pragma once

#include <cstdint>

#include "kit/file_io.h"
#include "packed_stream.hpp"

namespace kit {

struct fd_reader {
    int fd = -1;
    int error = 0;  // errno of a failed read; the library then sees the end of input
    uint64_t bytes = 0;
    packed::byte_source source() { return {&read, this}; }
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count);
};

struct file_writer {
    output_file* file = nullptr;
    uint64_t bytes = 0;
    packed::byte_sink sink() { return {&write, this}; }
    static bool write(void* context, const uint8_t* buffer, uint16_t count);
};

}  // namespace kit
