// The kit's commands. Each takes the arguments after its own name and
// returns the exit status: 0 success, 1 bad input or failed I/O, 2 wrong usage.
#pragma once

#include <span>

namespace kit {

using arguments = std::span<char* const>;

int compress_command(arguments args);
int decompress_command(arguments args);
int demo_command(arguments args);
int pack_command(arguments args);
int unpack_command(arguments args);
int views_command(arguments args);
int check_command(arguments args);
int palette_command(arguments args);
int name_command(arguments args);
int preview_command(arguments args);
int compare_command(arguments args);

// The whole program: picks the command from argv[1].
int run_kit(int argc, char** argv);

}  // namespace kit
