/*
 * Works out what kind of file some bytes are from their content alone, and words the message for a
 * file given in the wrong place. guess_file_kind tries one format after another and the first
 * match wins, so the order of its tests is part of the result. wrong_kind_text joins that guess
 * with the two phrase tables, kind_name and readers.
 */
#include "kit/file_kind.h"

#include "kit/cli.h"
#include "pictures/master_file.h"
#include "pictures/palette.h"
#include "pictures/png_io.h"
#include "pictures/portable_name.h"
#include "pictures/view_file_check.h"
#include "stadium_files/stadium_name.h"
#include "stadium_files/view_file_layout.h"

namespace kit {

namespace {

// The phrases carry their article because they are set into sentences such as "is a palette, not a
// PNG picture". A new kind needs a case here and in readers, or it is described as unknown.
const char* kind_name(file_kind kind) {
    switch (kind) {
        case file_kind::png_picture:
            return "a PNG picture";
        case file_kind::view_file:
            return "a stadium view file";
        case file_kind::master_file:
            return "a stadium master file";
        case file_kind::palette:
            return "a palette";
        case file_kind::game_state:
            return "a game state file";
        case file_kind::unknown:
            break;
    }
    return "a file of unknown kind";
}

// Gives the clause that follows the semicolon in wrong_kind_text, telling the user which commands
// do take the file.
const char* readers(file_kind kind) {
    switch (kind) {
        case file_kind::png_picture:
            return "pack and preview read it";
        case file_kind::view_file:
            return "check and views read it";
        case file_kind::master_file:
            return "unpack and preview read it";
        case file_kind::palette:
            return "unpack, views and preview take it as --palette";
        case file_kind::game_state:
            return "name shows and sets its stadium, given the game directory";
        case file_kind::unknown:
            break;
    }
    return "";
}

}  // namespace

kind_guess guess_file_kind(std::span<const uint8_t> bytes) {
    if (pictures::looks_like_png(bytes)) {
        const std::string header = pictures::describe_png(bytes);
        return {file_kind::png_picture,
                std::string(kind_name(file_kind::png_picture)) + (header.empty() ? "" : " (" + header + ")")};
    }
    if (pictures::has_view_file_layout(bytes)) return {file_kind::view_file, kind_name(file_kind::view_file)};
    pictures::palette colours;
    // An empty error text means the bytes parsed as a palette. The colours themselves are not
    // used.
    if (pictures::parse_palette(bytes, colours).empty())
        return {file_kind::palette, kind_name(file_kind::palette)};
    // Unpacking is the test for a master file; the second argument caps the output at the largest
    // picture size.
    const pictures::unpacked_master master = pictures::unpack_master(bytes, pictures::MAX_PICTURE_PIXELS);
    if (master.code == packed::status::ok) {
        const size_t length = master.bytes.size();
        // One view's worth, never whole rows of a panorama: the first chunk of
        // a view file cut short or run on.
        if (length == VIEW_BYTES)
            return {
                // Still reported as view_file, so wrong_kind_text stays silent about it where a
                // view file was wanted.
                file_kind::view_file,
                "a damaged stadium view file (its first view unpacks, but the size trailer does not add up)"};
        std::string what = std::string(kind_name(file_kind::master_file)) + " (one packed stream of " +
                           with_commas(length) + " bytes";
        // The height is named only when the bytes make whole rows: 537,600 bytes give 537600 /
        // 1120 = 480, so "a 1120 x 480 panorama".
        if (length % PANORAMA_WIDTH == 0)
            what += ", a 1120 x " + std::to_string(length / PANORAMA_WIDTH) + " panorama";
        return {file_kind::master_file, what + ")"};
    }
    // The game writes the whole record, so its length tells it apart.
    if (bytes.size() == GAME_STATE_BYTES) {
        // One byte more than the stored name, for the terminating zero.
        char name[NAME_BYTES + 1];
        take_stadium_name(bytes.data(), bytes.size(), name);
        return {file_kind::game_state, std::string(kind_name(file_kind::game_state)) +
                                           " (selecting the stadium " + pictures::shown_name(name) + ")"};
    }
    return {};
}

// Returns "" both when the kind is the wanted one and when it is unknown, as there is then no
// better explanation to offer. A palette given for a master file yields "is a palette, not a
// stadium master file; unpack, views and preview take it as --palette".
std::string wrong_kind_text(std::span<const uint8_t> bytes, file_kind wanted) {
    const kind_guess guess = guess_file_kind(bytes);
    if (guess.kind == wanted || guess.kind == file_kind::unknown) return "";
    return "is " + guess.what + ", not " + kind_name(wanted) + "; " + readers(guess.kind);
}

}  // namespace kit
