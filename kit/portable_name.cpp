/*
 * Tests whether a stadium name keeps to characters that work in file names, and prepares names for
 * messages: one that passes is shown bare, any other is quoted with its unusual bytes escaped.
 */
#include "kit/portable_name.h"

#include <algorithm>
#include <cstdio>

#include "stadium_files/stadium_name.h"

namespace kit {

namespace {

bool portable_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string portable_name_problem(std::string_view name) {
    if (name.empty())
        return "is empty; a stadium name has 1 to " + std::to_string(NAME_BYTES) + " characters";
    if (name.size() > NAME_BYTES)
        return "has " + std::to_string(name.size()) + " characters; a stadium name has at most " +
               std::to_string(NAME_BYTES);
    if (!std::all_of(name.begin(), name.end(), portable_char))
        return "holds a character other than A-Z a-z 0-9 _ -, the ones every system can name a file with";
    return "";
}

// The quote mark and the backslash are escaped too, so the quoted form stays unambiguous: a/b
// becomes "a\x2Fb".
std::string shown_name(std::string_view name) {
    if (portable_name_problem(name).empty()) return std::string(name);
    std::string shown = "\"";
    for (char c : name) {
        if (portable_char(c) || c == ' ' || c == '.') {
            shown += c;
        } else {
            // Room for the backslash, the x, two hex digits and the terminating zero. The cast
            // below keeps a byte such as 0xE9 from being sign-extended into more digits.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            shown += escaped;
        }
    }
    return shown + "\"";
}

}  // namespace kit
