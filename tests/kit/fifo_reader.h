// A FIFO read on a thread of the test's own while a kit run writes to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

namespace kit_test {

// The reader is open before the kit opens the FIFO, and a writer of the
// test's own keeps it from seeing the end before the kit has written (or,
// refusing, never opened it); the bytes are read as they come.
class fifo_reader {
  public:
    explicit fifo_reader(const std::filesystem::path& fifo);
    ~fifo_reader();
    fifo_reader(const fifo_reader&) = delete;
    fifo_reader& operator=(const fifo_reader&) = delete;

    // Whether both ends could be opened and the reading began.
    bool reading() const { return thread_.joinable(); }
    // Once the kit has ended: lets the reader see the end, closes both
    // ends, and gives all it read.
    std::vector<uint8_t> bytes();

  private:
    int reader_ = -1;
    int keeper_ = -1;
    std::vector<uint8_t> got_;
    std::thread thread_;
};

}  // namespace kit_test
