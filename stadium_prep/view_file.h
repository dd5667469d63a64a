// Writing the stadium view file the game reads.
#pragma once

// Creates (or overwrites) "stadiums\stadium.cpd" and writes the seven views,
// each packed on its own, then the little-endian 16-bit size of each. Prints
// one dot per view. Any byte that does not reach the file, including through a
// failed flush or close, sets failure_flag; the remaining views and the sizes
// are still attempted. When the file cannot be created nothing happens.
void write_view_file();
