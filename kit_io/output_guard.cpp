#include "kit_io/output_guard.h"

#include <unistd.h>

#include <filesystem>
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

int refuse_input_as_output(const std::string& input, const std::string& output) {
    // Standard output sent to the input file (">> INPUT") would spoil it, or
    // be read back as more input for as long as the command writes.
    const bool onto_input =
        output == "-" && descriptor_on_file(STDOUT_FILENO, input == "-" ? "/dev/stdin" : input.c_str());
    if (onto_input || same_file(input, output))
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
