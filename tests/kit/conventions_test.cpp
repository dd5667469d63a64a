// The conventions every command keeps: outputs replaced only with -f (and
// then nothing at all is written without it), binary data to a terminal only
// with -f, one line on stderr on success unless -q, usage messages that name
// what is missing or what was meant, and the version.
#include <gtest/gtest.h>

#include <functional>

#include "kit_test_support.h"
#include "packed_stream.hpp"
#include "pictures/master_file.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"

namespace kit_test {
namespace {

// Planted in outputs before a run: still equal afterwards means the command left the file alone,
// different means it was replaced.
const std::vector<uint8_t> OLD_CONTENT = {'o', 'l', 'd', '\n'};

// A command run twice against the same outputs: what it reads is set up
// first, then every output it writes is planted with OLD_CONTENT.
struct writer_case {
    // A C string, so comparing it with a literal needs a std::string on one side, as the standard
    // input test does; == on two pointers would not compare the text.
    const char* name;
    // Creates the input inside the scratch directory it is given. A test that wants the input to
    // be absent leaves this call out.
    std::function<void(const fs::path&)> set_up;
    // The tests rely on the order: the command name first, its input at index 1, and the output
    // last. Options are inserted right after the command name, which moves the later indexes up by
    // one.
    std::vector<std::string> args;     // "@" stands for the scratch directory
    // The refusal test expects the error to name the first entry, so the order matters where there
    // are several. Tests that redirect the single output skip cases with more than one entry.
    std::vector<std::string> outputs;  // relative to the scratch directory
    bool prints_a_table = false;       // on standard output, as data
};

// Only a leading "@" is replaced, and the slash after it is kept: with /tmp/x, "@/in.png" becomes
// "/tmp/x/in.png", while a command name such as "pack" passes through unchanged.
std::vector<std::string> in_dir(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(a.starts_with("@") ? dir.string() + a.substr(1) : a);
    return out;
}

// Serves pack, palette and preview alike, which all read in.png.
void write_panorama_png(const fs::path& dir) {
    write_palette_png(dir / "in.png", PANORAMA_WIDTH, BAND_END_ROW,
                      sample_bytes(size_t{PANORAMA_WIDTH} * BAND_END_ROW, 5));
}

void write_master(const fs::path& dir) {
    write_file(dir / "in.sdm",
               pictures::pack_master(std::vector<uint8_t>(size_t{PANORAMA_WIDTH} * 440, 7)).bytes);
}

// The ASSERT ends only this helper, not the test that called it, so a failed demo run is recorded
// and the caller carries on without a view file.
void write_view_file_game(const fs::path& dir) {
    ASSERT_EQ(run_kit({"demo", "-q", (dir / "game").string()}).exit_code, 0);
    // A sound view file without running the tool: seven packed blank views.
    std::vector<uint8_t> file, trailer;
    // One packed view is enough, because all the views are blank and so pack to the same bytes.
    const packed::result view = pictures::pack_master(std::vector<uint8_t>(VIEW_BYTES, 0));
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        file.insert(file.end(), view.bytes.begin(), view.bytes.end());
        // The size goes in as two bytes, low byte first. The trailer is gathered apart because it
        // has to follow the last view.
        trailer.push_back(uint8_t(view.bytes.size()));
        trailer.push_back(uint8_t(view.bytes.size() >> 8));
    }
    file.insert(file.end(), trailer.begin(), trailer.end());
    write_file(dir / "game" / "stadiums" / "stadium.cpd", file);
}

// For "out" this gives out/view-0.png to out/view-6.png and then out/views.png. view-0.png has to
// stay first, as it is the file a refusal is expected to name.
std::vector<std::string> view_pictures(const std::string& dir) {
    std::vector<std::string> out;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) out.push_back(dir + "/view-" + std::to_string(v) + ".png");
    out.push_back(dir + "/views.png");
    return out;
}

// The view pictures come first and the panorama is added at the end, so preview's refusal is
// expected to name view-0.png too.
std::vector<std::string> preview_pictures(const std::string& dir) {
    std::vector<std::string> out = view_pictures(dir);
    out.push_back(dir + "/panorama.png");
    return out;
}

// Each test walks this table, so a command that writes files and gets a row here is held to all
// the conventions at once. A new row has to follow the argument order described at writer_case.
std::vector<writer_case> writer_cases() {
    return {
        {"compress",
         [](const fs::path& d) { write_file(d / "in", sample_bytes(3000, 1)); },
         {"compress", "@/in", "@/out"},
         {"out"}},
        {"decompress",
         [](const fs::path& d) { write_file(d / "in", pictures::pack_master(sample_bytes(3000, 1)).bytes); },
         {"decompress", "@/in", "@/out"},
         {"out"}},
        {"pack", write_panorama_png, {"pack", "@/in.png", "@/M.sdm"}, {"M.sdm"}},
        {"unpack", write_master, {"unpack", "@/in.sdm", "@/out.png"}, {"out.png"}},
        {"views", write_view_file_game, {"views", "@/game", "@/out"}, view_pictures("out")},
        {"palette", write_panorama_png, {"palette", "@/in.png", "@/out.pal"}, {"out.pal"}},
        {"preview", write_panorama_png, {"preview", "@/in.png", "@/out"}, preview_pictures("out"), true},
    };
}

// The first run, without -f, must fail and leave every planted output as it was, even where a
// command has eight or nine of them. The second run uses the same directory with -f and must
// replace them all.
TEST(conventions, force_is_needed_to_replace_an_output_and_without_it_nothing_is_written) {
    for (const writer_case& c : writer_cases()) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        c.set_up(dir.path());
        for (const std::string& o : c.outputs) {
            // Outputs such as out/view-0.png lie in a directory that the command has not made yet.
            fs::create_directories((dir / o).parent_path());
            write_file(dir / o, OLD_CONTENT);
        }
        std::vector<std::string> args = in_dir(c.args, dir.path());
        run_result r = run_kit(args);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find(c.outputs[0]), std::string::npos) << r.err;  // names the file
        EXPECT_NE(r.err.find("-f"), std::string::npos) << r.err;
        for (const std::string& o : c.outputs) EXPECT_EQ(read_file(dir / o), OLD_CONTENT) << o;
        // Only the old files are there: no temporary left beside them.
        size_t entries = 0;
        // The walk goes into subdirectories because views and preview write into out. Each regular
        // file with ".partial" in its path adds one to the count.
        for (auto it = fs::recursive_directory_iterator(dir.path()); it != fs::recursive_directory_iterator();
             ++it)
            entries += it->is_regular_file() && it->path().string().find(".partial") != std::string::npos;
        EXPECT_EQ(entries, 0u);

        // The option goes behind the command name: compress IN OUT becomes compress -f IN OUT.
        args.insert(args.begin() + 1, "-f");
        r = run_kit(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        for (const std::string& o : c.outputs) EXPECT_NE(read_file(dir / o), OLD_CONTENT) << o;
    }
}

// Both faults are present at once, as set_up is not called and the outputs are planted. The
// missing input has to be the one reported, since advice to use -f would not help.
TEST(conventions, a_missing_input_is_named_before_an_existing_output) {
    for (const writer_case& c : writer_cases()) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        for (const std::string& o : c.outputs) {
            fs::create_directories((dir / o).parent_path());
            write_file(dir / o, OLD_CONTENT);
        }
        std::vector<std::string> args = c.args;
        args[1] = "@/missing";  // the input
        run_result r = run_kit(in_dir(args, dir.path()));
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("already exists"), std::string::npos) << r.err;
        for (const std::string& o : c.outputs) EXPECT_EQ(read_file(dir / o), OLD_CONTENT) << o;
    }
}

// With -f the usual refusal to replace a file is out of the way, so only a check that input and
// output are the same file can keep the input from being overwritten.
TEST(conventions, an_output_that_is_the_input_is_refused_even_with_force) {
    for (const writer_case& c : writer_cases()) {
        if (c.outputs.size() != 1) continue;  // views and preview write into a directory
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        c.set_up(dir.path());
        std::vector<std::string> args = in_dir(c.args, dir.path());
        const std::string input = args[1];
        const std::vector<uint8_t> before = read_file(input);
        // The same file under another spelling of its path.
        const fs::path input_path(input);
        // For /tmp/x/in this gives /tmp/x/./in, so comparing the two paths as text would not find
        // them equal.
        args[2] = (input_path.parent_path() / "." / input_path.filename()).string();
        // Inserted after args[2] has been set, because it shifts the input and output one place
        // on.
        args.insert(args.begin() + 1, "-f");
        const run_result r = run_kit(args);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("is the input file too"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(input), before);
    }
}

TEST(conventions, an_input_file_may_come_through_standard_input_as_minus) {
    for (const writer_case& c : writer_cases()) {
        if (c.name == std::string("views")) continue;  // its input here is a game directory
        SCOPED_TRACE(c.name);
        // Only by_name is set up. by_pipe receives nothing but the piped run's outputs, so that
        // run cannot find the input by name, and neither run meets existing outputs.
        scratch_dir by_name, by_pipe;
        c.set_up(by_name.path());
        const std::vector<std::string> args = in_dir(c.args, by_name.path());
        const run_result named = run_kit(args);
        ASSERT_EQ(named.exit_code, 0) << named.err;

        std::vector<std::string> piped_args = in_dir(c.args, by_pipe.path());
        piped_args[1] = "-";
        // args[1] is still the input in by_name, which the shell opens as standard input.
        const run_result piped = run_shell(kit_line(piped_args) + " < " + quote(args[1]));
        EXPECT_EQ(piped.exit_code, 0) << piped.err;
        // For preview this compares the printed table, so it must not depend on where the input
        // came from.
        EXPECT_EQ(piped.out, named.out);
        for (const std::string& o : c.outputs)
            EXPECT_EQ(read_file_or_empty(by_pipe / o), read_file(by_name / o)) << o;
    }
}

TEST(conventions, one_line_on_stderr_on_success_and_none_with_quiet) {
    for (const writer_case& c : writer_cases()) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        c.set_up(dir.path());
        std::vector<std::string> args = in_dir(c.args, dir.path());
        run_result r = run_kit(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        // Standard output stays for data.
        if (!c.prints_a_table) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }

        // Both go in at the same place, so the line reads COMMAND -f -q and so on. The -f is
        // needed because the first run has already written the outputs.
        args.insert(args.begin() + 1, "-q");
        args.insert(args.begin() + 1, "-f");
        r = run_kit(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

// /dev/full is a Linux device that fails every write for lack of space. A program that ignores the
// result of its writes, or of the final flush, would still exit with 0 here.
TEST(conventions, text_that_cannot_be_written_to_standard_output_is_a_failure) {
    scratch_dir dir;
    write_view_file_game(dir.path());
    write_panorama_png(dir.path());
    const std::string game = quote((dir / "game").string());
    // Each entry is a piece of shell text holding several words, so paths are quoted one by one
    // and the entry as a whole is not. preview is given -q and still has its table to print.
    for (const std::string& command : std::vector<std::string>{
             "check " + game, "name " + game,
             "preview -q " + quote((dir / "in.png").string()) + " " + quote((dir / "out").string()), "--help",
             "compress --help", "--version"}) {
        SCOPED_TRACE(command);
        const run_result r = run_shell(quote(kit_program()) + " " + command + " >/dev/full");
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("stadium-kit: standard output: cannot write"), std::string::npos) << r.err;
    }
}

TEST(conventions, a_file_that_cannot_be_written_to_standard_output_is_named_as_such) {
    for (const writer_case& c : writer_cases()) {
        if (c.outputs.size() != 1) continue;  // views and preview write into a directory
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        c.set_up(dir.path());
        std::vector<std::string> args = in_dir(c.args, dir.path());
        // Sends the file itself to standard output, where the test above covers printed text. No
        // -f is given, as /dev/full is not a terminal.
        args.back() = "-";
        const run_result r = run_shell(kit_line(args) + " >/dev/full");
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("stadium-kit: standard output: cannot write"), std::string::npos) << r.err;
    }
}

TEST(conventions, binary_data_goes_to_a_terminal_only_with_force) {
    if (run_shell("command -v script").exit_code != 0) GTEST_SKIP() << "no script(1) to give a terminal";
    scratch_dir dir;
    write_file(dir / "in", sample_bytes(3000, 1));
    // script(1) gives the command a terminal for its standard output.
    auto on_terminal = [&](const std::string& options) {
        // There are two layers of quoting: the inner one for the shell that script starts, the
        // outer one to pass the whole command to -c as a single word. The echo prints the kit's
        // exit status into the captured output, because the shell's own status is then that of
        // echo. /dev/null takes the place of the log file script would write.
        return run_shell("script -qec " +
                         quote(quote(kit_program()) + " compress " + options + " " +
                               quote((dir / "in").string()) + " - ; echo status=$?") +
                         " /dev/null");
    };
    run_result r = on_terminal("");
    // The message is looked for in r.out, as the terminal that script provides receives the
    // command's standard error as well as its standard output.
    EXPECT_NE(r.out.find("standard output: is a terminal;"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-f"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status=1"), std::string::npos) << r.out;
    r = on_terminal("-f -q");
    EXPECT_NE(r.out.find("status=0"), std::string::npos) << r.out;
    // The status line is only a few characters long, so more than 100 shows that packed data
    // reached the terminal.
    EXPECT_GT(r.out.size(), 100u);
    // Unpacked bytes may be text: decompress writes to a terminal without -f.
    write_file(dir / "text.pk", packed::compress_bytes(std::vector<uint8_t>(3000, 'x')).bytes);
    r = run_shell("script -qec " +
                  quote(quote(kit_program()) + " decompress -q " + quote((dir / "text.pk").string()) +
                        " - ; echo status=$?") +
                  " /dev/null");
    // The status must follow the last x directly, which shows that decompress adds no line end. It
    // needs -q, or its summary line would land on the same terminal in between.
    EXPECT_NE(r.out.find(std::string(3000, 'x') + "status=0"), std::string::npos) << r.out;
}

TEST(conventions, usage_messages_name_what_is_missing_or_meant) {
    struct usage_case {
        std::vector<std::string> args;
        const char* says;
    };
    // The names a, b and in.png stand for no real files: these mistakes have to be found from the
    // arguments alone, before an input is opened, and end with 2 where a failed run ends with 1.
    const usage_case cases[] = {
        {{"pack", "in.png"}, "missing argument MASTER.sdm"},
        {{"unpack"}, "missing arguments MASTER.sdm PICTURE.png"},
        {{"compres", "a", "b"}, "did you mean \"compress\"?"},
        {{"veiws", "a", "b"}, "did you mean \"views\"?"},
        {{"pack", "--forse", "a", "b"}, "did you mean --force?"},
        {{"pack", "--force=yes", "a", "b"}, "option --force takes no value"},
        {{"unpack", "-fq=1", "a", "b"}, "option -fq takes no value"},
        {{"views", "a", "-"}, "OUTDIR is a directory, not standard input or output"},
        {{"preview", "a", "-"}, "OUTDIR is a directory, not standard input or output"},
        {{"demo", "-"}, "DIR is a directory, not standard input or output"},
        {{"unpack", "--palette", "-", "-", "out.png"},
         "--palette and the input cannot both be standard input"},
        {{"views", "--palette=-", "-", "out"}, "--palette and the input cannot both be standard input"},
        {{"preview", "--palette", "-", "-", "out"}, "--palette and the input cannot both be standard input"},
        {{"check", "a", "b"}, "\"b\" is one too many"},
    };
    for (const usage_case& c : cases) {
        run_result r = run_kit(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // No command is close to this word, so a suggestion would mean that the matching accepts too
    // much.
    run_result r = run_kit({"frobnicate"});
    EXPECT_EQ(r.err.find("did you mean"), std::string::npos) << r.err;
}

TEST(conventions, version_is_the_project_version) {
    run_result r = run_kit({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string("stadium-kit ") + PROJECT_VERSION + "\n");
}

}  // namespace
}  // namespace kit_test
