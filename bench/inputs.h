// The bench's inputs: the seven views of every picture in the picture
// folder and of the pictures the project draws itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace bench {

struct view_input {
    std::string name;  // "picture/v3"
    std::vector<uint8_t> bytes;
};

struct input_set {
    std::vector<std::string> pictures;  // in load order
    std::vector<view_input> views;
    std::vector<std::string> problems;  // files that could not be used
};

// The picture folder: $STADIUM_PICTURES if set, else ../shared/pictures
// beside the repository.
std::string default_picture_folder();

// The pictures the project draws itself: the demo stadium and the plain
// drawn and dithered stadiums.
std::vector<picture> own_pictures();

input_set load_inputs(const std::string& picture_folder);

// `bytes` of the kind bench/kit_io.sh gives the kit: rows of flat colour
// with a little noise, each row the one before turned by a few bytes.
std::vector<uint8_t> kit_large_input(std::size_t bytes);

}  // namespace bench
