/*
 * Runs the built program for the tests and makes their sample data. An argument list is quoted
 * word by word into one shell line, which run_shell executes with both output streams sent to
 * files in a scratch directory of its own, then read back into a run_result with the exit code.
 * Tests that need a redirection or a pipe build the same line with kit_line and pass it to
 * run_shell themselves.
 */
#include "kit_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace kit_test {

// A quote inside the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

const char* kit_program() {
    return STADIUM_KIT;
}

namespace {

std::string slurp(const fs::path& path) {
    const std::vector<uint8_t> content = read_file_or_empty(path);
    return {content.begin(), content.end()};
}

}  // namespace

run_result run_shell(const std::string& command_line, const fs::path& working_directory) {
    scratch_dir capture;
    // The braces make the redirections cover a whole list such as "ulimit -f 100 && ...", not just
    // its last command.
    std::string line = "{ " + command_line + " ; } </dev/null >" + quote((capture / "out").string()) + " 2>" +
                       quote((capture / "err").string());
    if (!working_directory.empty()) line = "cd " + quote(working_directory.string()) + " && " + line;
    // Inner redirections of command_line apply after the outer /dev/null.
    line = "sh -c " + quote(line);
    int status = std::system(line.c_str());
    run_result r;
    // -1 marks a shell that did not exit normally.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(capture / "out");
    r.err = slurp(capture / "err");
    return r;
}

std::string kit_line(const std::vector<std::string>& args) {
    std::string line = quote(kit_program());
    for (const std::string& a : args) {
        line += ' ';
        line += quote(a);
    }
    return line;
}

run_result run_kit(const std::vector<std::string>& args) {
    return run_shell(kit_line(args));
}

std::vector<uint8_t> sample_bytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> out;
    out.reserve(size);
    // Xorshift stays at zero once there; the + 1 gives seed 0 the state 1.
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    while (out.size() < size) {
        uint32_t r = next();
        size_t run = 1 + (r >> 8) % 40;
        switch (r % 3) {
            case 0:  // a run of one value
                out.insert(out.end(), std::min(run, size - out.size()), uint8_t(r >> 16));
                break;
            case 1:  // a repeat from not far back
                // The source starts 1 to 300 bytes back, so it needs more than 300 bytes behind
                // it; before that nothing is added and the loop draws again. A run longer than the
                // distance reads bytes it has just appended.
                if (out.size() > 300)
                    for (size_t i = 0, from = out.size() - 1 - (r >> 20) % 300; i < run && out.size() < size;
                         ++i)
                        out.push_back(out[from + i]);
                break;
            default:  // noise
                for (size_t i = 0; i < run && out.size() < size; ++i) out.push_back(uint8_t(next()));
        }
    }
    return out;
}

size_t line_count(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    // An unfinished last line counts too: "a\nb" gives 2, "a\n" gives 1.
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}

}  // namespace kit_test
