// Scratch game directories, synthetic panoramas and runs of the built tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stadium_prep/geometry.h"

using bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class scratch_directory {
  public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  private:
    std::string path_;
};

void write_file(const std::string& path, const bytes& content);
bytes read_file(const std::string& path);  // fails the test when missing
bool file_exists(const std::string& path);
std::vector<std::string> directory_entries(const std::string& path);  // sorted

// A game state file of 7,446 bytes (or `length`) with the 8 name bytes at
// offset 7420; the other bytes are filler that is not NUL.
bytes game_state_with_name(const std::string& name_field, std::size_t length = 7446);

// A panorama of the given number of rows, PANORAMA_WIDTH bytes a row: flat
// blocks whose shade depends on their place, with sparse noise, so every view
// differs and packs to a few kilobytes.
bytes synthetic_panorama(uint32_t rows);

// Overwrites the columns [first, end) of every row with random bytes.
void add_noise(bytes& panorama, uint32_t first_column, uint32_t end_column);

// View v of a panorama, cut here independently of the tool; rows the picture
// does not have are zero.
bytes expected_view(const bytes& panorama, uint32_t v);

// The panorama packed as a stadium master file by our encoder.
bytes master_file(const bytes& panorama);

// The seven chunks of a stadium view file, split by its size trailer; fails
// the test when the layout does not add up.
std::vector<bytes> split_view_file(const bytes& file);

struct run_options {
    uint64_t file_size_limit = 0;  // RLIMIT_FSIZE for the run; 0: none
    std::string input;             // standard input, then end of input
};

struct run_result {
    int exit_status = -1;  // -1 when the tool did not exit normally
    std::string output;    // standard output
};

// Runs the built stadium-prep in the directory with no arguments.
run_result run_tool(const std::string& directory, const run_options& options = {});

inline const std::string OPENING_TEXT = "\n\nCreating Temporary Stadium File\nPlease Wait...";
inline const std::string SEVEN_DOTS = ".......";
inline const std::string DISK_SPACE_REPORT =
    "\nERROR!!!\n\nNot enough hard disk space for temporary stadium files.\nApproximately, 250K is needed.";
