// stadium-kit compress: any file -> one packed stream, streamed.
#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/dictionary_sizes.h"
#include "kit/progress.h"
#include "kit/stream_ends.h"
#include "kit_io/host_io.h"
#include "packed_stream.hpp"
#include "stadium_files/game_packing.h"

namespace kit {

namespace {

// The default is what stadium-prep writes, and the text says so.
static_assert(packed::DEFAULT_DICTIONARY_SIZE == GAME_DICTIONARY_SIZE);

// Built on the first call, since the sizes and levels are joined in at run time, and kept in a
// static so that the returned reference stays valid for every later use.
const std::string& usage() {
    static const std::string text =
        "Usage: stadium-kit compress [-f] [-q] [--mode binary|text] [--dictionary " +
        dictionary_sizes("|", "|") +
        "]\n"
        "                            [--level N] INPUT OUTPUT\n"
        "\n"
        "Packs INPUT into one packed stream in OUTPUT (\"-\" is stdin or stdout).\n"
        "\n"
        "  --mode binary|text        how literals are stored: plain bytes (default) or a\n"
        "                            code tuned for English text\n"
        "  --dictionary " +
        dictionary_sizes("|", "|") +
        "\n"
        "                            how far back copies may reach (default " +
        std::to_string(packed::DEFAULT_DICTIONARY_SIZE) +
        ", what\n"
        "                            stadium-prep writes)\n"
        "  --level N                 encoder effort, " +
        std::to_string(packed::MIN_LEVEL) + " (fastest) to " + std::to_string(packed::MAX_LEVEL) +
        " (smallest); default " + std::to_string(packed::DEFAULT_LEVEL) +
        "\n"
        "\n"
        "  -f, --force               replace an existing OUTPUT; write to a terminal\n"
        "  -q, --quiet               no line on standard error on success, and no\n"
        "                            progress line on a terminal\n"
        "\n"
        "OUTPUT appears only when the stream is complete.\n";
    return text;
}

// These spellings must match the names looked up with cl.option below. An option found neither
// here nor in FLAGS is a usage problem.
constexpr std::array<std::string_view, 3> VALUE_OPTIONS = {"--mode", "--dictionary", "--level"};
constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

// Accepts the text only if the number takes up all of it: "12" passes, while "12k", "+12", " 12"
// and an empty string do not, nor does a value too large for int. For "12k" out already holds 12
// when false is returned, so use it only after true.
bool parse_int(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// All options are checked before anything is opened, so a usage error leaves OUTPUT alone. After
// that the order is open, compress, close, look for errors, commit.
int compress_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS, FLAGS);
    if (int rc = check_command_line(cl, usage(), {"INPUT", "OUTPUT"}); rc >= 0) return rc;

    uint16_t mode = packed::LITERALS_BINARY;
    if (const std::string* m = cl.option("--mode")) {
        if (*m == "binary")
            mode = packed::LITERALS_BINARY;
        else if (*m == "text")
            mode = packed::LITERALS_CODED;
        else
            return usage_error(usage(), "--mode must be binary or text, not \"" + *m + "\"");
    }
    uint16_t dictionary = packed::DEFAULT_DICTIONARY_SIZE;
    if (const std::string* d = cl.option("--dictionary")) {
        // Held as an int until it has been checked. Narrowed first, 66560 would turn into 1024
        // (66560 - 65536) and pass as a valid size.
        int value = 0;
        if (!parse_int(*d, value) || !valid_dictionary_size(value))
            return usage_error(
                usage(), "--dictionary must be " + dictionary_sizes(", ", " or ") + ", not \"" + *d + "\"");
        dictionary = static_cast<uint16_t>(value);
    }
    int level = packed::DEFAULT_LEVEL;
    if (const std::string* l = cl.option("--level")) {
        // Parses straight into level, which is harmless because every failure returns before level
        // is used.
        if (!parse_int(*l, level) || level < packed::MIN_LEVEL || level > packed::MAX_LEVEL)
            return usage_error(usage(), "--level must be a number from " + std::to_string(packed::MIN_LEVEL) +
                                            " to " + std::to_string(packed::MAX_LEVEL) + ", not \"" + *l +
                                            "\"");
    }

    const std::string& input_path = cl.positional[0];
    const std::string& output_path = cl.positional[1];
    stream_ends ends;
    // The last argument is true here and false in decompress, because packed bytes are binary and
    // should reach a terminal only with --force.
    if (int rc = ends.open(input_path, output_path, cl.force(), true); rc >= 0) return rc;
    // Made after open, as the total comes from the size of the opened descriptor.
    progress_line progress(!cl.quiet(), input_path == "-" ? "standard input" : input_path,
                           regular_file_size(ends.reader.fd));
    ends.reader.told = &progress_line::told;
    // The reader keeps a bare pointer to this local, so progress must outlive the compress call.
    ends.reader.told_context = &progress;
    auto work = std::make_unique<uint8_t[]>(packed::COMPRESS_WORK_BYTES);
    // Input is pulled through the reader and output pushed through the writer as the encoder runs,
    // so neither file is held whole in memory.
    packed::status st =
        packed::compress(ends.reader.source(), ends.writer.sink(), work.get(), mode, dictionary, level);
    // Cleared before any message, so that an error or the closing report does not land on the
    // progress line.
    progress.clear();
    ends.close();

    std::string error;
    // Tested before the status: the library takes a failed read for the end of input, so it can
    // return ok for a stream that holds only part of the file.
    if (ends.reader.error != 0) return fail(input_path, "cannot read: " + describe_errno(ends.reader.error));
    // The output file is asked as well as the status, so a write failure that compress did not
    // report still counts.
    if (st == packed::status::output_failed || ends.out.failed())
        return fail(shown_path(output_path), "cannot write: " + ends.out.error_text());
    if (st != packed::status::ok) return fail(input_path, packed::status_text(st));
    // Commit comes after every check, so each failure above returns without putting a partial
    // stream in place of OUTPUT.
    if (error = ends.out.commit(); !error.empty()) return fail(shown_path(output_path), error);
    report_done(
        cl, output_path,
        with_commas(ends.reader.bytes) + " bytes packed into " + with_commas(ends.writer.bytes) + " bytes");
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
