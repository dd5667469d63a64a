// compress and decompress as a user runs them: files, pipes, options,
// damaged input and wrong usage.
#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "packed_stream.hpp"

namespace kit_test {
namespace {

// All option sets share one directory, so each round after the first meets the files of the round
// before, and both commands need their force flag: the short form for compress, the long one for
// decompress. Decompress is given none of the options, so whatever it needs to know about mode and
// dictionary has to come from the stream itself.
TEST(stream_commands, round_trip_through_files_for_every_option_set) {
    scratch_dir dir;
    const std::vector<uint8_t> data = sample_bytes(150000, 1);
    write_file(dir / "in", data);
    // The empty set covers the defaults. The others cover 1024, 2048 and 4096 bytes, and both
    // spellings of an option: the value as its own argument and the value joined by an equals
    // sign.
    const std::vector<std::vector<std::string>> option_sets = {
        {},
        {"--mode", "text"},
        {"--dictionary", "1024"},
        {"--dictionary=2048", "--mode=binary"},
        {"--dictionary", "4096"},
        {"--level", "1"},
    };
    for (const auto& options : option_sets) {
        // The outputs of the previous round are replaced.
        std::vector<std::string> args = {"compress", "-f"};
        args.insert(args.end(), options.begin(), options.end());
        // The two paths go last, after the options, so the set with a level runs as compress -f
        // --level 1 in packed.
        args.insert(args.end(), {(dir / "in").string(), (dir / "packed").string()});
        run_result c = run_kit(args);
        ASSERT_EQ(c.exit_code, 0) << c.err;
        run_result d = run_kit({"decompress", "--force", (dir / "packed").string(), (dir / "out").string()});
        ASSERT_EQ(d.exit_code, 0) << d.err;
        EXPECT_EQ(read_file(dir / "out"), data) << "options " << ::testing::PrintToString(options);
    }
}

TEST(stream_commands, defaults_are_what_the_tool_writes) {
    scratch_dir dir;
    write_file(dir / "in", sample_bytes(5000, 2));
    ASSERT_EQ(run_kit({"compress", (dir / "in").string(), (dir / "packed").string()}).exit_code, 0);
    const std::vector<uint8_t> packed = read_file(dir / "packed");
    // This has to stop the test when it fails, because the two lines below index the bytes
    // directly and a shorter file would be read past its end.
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0);  // binary literals
    EXPECT_EQ(packed[1], 6);  // 4096-byte dictionary
}

TEST(stream_commands, round_trip_through_stdin_and_stdout) {
    scratch_dir dir;
    // Several of the kit's I/O blocks, through pipes that hand over less.
    const std::vector<uint8_t> data = sample_bytes(300000, 3);
    write_file(dir / "in", data);
    const std::string kit = quote(kit_program());
    // Each dash stands for standard input or standard output. A shell pipeline by default reports
    // the status of its last command, so a failing compress is caught by the comparison of the
    // data rather than by the exit code.
    run_result r = run_shell(kit + " compress -q - - < " + quote((dir / "in").string()) + " | " + kit +
                             " decompress -q - - > " + quote((dir / "out").string()));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir / "out"), data);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

// The stream is made in process by the library, so only decompress is under test. Half a stream
// must give exit code 1, a single line naming the input, and an output file that holds the start
// of the data.
TEST(stream_commands, damaged_stream_keeps_the_recovered_prefix_and_fails) {
    scratch_dir dir;
    const std::vector<uint8_t> data = sample_bytes(40000, 4);
    packed::result packed = packed::compress_bytes(data);
    ASSERT_EQ(packed.code, packed::status::ok);
    std::vector<uint8_t> cut(packed.bytes.begin(), packed.bytes.begin() + packed.bytes.size() / 2);
    write_file(dir / "cut", cut);

    run_result r = run_kit({"decompress", (dir / "cut").string(), (dir / "out").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find((dir / "cut").string()), std::string::npos) << r.err;
    const std::vector<uint8_t> out = read_file(dir / "out");
    // An empty file is a prefix of anything, so a lower bound is needed to show that data was
    // really recovered.
    EXPECT_GT(out.size(), 1000u);
    // The output must be strictly shorter before the comparison below, which reads as many bytes
    // from data as out holds and would run past its end otherwise.
    ASSERT_LT(out.size(), data.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << "output is not a prefix of the data";

    // A bad header: nothing decodes, but the command still says so.
    write_file(dir / "bad", {7, 6, 0, 0});
    // The first byte is 7 where a default stream has 0 for binary literals, so the header is
    // refused before any data is decoded.
    r = run_kit({"decompress", (dir / "bad").string(), (dir / "out2").string()});
    EXPECT_EQ(r.exit_code, 1);
    // A missing file and an empty one both pass here. The next test is the stricter one: it wants
    // no file at all.
    EXPECT_EQ(read_file_or_empty(dir / "out2").size(), 0u);
}

TEST(stream_commands, input_that_is_no_stream_leaves_the_output_as_it_was) {
    // Nothing can be recovered from a bad header, so even -f must not
    // replace a file with an empty one.
    scratch_dir dir;
    write_file(dir / "bad", {7, 6, 0, 0});
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    write_file(dir / "out", old);
    run_result r = run_kit({"decompress", "-f", (dir / "bad").string(), (dir / "out").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    // The old three bytes must survive although -f permits replacing them, so the output may only
    // be replaced once something has been decoded.
    EXPECT_EQ(read_file(dir / "out"), old);

    // The same input with a name that does not exist yet: the failure must not create the file
    // either.
    r = run_kit({"decompress", (dir / "bad").string(), (dir / "new").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(fs::exists(dir / "new"));
}

TEST(stream_commands, failures_name_the_file_and_leave_no_half_written_output) {
    scratch_dir dir;
    write_file(dir / "in", sample_bytes(100000, 5));
    // A sound stream, so that decompressing it gets as far as writing.
    write_file(dir / "in.packed", packed::compress_bytes(sample_bytes(100000, 5)).bytes);
    // One failing command line. The named field is the path that the error message must contain,
    // which is the input or the output depending on which of them is at fault.
    struct failure_case {
        const char* what;
        std::vector<std::string> args;
        std::string named;
    };
    const std::string missing = (dir / "missing").string();
    // On Linux /dev/full opens normally and fails each write with "no space left", which gives a
    // full disk without filling one. The two cases that use it therefore fail while writing,
    // whereas a missing input fails before that.
    const failure_case cases[] = {
        {"missing input", {"compress", missing, (dir / "out").string()}, missing},
        {"input is a directory",
         {"compress", dir.path().string(), (dir / "out").string()},
         dir.path().string()},
        {"output directory missing",
         {"compress", (dir / "in").string(), (dir / "no/out").string()},
         (dir / "no/out").string()},
        {"disk full", {"compress", (dir / "in").string(), "/dev/full"}, "/dev/full"},
        {"decompress to a full disk", {"decompress", (dir / "in.packed").string(), "/dev/full"}, "/dev/full"},
        {"output is the input",
         {"decompress", (dir / "in").string(), (dir / "in").string()},
         (dir / "in").string()},
    };
    for (const failure_case& c : cases) {
        run_result r = run_kit(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(line_count(r.err), 1u) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
    // The input is generated again from the same size and seed, so this relies on sample_bytes
    // giving equal bytes for equal arguments.
    EXPECT_EQ(read_file(dir / "in"), sample_bytes(100000, 5)) << "the input was touched";
    // The iterator lists the top level only, which is where a temporary file beside dir / "out"
    // would lie. A leftover from any of the cases shows here, since they all ran in this
    // directory.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

// A newly opened file gets the lowest free descriptor, which is 0 once standard input is closed.
// The command must therefore notice the closed input instead of reading from its own output.
TEST(stream_commands, a_closed_standard_input_is_a_failure_not_an_empty_input) {
    // The output would otherwise take descriptor 0 and be read as the input.
    scratch_dir dir;
    for (const char* command : {"compress", "decompress"}) {
        SCOPED_TRACE(command);
        // The redirection at the end closes descriptor 0 for the kit alone. The output is named
        // after the command, so a leftover tells which of the two made it.
        const run_result r = run_shell(quote(kit_program()) + " " + command + " - " +
                                       quote((dir / command).string()) + " <&-");
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("stadium-kit: -: cannot read: bad file descriptor"), std::string::npos) << r.err;
        EXPECT_EQ(fixture::entry_names(dir.path()), std::vector<std::string>{});
    }
}

// Exit code 2 is kept for a command line that cannot be understood, while the failures in the
// tests above give 1. The input exists and is readable, so the arguments alone are at fault.
TEST(stream_commands, wrong_usage_exits_two_with_the_usage) {
    scratch_dir dir;
    write_file(dir / "in", {1, 2, 3});
    const std::string in = (dir / "in").string(), out = (dir / "out").string();
    // The dictionary sizes are one below the smallest accepted, one between two accepted sizes,
    // one above the largest, and one with a trailing letter that a lenient number parser would let
    // through. In the case with --level and no number, the option takes the input path as its
    // value. The last case shows that --mode belongs to compress alone.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"compress"},
        {"compress", in},
        {"compress", in, out, "extra"},
        {"compress", "--mode", "fancy", in, out},
        {"compress", "--dictionary", "512", in, out},
        {"compress", "--dictionary", "4096x", in, out},
        {"compress", "--dictionary", "3000", in, out},
        {"compress", "--dictionary", "8192", in, out},
        {"compress", "--level", "0", in, out},
        {"compress", "--level", "11", in, out},
        {"compress", "--level", in, out},
        {"compress", "--bogus", in, out},
        {"decompress", in},
        {"decompress", "--mode", "text", in, out},
    };
    for (const auto& args : cases) {
        run_result r = run_kit(args);
        EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("Usage: stadium-kit"), std::string::npos) << ::testing::PrintToString(args);
    }
    // Checked once after the loop, because no case may create the output and a file left by any of
    // them would still be there.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace kit_test
