#include "stadium_prep/failure_flag.h"

uint8_t failure_flag = 0;
uint8_t oversized_view = NO_VIEW;
