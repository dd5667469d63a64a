#include "packed_stream.hpp"

namespace packed {

const char* status_text(status s) {
    switch (s) {
        case status::ok:
            return "ok";
        case status::invalid_parameters:
            return "invalid parameters: literal mode, dictionary size or level not supported, or a null "
                   "pointer";
        case status::bad_header:
            return "damaged stream: bad header";
        case status::distance_too_far:
            return "damaged stream: a copy reaches before the start of the data";
        case status::input_ended:
            return "input ended before the end marker";
        case status::output_failed:
            return "output could not be written";
        case status::output_too_small:
            return "output does not fit in the space given";
        case status::out_of_memory:
            return "out of memory for the work area";
        case status::input_failed:
            return "input could not be read";
        case status::needs_input:
            return "more input needed";
        case status::needs_room:
            return "more output room needed";
    }
    return "unknown status";
}

}  // namespace packed

extern "C" const char* packed_status_text(int status) {
    if (status < PACKED_OK || status > PACKED_NEEDS_ROOM) return "unknown status";
    return packed::status_text(static_cast<packed::status>(status));
}
