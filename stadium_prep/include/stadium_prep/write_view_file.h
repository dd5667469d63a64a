// Writing the stadium view file the game reads.
#pragma once

#include <string_view>

#include "stadium_files/file_names.h"

// The name the view file is written under until it is whole and on the disk,
// beside it. Fixed, so a file left by a run that was killed outright is
// simply replaced by the next run.
inline constexpr char VIEW_FILE_TEMPORARY_PATH[] = "stadiums\\stadium.new";
static_assert(std::string_view(VIEW_FILE_TEMPORARY_PATH).starts_with(std::string_view(STADIUMS_DIRECTORY)) &&
                  VIEW_FILE_TEMPORARY_PATH[sizeof STADIUMS_DIRECTORY - 1] == '\\',
              "the temporary file is in the stadiums directory, beside the view file");

// Writes the seven views of "stadiums\stadium.cpd", each packed on its own,
// then the little-endian 16-bit size of each, and puts the file in place of
// the old one only once it is complete. Prints one dot per view.
//
// From before the old file is removed or emptied until the new one is whole
// on the disk, the control record is marked as a failed preparation; then it
// is put back as it was (a record that cannot be marked leaves the run
// unguarded, not skipped; one that cannot be put back fails the run). A view
// file that is a symbolic link stays one: the file it leads to is replaced.
//
// When the file may not be written (no stadiums directory, a read-only file,
// a name taken by something that is not a regular file) nothing happens and
// the old file stays. Where the directory refuses the new file but the old
// one may be written, it is written in place. A stadiums directory that may
// not be read is written unlocked. When another preparation holds the
// stadiums directory for longer than LOCK_WAIT_MS, failure_flag and
// directory_held are set and nothing is touched. Any byte that does not
// reach the disk, and running out of space, quota or file handles on the
// way, sets failure_flag; the remaining views and the sizes are still
// attempted, and then no view file and no temporary file is left. Running
// out of memory ends the run before the view file is touched.
void write_view_file();
