/*
 * Opens the input and output of a stream command together, or neither. The checks that need no
 * open file run first; once the input is open, each later failure closes it before returning.
 */
#include "kit/stream_ends.h"

#include "kit/cli.h"
#include "kit_io/file_io.h"
#include "kit_io/output_guard.h"

namespace kit {

int stream_ends::open(const std::string& input_path, const std::string& output_path, bool force,
                      bool binary) {
    if (int rc = refuse_input_as_output(input_path, output_path); rc >= 0) return rc;
    // A closed descriptor named as the output is told before the input is
    // opened, which would take its number.
    if (const int fd = output_descriptor(output_path); fd >= 0)
        if (std::string problem = descriptor_problem_text(fd); !problem.empty())
            return fail(shown_path(output_path), problem);

    std::string error;
    reader.fd = open_input(input_path, error);
    if (reader.fd < 0) return fail(input_path, error);
    if (std::string refusal = refuse_output(output_path, force, binary); !refusal.empty()) {
        close();
        return fail(shown_path(output_path), refusal);
    }
    if (error = out.open(output_path); !error.empty()) {
        close();
        return fail(shown_path(output_path), error);
    }
    return -1;
}

void stream_ends::close() {
    // Resetting the descriptor makes a second call harmless, which the destructor relies on after
    // an explicit close.
    if (reader.fd >= 0) close_input(reader.fd);
    reader.fd = -1;
}

}  // namespace kit
