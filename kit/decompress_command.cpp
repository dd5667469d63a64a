// stadium-kit decompress: one packed stream -> its bytes, streamed.
#include <array>
#include <memory>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/progress.h"
#include "kit/stream_ends.h"
#include "kit_io/host_io.h"
#include "packed_stream.hpp"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit decompress [-f] [-q] INPUT OUTPUT\n"
    "\n"
    "Unpacks the packed stream in INPUT into OUTPUT (\"-\" is stdin or stdout).\n"
    "The literal mode and dictionary size are read from the stream itself.\n"
    "When the stream is damaged or cut short, OUTPUT still receives every byte\n"
    "decoded before the fault, and the exit status is 1. Input that is not a\n"
    "packed stream at all (a bad header) writes nothing.\n"
    "\n"
    "  -f, --force   replace an existing OUTPUT\n"
    "  -q, --quiet   no line on standard error on success, and no progress line\n"
    "                on a terminal\n";

// No option of this command takes a value, which is why the parser gets an empty list beside these
// flags.
constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

}  // namespace

// Runs in the same order as compress up to the close, but then commits before it reports a read or
// decoding fault, so that the bytes recovered are kept.
int decompress_command(arguments args) {
    command_line cl = parse_command_line(args, {}, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"INPUT", "OUTPUT"}); rc >= 0) return rc;

    const std::string& input_path = cl.positional[0];
    const std::string& output_path = cl.positional[1];
    stream_ends ends;
    // Unpacked bytes may be text, so a terminal is allowed as in gzip -d.
    if (int rc = ends.open(input_path, output_path, cl.force(), false); rc >= 0) return rc;
    // The total is the size of the packed input, not of the output, which is unknown until the end
    // marker is reached.
    progress_line progress(!cl.quiet(), input_path == "-" ? "standard input" : input_path,
                           regular_file_size(ends.reader.fd));
    ends.reader.told = &progress_line::told;
    ends.reader.told_context = &progress;
    // The decoder has its own work size, different in name from the encoder's; the buffer must
    // live until decompress returns.
    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    packed::status st = packed::decompress(ends.reader.source(), ends.writer.sink(), work.get());
    progress.clear();
    ends.close();

    std::string error;
    // Not a stream at all: nothing can be recovered, so nothing replaces
    // what OUTPUT held.
    if (st == packed::status::bad_header && ends.writer.bytes == 0) {
        // Both conditions matter: only a bad header with no byte written counts as not being a
        // stream. Any other fault goes on to the commit below, even when the output is empty.
        ends.out.discard();
        return fail(input_path, std::string(packed::status_text(st)) + "; nothing written");
    }
    // A failed write comes before the commit, because what reached the file is then incomplete for
    // a reason that has nothing to do with the input.
    if (st == packed::status::output_failed || ends.out.failed())
        return fail(shown_path(output_path), "cannot write: " + ends.out.error_text());
    // What was decoded before a fault is kept: it is all the user can recover.
    if (error = ends.out.commit(); !error.empty()) return fail(shown_path(output_path), error);
    // Reported ahead of the status, since a failed read looks like the end of input to the
    // decoder, and its complaint of a stream cut short would hide the real cause.
    if (ends.reader.error != 0)
        return fail(input_path, "cannot read: " + describe_errno(ends.reader.error) + "; " +
                                    std::to_string(ends.writer.bytes) + " bytes recovered");
    // The count tells the user how much of the committed OUTPUT was decoded before the fault; the
    // exit status is still a failure.
    if (st != packed::status::ok)
        return fail(input_path, std::string(packed::status_text(st)) + " after " +
                                    std::to_string(ends.writer.bytes) + " bytes of output");
    // Reached only when the stream decoded to its end and the output was committed.
    report_done(
        cl, output_path,
        with_commas(ends.reader.bytes) + " bytes unpacked into " + with_commas(ends.writer.bytes) + " bytes");
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
