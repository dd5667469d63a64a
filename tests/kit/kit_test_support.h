// Helpers of the kit tests: running the built programs through the shell,
// sample data and text utilities; scratch directories and files are shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace kit_test {

namespace fs = std::filesystem;

using fixture::read_file;
using fixture::read_file_or_empty;
using fixture::scratch_dir;
using fixture::write_file;

struct run_result {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line; stdin is /dev/null unless the line redirects it.
run_result run_shell(const std::string& command_line, const fs::path& working_directory = {});

// Runs stadium-kit with the arguments (each quoted for the shell).
run_result run_kit(const std::vector<std::string>& args);
// The shell command line run_kit runs, for a test to add redirections to.
std::string kit_line(const std::vector<std::string>& args);

std::string quote(const std::string& s);
const char* kit_program();

// Deterministic bytes with structure an encoder can find: runs, repeats and noise.
std::vector<uint8_t> sample_bytes(size_t size, uint32_t seed);

// Lines in text, not counting an empty final one.
size_t line_count(const std::string& text);

}  // namespace kit_test
