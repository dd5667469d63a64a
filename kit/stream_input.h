// Opens the input of a stream command: a file, or stdin for "-".
#pragma once

#include <string>

namespace kit {

// Returns the descriptor or -1 with the error text in error.
int open_input(const std::string& path, std::string& error);
void close_input(int fd);

}  // namespace kit
