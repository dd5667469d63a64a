// The dictionary sizes compress takes, as the library gives them, for its
// check and for the usage texts that list them.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// "1024|2048|4096" with separators "|" and "|", or "1024, 2048 or 4096"
// with ", " and " or ".
std::string dictionary_sizes(std::string_view between, std::string_view last);

bool valid_dictionary_size(int size);

}  // namespace kit
