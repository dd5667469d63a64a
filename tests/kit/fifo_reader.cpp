/*
 * Drains a FIFO on its own thread, from the constructor until bytes() closes the writing end and
 * joins; the destructor does the same if nobody asked for the bytes.
 */
#include "fifo_reader.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace kit_test {

fifo_reader::fifo_reader(const std::filesystem::path& fifo) {
    // Without O_NONBLOCK this would wait for a writer; the flag is cleared below so that reads
    // wait for data.
    reader_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader_ < 0) return;
    keeper_ = open(fifo.c_str(), O_WRONLY);
    if (keeper_ < 0 || fcntl(reader_, F_SETFL, 0) != 0) return;
    thread_ = std::thread([this] {
        uint8_t block[4096];
        for (ssize_t n; (n = read(reader_, block, sizeof block)) != 0;)
            if (n > 0)
                got_.insert(got_.end(), block, block + n);
            else if (errno != EINTR)
                break;
    });
}

std::vector<uint8_t> fifo_reader::bytes() {
    // Must come before the join: while this writer is open, read never reports the end.
    if (keeper_ >= 0) close(keeper_);
    keeper_ = -1;
    if (thread_.joinable()) thread_.join();
    // The FIFO then has no reader again, as a test may need it to.
    if (reader_ >= 0) close(reader_);
    reader_ = -1;
    return got_;
}

fifo_reader::~fifo_reader() {
    bytes();
}

}  // namespace kit_test
