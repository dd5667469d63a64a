// Shared helpers of the kit tests: a scratch directory per test, running
// the built programs, and small file utilities.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kit_test {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it when the test ends.
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

struct run_result {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line; stdin is /dev/null unless the line redirects it.
run_result run_shell(const std::string& command_line, const fs::path& working_directory = {});

// Runs stadium-kit with the arguments (each quoted for the shell).
run_result run_kit(const std::vector<std::string>& args);

std::string quote(const std::string& s);
const char* kit_program();

std::vector<uint8_t> read_bytes(const fs::path& path);
void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes);

// Deterministic bytes with structure an encoder can find: runs, repeats and noise.
std::vector<uint8_t> sample_bytes(size_t size, uint32_t seed);

// Lines in text, not counting an empty final one.
size_t line_count(const std::string& text);

}  // namespace kit_test
