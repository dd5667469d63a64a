// Telling the kinds of file the kit reads apart, so that a command given the
// wrong kind can say what it was given and which command reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kit {

enum class file_kind { png_picture, view_file, master_file, palette, game_state, unknown };

struct kind_guess {
    file_kind kind = file_kind::unknown;
    std::string what;  // "a PNG picture (1120 x 480, 8-bit palette)"
};

// In this order: the PNG signature, a view file's size trailer that adds up
// to its length, a palette's size or header, one sound packed stream, the
// game state file's length.
kind_guess guess_file_kind(std::span<const uint8_t> bytes);

// "is a PNG picture (...), not a stadium view file; pack and preview read
// it", or "" when bytes are not recognisably another kind than wanted.
std::string wrong_kind_text(std::span<const uint8_t> bytes, file_kind wanted);

}  // namespace kit
