// Whether a picture's size fits a panorama the views can be cut from.
#pragma once

#include <cstdint>
#include <string>

// What is wrong with a picture of width x height pixels as a panorama, in
// words for a message after the picture's name ("" when it is fine): it must
// be PANORAMA_WIDTH wide and reach down to the band's last row.
std::string panorama_size_problem(uint32_t width, uint32_t height);
