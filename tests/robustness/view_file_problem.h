// Checks a stadium view file written by the tool under test.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace fixture {

// Checks a stadium view file against the views it must hold: its layout by
// the trailer, and every chunk, decoded by the library and by the reference
// decoder. Returns what is wrong, or an empty string.
std::string view_file_problem(const bytes& file, const std::vector<bytes>& views);

}  // namespace fixture
