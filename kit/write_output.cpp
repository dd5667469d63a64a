/*
 * Opens the target, hands over the whole buffer and commits, returning the error text of whichever
 * step fails.
 */
#include "kit/write_output.h"

#include "kit/file_io.h"

namespace kit {

std::string write_whole_file(const std::string& path, std::span<const uint8_t> bytes) {
    output_file out;
    if (std::string error = out.open(path); !error.empty()) return error;
    if (!out.write(bytes)) return "cannot write: " + out.error_text();
    return out.commit();
}

}  // namespace kit
