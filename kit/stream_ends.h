// The two ends of a stream command (compress, decompress): the input and the
// output file, opened together, with the library's callbacks over them.
#pragma once

#include <string>

#include "kit/file_io.h"

namespace kit {

struct stream_ends {
    fd_reader reader;
    output_file out;
    file_writer writer{&out};

    stream_ends() = default;
    stream_ends(const stream_ends&) = delete;
    stream_ends& operator=(const stream_ends&) = delete;
    ~stream_ends() { close(); }

    // Opens both ends. Returns -1 when both are open; otherwise the message
    // naming the failing file has been printed and the exit status is returned.
    int open(const std::string& input_path, const std::string& output_path);
    // Closes the input; the output stays open until committed or discarded.
    void close();
};

}  // namespace kit
