/*
 * Lists and checks the dictionary sizes the packing library takes, by doubling from its smallest
 * to its largest.
 */
#include "kit/dictionary_sizes.h"

#include "packed_stream.hpp"

namespace kit {

// For limits of 1024 and 4096, ", " and " or " would give "1024, 2048 or 4096".
std::string dictionary_sizes(std::string_view between, std::string_view last) {
    std::string text;
    for (unsigned size = packed::MIN_DICTIONARY_SIZE; size <= packed::MAX_DICTIONARY_SIZE; size *= 2) {
        if (!text.empty()) text += size == packed::MAX_DICTIONARY_SIZE ? last : between;
        text += std::to_string(size);
    }
    return text;
}

// Negative sizes are ruled out before the cast, which would turn them into large unsigned values.
bool valid_dictionary_size(int size) {
    for (unsigned s = packed::MIN_DICTIONARY_SIZE; s <= packed::MAX_DICTIONARY_SIZE; s *= 2)
        if (size >= 0 && static_cast<unsigned>(size) == s) return true;
    return false;
}

}  // namespace kit
