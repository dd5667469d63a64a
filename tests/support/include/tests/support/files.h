// Scratch directories, whole-file reads and writes, and directory listings
// for the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

using bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes (write bits are put back first, so
// read-only leftovers do not stay behind).
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

  private:
    std::filesystem::path path_;
};

// Fails the test when the file cannot be written.
void write_file(const std::filesystem::path& path, const bytes& content);
// Fails the test when the file cannot be read.
bytes read_file(const std::filesystem::path& path);
// Empty, without a failure, when there is no file to read.
bytes read_file_or_empty(const std::filesystem::path& path);
// A dangling link counts: something is there.
bool file_exists(const std::filesystem::path& path);
// The names in a directory, sorted, so that a listing compares as a whole.
// Fails the test when the directory cannot be read.
std::vector<std::string> entry_names(const std::filesystem::path& directory);

}  // namespace fixture
