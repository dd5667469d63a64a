// What the tool's tests add to the shared fixtures: noise strips and the
// split of a view file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "stadium_files/view_file_layout.h"
#include "tests/support/files.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"

using fixture::bytes;
using fixture::DISK_SPACE_REPORT;
using fixture::entry_names;
using fixture::expected_view;
using fixture::file_exists;
using fixture::game_state;
using fixture::master_file;
using fixture::OPENING_TEXT;
using fixture::read_file;
using fixture::run_tool;
using fixture::scratch_dir;
using fixture::SEVEN_DOTS;
using fixture::synthetic_panorama;
using fixture::tool_result;
using fixture::write_file;

// Overwrites the columns [first, end) of every row with random bytes.
void add_noise(bytes& panorama, uint32_t first_column, uint32_t end_column);

// The seven chunks of a stadium view file, split by its size trailer; fails
// the test when the layout does not add up.
std::vector<bytes> split_view_file(const bytes& file);
