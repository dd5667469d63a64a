/*
 * Builds the count texts of messages; count_of leaves the digits to with_commas.
 */
#include "pictures/count_text.h"

namespace pictures {

std::string with_commas(uint64_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right, so the positions still to come stay valid: 1234567, 1234,567,
    // 1,234,567.
    for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, ',');
    return digits;
}

std::string count_of(uint64_t n, const char* one, const char* many) {
    return with_commas(n) + " " + (n == 1 ? one : many);
}

}  // namespace pictures
