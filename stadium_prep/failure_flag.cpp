/*
 * Holds the run's failure state, which starts with no failure recorded.
 */
#include "stadium_prep/failure_flag.h"

uint8_t failure_flag = 0;
uint8_t oversized_view = NO_VIEW;
uint8_t directory_held = 0;
