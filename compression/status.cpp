// The status texts, for the C interface and the inline C++ one alike.
#include "packed_stream.h"

extern "C" const char* packed_status_text(int status) {
    switch (status) {
        case PACKED_OK:
            return "ok";
        case PACKED_INVALID_PARAMETERS:
            return "invalid parameters: literal mode, dictionary size or level not supported, a null "
                   "pointer, or a push work area not started";
        case PACKED_BAD_HEADER:
            return "damaged stream: bad header";
        case PACKED_DISTANCE_TOO_FAR:
            return "damaged stream: a copy reaches before the start of the data";
        case PACKED_INPUT_ENDED:
            return "input ended before the end marker";
        case PACKED_OUTPUT_FAILED:
            return "output could not be written";
        case PACKED_OUTPUT_TOO_SMALL:
            return "output does not fit in the space given";
        case PACKED_OUT_OF_MEMORY:
            return "out of memory for the work area";
        case PACKED_INPUT_FAILED:
            return "input could not be read";
        case PACKED_NEEDS_INPUT:
            return "more input needed";
        case PACKED_NEEDS_ROOM:
            return "more output room needed";
        default:
            return "unknown status";
    }
}

// Progress and success are the only values that are not errors: a status
// from a newer library, or garbage, counts as a failure.
extern "C" int packed_is_error(int status) {
    return status != PACKED_OK && status != PACKED_NEEDS_INPUT && status != PACKED_NEEDS_ROOM;
}
