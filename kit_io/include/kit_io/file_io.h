// The kit's file I/O, all of it: inputs ("-" is stdin) read whole with a size
// cap or streamed, output files that appear only when complete (written
// under a temporary name beside the target and renamed into place by
// commit()), and the compression library's callbacks over both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "packed_stream.hpp"

namespace kit {

// Streams are read and written in blocks of this size: the library asks for
// and hands over a few hundred bytes at a time, and a system call for each
// would cost more than the decoding.
inline constexpr std::size_t IO_BLOCK_BYTES = 65536;

// Opens an input for reading. Returns the descriptor, or -1 with the error
// text in error (a directory is refused).
int open_input(const std::string& path, std::string& error);
void close_input(int fd);

// Reads the whole file ("-" is stdin). Returns an error text ("" on success);
// a file longer than max_bytes is an error.
std::string read_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out);

// Reads from an open input until out holds max_bytes or the input ends,
// appending to what out holds: a file can be read a part at a time, as far
// as its first bytes say it may be. Returns an error text ("" on success).
std::string read_up_to(int fd, size_t max_bytes, std::vector<uint8_t>& out);

// Reads the first max_bytes of a file, or all of a shorter one.
std::string read_file_start(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out);

// True when both paths exist and name the same file (a command must not
// overwrite its own input).
bool same_file(const std::string& a, const std::string& b);

// The descriptor an output names: standard output for "-", N for
// /dev/stdout, /dev/fd/N and any link that leads into /proc/self/fd; -1 for
// any other output. Such an output is written through the descriptor.
int output_descriptor(const std::string& path);

// What keeps the descriptor from taking an output, as an error text ("" when
// it is open for writing).
std::string descriptor_problem_text(int fd);

// Turns an errno value, or a system error code, into a lower-case message.
std::string describe_errno(int error_number);
std::string describe_error(const std::error_code& error);

class output_file {
  public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    // "-" is stdout, and an output that names a descriptor (see
    // output_descriptor) is written through it. A path that exists and is not
    // a regular file (a FIFO, /dev/null) is written directly; a FIFO that no
    // process reads is an error, not a wait. A regular file is replaced on
    // commit, by a file made beside it; a symbolic link stays, and the file
    // it leads to is replaced (or made). Returns an error text ("" on
    // success).
    std::string open(const std::string& path);

    // Writes everything or records the failure; returns false on failure.
    // Small writes are gathered into blocks, so a failure may show only at a
    // later write or at commit().
    bool write(std::span<const uint8_t> bytes);
    bool failed() const { return error_ != 0; }
    std::string error_text() const { return describe_errno(error_); }

    // Writes out what is gathered and closes the file, so that every
    // failure of writing it has shown; only the rename into place is left
    // to commit(). Returns an error text ("" on success).
    std::string finish();
    // Makes the output final (after finish(), when not called yet).
    // Returns an error text ("" on success).
    std::string commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

  private:
    bool write_through(std::span<const uint8_t> bytes);
    bool flush();

    int fd_ = -1;
    bool owns_fd_ = false;
    bool committed_ = false;
    bool finished_ = false;
    int error_ = 0;
    std::string target_;
    std::string temporary_;             // empty when written directly
    std::unique_ptr<uint8_t[]> block_;  // IO_BLOCK_BYTES, taken at the first small write
    std::size_t block_used_ = 0;
};

// Writes a whole buffer to a file that appears only when complete. Returns
// an error text ("" on success).
std::string write_whole_file(const std::string& path, std::span<const uint8_t> bytes);

// The library's source over an input descriptor, so that the stream commands
// never hold a whole file.
struct fd_reader {
    int fd = -1;
    int error = 0;       // errno of a failed read; the library then sees the end of input
    uint64_t bytes = 0;  // handed to the library
    // Told the bytes read so far after each block, for a progress line.
    void (*told)(void* context, uint64_t done) = nullptr;
    void* told_context = nullptr;
    uint64_t taken = 0;  // read from fd
    // Read ahead in blocks of IO_BLOCK_BYTES; [next, end) not handed over yet.
    std::unique_ptr<uint8_t[]> block;
    std::size_t next = 0;
    std::size_t end = 0;
    packed::byte_source source() { return {&read, this}; }
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count);
};

// The library's sink into an output file.
struct file_writer {
    output_file* file = nullptr;
    uint64_t bytes = 0;
    packed::byte_sink sink() { return {&write, this}; }
    static bool write(void* context, const uint8_t* buffer, uint16_t count);
};

}  // namespace kit
