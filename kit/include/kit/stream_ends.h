// The two ends of a stream command (compress, decompress): the input and the
// output file, opened together, with the library's callbacks over them.
#pragma once

#include <string>

#include "kit_io/file_io.h"

namespace kit {

struct stream_ends {
    fd_reader reader;
    output_file out;
    file_writer writer{&out};

    stream_ends() = default;
    stream_ends(const stream_ends&) = delete;
    stream_ends& operator=(const stream_ends&) = delete;
    ~stream_ends() { close(); }

    // Opens both ends, the input first, so that a missing input is what gets
    // reported rather than an output it would have replaced; an existing
    // output is refused without force (see refuse_output). Returns -1 when
    // both are open; otherwise the message naming the failing file has been
    // printed and the exit status is returned.
    int open(const std::string& input_path, const std::string& output_path, bool force, bool binary);
    // Closes the input; the output stays open until committed or discarded.
    void close();
};

}  // namespace kit
