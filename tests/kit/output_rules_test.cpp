// The rules an output is held to before anything is written, and what a
// written output looks like: which existing outputs need -f (regular files,
// by any name) and which never do (devices, FIFOs, descriptors), what a
// descriptor open for reading only gives, the mode a new file gets, the
// read caps of the game state file, and the lines name prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fifo_reader.h"
#include "kit_test_support.h"
#include "packed_stream.hpp"
#include "tests/support/game_fixture.h"

namespace kit_test {
namespace {

const std::vector<uint8_t> OLD = {'o', 'l', 'd'};

run_result run_limited(const std::string& line) {
    return run_shell("ulimit -f 4096; timeout 60 " + line);
}

// Without -f: an existing regular file is refused, whatever name leads to
// it; what is no regular file, or not there yet, is written.
TEST(output_rules, only_an_existing_regular_file_needs_force) {
    struct output_case {
        const char* name;
        void (*set_up)(const fs::path& dir);
        const char* output;  // relative to the scratch directory, or absolute
        bool refused;
    };
    const output_case cases[] = {
        {"a regular file", [](const fs::path& d) { write_file(d / "out", OLD); }, "out", true},
        {"a link to a regular file",
         [](const fs::path& d) {
             write_file(d / "old", OLD);
             fs::create_symlink("old", d / "out");
         },
         "out", true},
        {"a link to a link to a regular file",
         [](const fs::path& d) {
             write_file(d / "old", OLD);
             fs::create_symlink("old", d / "mid");
             fs::create_symlink("mid", d / "out");
         },
         "out", true},
        {"nothing", [](const fs::path&) {}, "out", false},
        {"a dangling link", [](const fs::path& d) { fs::create_symlink("made", d / "out"); }, "out", false},
        {"/dev/null", [](const fs::path&) {}, "/dev/null", false},
    };
    const std::vector<uint8_t> data = sample_bytes(20000, 11);
    for (const char* command : {"compress", "decompress"})
        for (const output_case& c : cases) {
            SCOPED_TRACE(std::string(command) + " to " + c.name);
            scratch_dir dir;
            write_file(dir / "in",
                       std::string(command) == "compress" ? data : packed::compress_bytes(data).bytes);
            c.set_up(dir.path());
            const std::string output = c.output[0] == '/' ? c.output : (dir / c.output).string();
            const run_result r = run_limited(kit_line({command, (dir / "in").string(), output}));
            if (c.refused) {
                EXPECT_EQ(r.exit_code, 1);
                EXPECT_EQ(r.err, "stadium-kit: " + output +
                                     ": already exists; not replaced (use -f to replace it)\n");
                EXPECT_EQ(read_file(dir / "out"), OLD);
                continue;
            }
            EXPECT_EQ(r.exit_code, 0) << r.err;
            if (c.output[0] != '/') {
                EXPECT_GT(read_file(dir / "out").size(), 0u);
            }
        }
}

// A FIFO that a process reads takes the bytes without -f: it is no file to
// replace.
TEST(output_rules, a_read_fifo_needs_no_force) {
    scratch_dir dir;
    const std::vector<uint8_t> data = sample_bytes(20000, 12);
    write_file(dir / "in", data);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fifo_reader reader(dir / "fifo");
    ASSERT_TRUE(reader.reading());
    const run_result r =
        run_limited(kit_line({"compress", "-q", (dir / "in").string(), (dir / "fifo").string()}));
    const std::vector<uint8_t> got = reader.bytes();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(got, packed::compress_bytes(data).bytes);
}

// A descriptor named as the output must be open for writing: one open for
// reading only is told as such, and what it is open on stays as it was.
TEST(output_rules, a_descriptor_open_for_reading_only_is_no_output) {
    scratch_dir dir;
    write_file(dir / "in", sample_bytes(5000, 13));
    write_file(dir / "other", OLD);
    for (const char* output : {"/dev/fd/3", "/proc/self/fd/3"}) {
        SCOPED_TRACE(output);
        const run_result r = run_limited(kit_line({"compress", "-f", (dir / "in").string(), output}) +
                                         " 3< " + quote((dir / "other").string()));
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, std::string("stadium-kit: ") + output +
                             ": cannot write: descriptor 3 is not open for writing\n");
        EXPECT_EQ(read_file(dir / "other"), OLD);
    }
}

// A new output gets what a plain create gives under the user's umask (the
// temporary file it is made as starts private).
TEST(output_rules, a_new_output_gets_the_mode_of_a_plain_create) {
    struct mode_case {
        const char* umask;
        mode_t mode;
    };
    const mode_case cases[] = {{"022", 0644}, {"027", 0640}, {"077", 0600}, {"000", 0666}};
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.umask);
        scratch_dir dir;
        write_file(dir / "in", sample_bytes(5000, 14));
        const run_result r = run_shell(std::string("umask ") + c.umask + "; " +
                                       kit_line({"compress", (dir / "in").string(), (dir / "out").string()}));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        struct stat st {};
        ASSERT_EQ(stat((dir / "out").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
}

// views checks all eight of its outputs before it writes one: any one of
// them existing refuses the lot.
TEST(output_rules, every_output_of_a_command_is_checked_before_any_is_written) {
    scratch_dir dir;
    ASSERT_EQ(run_kit({"demo", "-q", (dir / "game").string()}).exit_code, 0);
    // The demo has no view file: one of seven blank views, packed.
    const std::vector<uint8_t> view = packed::compress_bytes(std::vector<uint8_t>(64000, 0)).bytes;
    std::vector<uint8_t> file;
    for (int v = 0; v < 7; ++v) file.insert(file.end(), view.begin(), view.end());
    for (int v = 0; v < 7; ++v) file.insert(file.end(), {uint8_t(view.size()), uint8_t(view.size() >> 8)});
    write_file(dir / "game" / "stadiums" / "stadium.cpd", file);
    for (const char* existing : {"view-0.png", "view-6.png", "views.png"}) {
        SCOPED_TRACE(existing);
        const fs::path out = dir / (std::string("out-") + existing);
        fs::create_directories(out);
        write_file(out / existing, OLD);
        const run_result r = run_kit({"views", (dir / "game").string(), out.string()});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find((out / existing).string() + ": already exists"), std::string::npos) << r.err;
        EXPECT_EQ(fixture::entry_names(out), std::vector<std::string>{existing});
    }
}

// name reads game.tmp up to its full size: a file of exactly 7,446 bytes is
// set, one byte more is refused, and one too short to hold the name field
// (7,428 bytes, to the end of the 8 at 7,420) is refused; nothing changes.
TEST(output_rules, name_takes_a_game_state_file_of_its_size_and_no_more) {
    struct size_case {
        size_t size;
        int exit_code;
        const char* says;
    };
    const size_case cases[] = {
        {7446, 0, "game.tmp: stadium name set to WOOD (was DEMO)"},
        {7428, 0, "game.tmp: stadium name set to WOOD (was DEMO)"},
        {7447, 1, "game.tmp: larger than 7446 bytes; a game state file is 7,446 bytes"},
        {7427, 1, "game.tmp: is 7,427 bytes, too short to hold the stadium name (7,446 expected)"},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.size);
        scratch_dir dir;
        fs::create_directories(dir / "game" / "stadiums");
        std::vector<uint8_t> state = fixture::game_state("DEMO");
        state.resize(c.size, 0x5A);
        write_file(dir / "game" / "game.tmp", state);
        write_file(dir / "game" / "stadiums" / "WOOD.sdm", OLD);
        const run_result r = run_kit({"name", (dir / "game").string(), "WOOD"});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (c.exit_code != 0) {
            EXPECT_EQ(read_file(dir / "game" / "game.tmp"), state);
            continue;
        }
        // The name field only; the rest, past the field too, as it was.
        std::vector<uint8_t> expected = state;
        std::fill_n(expected.begin() + 7420, 8, 0);
        std::copy_n("WOOD", 4, expected.begin() + 7420);
        EXPECT_EQ(read_file(dir / "game" / "game.tmp"), expected);
    }
}

// The name is read from as much of game.tmp as the tool reads: a longer
// file still shows it.
TEST(output_rules, name_shows_the_name_of_a_longer_game_state_file) {
    for (const size_t size : {size_t{7446}, size_t{7447}, size_t{70000}}) {
        SCOPED_TRACE(size);
        scratch_dir dir;
        fs::create_directories(dir / "game" / "stadiums");
        write_file(dir / "game" / "game.tmp", fixture::game_state("WOOD", size));
        write_file(dir / "game" / "stadiums" / "WOOD.sdm", OLD);
        const run_result r = run_kit({"name", (dir / "game").string()});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find("stadium name  WOOD\n"), std::string::npos) << r.out;
    }
}

// The line name prints on success: the new name, the old one as it stood
// (quoted when it is no portable name), and a note when the new name has
// no master file yet, found whatever its case; -q prints nothing.
TEST(output_rules, name_says_what_it_set_and_what_is_missing) {
    struct line_case {
        const char* old_name;
        const char* master;  // in stadiums/, or nullptr
        std::vector<std::string> options;
        const char* says;  // after "stadium-kit: GAMEDIR/game.tmp: "; nullptr for no line
    };
    const line_case cases[] = {
        {"DEMO", "WOOD.sdm", {}, "stadium name set to WOOD (was DEMO)\n"},
        {"DEMO", "wood.SDM", {}, "stadium name set to WOOD (was DEMO)\n"},
        {"DEMO", nullptr, {}, "stadium name set to WOOD (was DEMO); no master file stadiums/WOOD.sdm yet\n"},
        {"DEMO",
         "WOOD.pal",
         {},
         "stadium name set to WOOD (was DEMO); no master file stadiums/WOOD.sdm yet\n"},
        {"AB CD", "WOOD.sdm", {}, "stadium name set to WOOD (was \"AB CD\")\n"},
        {"", "WOOD.sdm", {}, "stadium name set to WOOD (was \"\")\n"},
        {"DEMO", nullptr, {"-q"}, nullptr},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(std::string(c.old_name) + " " + (c.master ? c.master : "-"));
        scratch_dir dir;
        const fs::path game = dir / "game";
        fs::create_directories(game / "stadiums");
        write_file(game / "game.tmp", fixture::game_state(c.old_name));
        if (c.master) write_file(game / "stadiums" / c.master, OLD);
        std::vector<std::string> args = {"name"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {game.string(), "WOOD"});
        const run_result r = run_kit(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, c.says ? "stadium-kit: " + (game / "game.tmp").string() + ": " + c.says : "");
    }
}

}  // namespace
}  // namespace kit_test
