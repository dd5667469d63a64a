/*
 * Judges whether a string can serve as a stadium name, or as the name of a master file, and words
 * the answer for a message. Both checks return an empty string for a good name and otherwise a
 * phrase that starts with a verb, so the caller puts the name in front. The file-name check splits
 * off the extension and passes the stem to the name check, and shown_name uses that check to
 * choose between the bare name and a quoted, escaped one.
 */
#include "pictures/portable_name.h"

#include <algorithm>
#include <cstdio>

#include "stadium_files/file_names.h"
#include "stadium_files/stadium_name.h"

namespace pictures {

namespace {

bool portable_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// DOS and Windows open these as devices whatever the extension: no file
// stadiums\CON.sdm can exist there.
bool device_name(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    // The size test comes first so that upper[3] exists: com1 is a device, COM and COM10 are not.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
           upper[3] <= '9';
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
    if (device_name(name))
        return "is a device on DOS and Windows (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9), which no file can "
               "be named";
    return "";
}

std::string master_file_name_problem(std::string_view file_name) {
    const std::string_view extension = MASTER_EXTENSION;
    const size_t dot = file_name.rfind('.');
    // Without a dot, rfind gives npos and the stem is the whole name. With several, the last one
    // splits: a.b.sdm leaves a.b, which the name check rejects for its dot.
    const std::string_view stem = file_name.substr(0, dot);
    const std::string_view given = dot == std::string_view::npos ? "" : file_name.substr(dot);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Only the given side is folded, so MASTER_EXTENSION has to be in lower case; the size test
    // keeps std::equal within it.
    const bool extension_matches =
        given.size() == extension.size() &&
        std::equal(given.begin(), given.end(), extension.begin(), [&](char a, char b) { return lower(a) == b; });
    if (!extension_matches)
        return given.empty() ? "has no extension; the game looks for NAME" + std::string(extension)
                             : "has the extension " + std::string(given) + "; the game looks for NAME" +
                                   std::string(extension);
    if (std::string problem = portable_name_problem(stem); !problem.empty())
        return "has the name " + shown_name(stem) + ", which " + problem;
    return "";
}

std::string shown_name(std::string_view name) {
    if (portable_name_problem(name).empty()) return std::string(name);
    std::string shown = "\"";
    for (char c : name) {
        if (portable_char(c) || c == ' ' || c == '.') {
            shown += c;
        } else {
            // Four characters and the terminator. The cast stops a negative char from widening:
            // byte E9 gives \xE9, where sign extension would give FFFFFFE9.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            shown += escaped;
        }
    }
    return shown + "\"";
}

}  // namespace pictures
