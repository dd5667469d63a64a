/*
 * Adapts a file descriptor and an output file to the compression library's callbacks: each finds
 * its object through the context pointer and adds to that object's byte count.
 */
#include "kit/byte_streams.h"

#include <unistd.h>

#include <cerrno>
#include <span>

namespace kit {

uint16_t fd_reader::read(void* context, uint8_t* buffer, uint16_t* count) {
    auto* self = static_cast<fd_reader*>(context);
    uint16_t wanted = *count;
    uint16_t got = 0;
    // Fill the request where possible: a pipe hands over little at a time.
    while (got < wanted && self->error == 0) {
        ssize_t n = ::read(self->fd, buffer + got, wanted - got);
        if (n < 0) {
            // A signal can interrupt the read before any data arrives, so the same request is made
            // again.
            if (errno == EINTR) continue;
            self->error = errno;
            break;
        }
        if (n == 0) break;
        got = static_cast<uint16_t>(got + n);
    }
    // Bytes that arrived before an error are still counted and handed over.
    self->bytes += got;
    *count = got;
    return got;
}

bool file_writer::write(void* context, const uint8_t* buffer, uint16_t count) {
    auto* self = static_cast<file_writer*>(context);
    if (!self->file->write(std::span<const uint8_t>(buffer, count))) return false;
    self->bytes += count;
    return true;
}

}  // namespace kit
