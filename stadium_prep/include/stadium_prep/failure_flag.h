// What the stages of a run tell the end of the run about failures.
#pragma once

#include <cstdint>

// Set to 1 by the view file stage when the stadium view file cannot be
// trusted (a short write, or a view too large to record); clear at start.
extern uint8_t failure_flag;

// The first view whose packed form is too large for the size trailer, or
// NO_VIEW. When set, failure_flag is set too.
inline constexpr uint8_t NO_VIEW = 0xFF;
extern uint8_t oversized_view;
