#include "kit_io/output_guard.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "kit_io/file_io.h"
#include "kit_io/host_io.h"
#include "kit_io/messages.h"

namespace kit {

std::string refuse_output(const std::string& path, bool force, bool binary) {
    if (force) return "";
    // A descriptor's name (/dev/stdout, /dev/fd/N) is written through, as "-" is.
    if (const int fd = output_descriptor(path); fd >= 0) {
        if (binary && is_terminal(fd))
            return "is a terminal; binary data not written (use -f to write it anyway)";
        return "";
    }
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_regular_file(status))
        return "already exists; not replaced (use -f to replace it)";
    return "";
}

namespace {

// The file a command's input or output opens: "-" is the standard stream.
// A name of a descriptor (/dev/stdin, /dev/fd/N, a link into /proc/self/fd)
// needs nothing more: the system leads it to the file the descriptor is
// open on.
file_identity opened_file(const std::string& path, int standard_fd) {
    return path == "-" ? identify_descriptor(standard_fd) : identify_path(path.c_str());
}

}  // namespace

int refuse_input_as_output(const std::string& input, const std::string& output) {
    // Compared by the files opened, however they are named: "compress - -
    // < F >> F" would read back its own output for as long as the disk
    // takes it. A device is never the same data twice (/dev/null to
    // /dev/null is fine).
    const file_identity in = opened_file(input, STDIN_FILENO);
    const file_identity out = opened_file(output, STDOUT_FILENO);
    if (in.known && out.known && out.holds_data && in.device == out.device && in.number == out.number)
        return fail(shown_path(output), "is the input file too; choose another output");
    return -1;
}

int refuse_outputs(const std::vector<std::string>& paths, bool force) {
    for (const std::string& path : paths)
        if (std::string refusal = refuse_output(path, force, true); !refusal.empty())
            return fail(shown_path(path), refusal);
    return -1;
}

}  // namespace kit
