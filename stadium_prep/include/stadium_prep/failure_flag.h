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

// Set to 1 by the view file stage when another preparation held the stadiums
// directory for longer than the tool waits for it. failure_flag is set too;
// the view file is then that run's, and the failure report leaves it alone.
extern uint8_t directory_held;
