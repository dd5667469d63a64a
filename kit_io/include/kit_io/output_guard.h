// The gzip rules for outputs: an existing file is replaced, and binary data
// is written to a terminal, only when the user forces it with -f.
#pragma once

#include <string>
#include <vector>

namespace kit {

// Where the refusal text comes from: "already exists; not replaced (use -f
// to replace it)" and the like. Returns "" when path may be written. Pipes,
// devices and other files that are not regular files are written through;
// so is a descriptor named as "-", /dev/stdout or /dev/fd/N, which is
// refused only for binary data on a terminal, as "-" is.
std::string refuse_output(const std::string& path, bool force, bool binary);

// Refuses an output that is the command's own input, which writing would
// destroy before it is read, or feed back into it: compared by the file each
// opens (device and inode), however either is spelled ("-", /dev/stdin,
// /dev/stdout, /dev/fd/N, /proc/self/fd/N, links), when the output is a
// regular file or the same FIFO; a device is never refused. Returns -1 when
// they differ; otherwise prints the message naming the output and returns 1.
int refuse_input_as_output(const std::string& input, const std::string& output);

// Checks every output before anything is written, so that a refusal leaves
// all of them as they were. Returns -1 when all may be written; otherwise
// prints the message naming the first refused file and returns 1.
int refuse_outputs(const std::vector<std::string>& paths, bool force);

}  // namespace kit
