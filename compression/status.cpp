#include "packed_stream.hpp"

namespace packed {

const char* status_text(status s) {
    switch (s) {
        case status::ok:
            return "ok";
        case status::invalid_parameters:
            return "invalid literal mode or dictionary size";
        case status::bad_header:
            return "damaged stream: bad header";
        case status::distance_too_far:
            return "damaged stream: a copy reaches before the start of the data";
        case status::input_ended:
            return "input ended before the end marker";
        case status::output_failed:
            return "output could not be written";
    }
    return "unknown status";
}

}  // namespace packed
