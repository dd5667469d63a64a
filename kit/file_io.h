// Whole-file reads with a size cap, and output files that appear only when
// complete: written under a temporary name beside the target and renamed
// into place by commit().
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kit {

// Reads the whole file ("-" is stdin). Returns an error text ("" on success);
// a file longer than max_bytes is an error.
std::string read_file(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out);

// True when both paths exist and name the same file (a command must not
// overwrite its own input).
bool same_file(const std::string& a, const std::string& b);

// Turns an errno value into a lower-case message.
std::string describe_errno(int error_number);

class output_file {
  public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    // "-" is stdout. A path that exists and is not a regular file (a pipe,
    // /dev/null) is written directly; a regular file is replaced on commit.
    // Returns an error text ("" on success).
    std::string open(const std::string& path);

    // Writes everything or records the failure; returns false on failure.
    bool write(std::span<const uint8_t> bytes);
    bool failed() const { return error_ != 0; }
    std::string error_text() const { return describe_errno(error_); }

    // Makes the output final. Returns an error text ("" on success).
    std::string commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

  private:
    int fd_ = -1;
    bool owns_fd_ = false;
    bool committed_ = false;
    int error_ = 0;
    std::string target_;
    std::string temporary_;  // empty when written directly
};

}  // namespace kit
