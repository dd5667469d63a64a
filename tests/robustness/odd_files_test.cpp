// The tool's files in odd states: a master file that cannot be read or that
// expands far past the band, a game state file or view file that is a
// directory, a view file or control record that may not be written, a short
// control record. What each must do is stated by its test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "game_outcome.h"
#include "stadium_files/geometry.h"
#include "tests/support/game_fixture.h"
#include "tests/support/stream_builder.h"
#include "tests/support/tool_run.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;
namespace fs = std::filesystem;

const bytes CONTROL = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};
const bytes OLD_VIEW_FILE = {'o', 'l', 'd'};
// Too small for the first view, large enough for the control record.
constexpr uint64_t FULL_DISK = 1024;

// The fault tests' game; shared: opened to the unprivileged user that
// permission cases run the tool as.
void make_game(const fixture::scratch_dir& game, bool shared = false) {
    fixture::make_fault_game(game.path(), CONTROL);
    if (shared) fixture::make_shared(game.path());
}

using spoiler = std::function<void(const fs::path&)>;

void read_only(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Writable by the unprivileged user too.
void writable(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
}

// Entries may be looked up and their files opened, but none made or removed.
void read_only_directory(const fs::path& directory) {
    fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

void replace_by_directory(const fs::path& file) {
    fs::remove(file);
    fs::create_directory(file);
}

// A normal run: seven dots, exit 0, the record untouched, the file holding `views`.
void expect_views(const fixture::scratch_dir& game, const fixture::tool_result& run,
                  const std::vector<bytes>& views) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
    EXPECT_EQ(fixture::view_file_problem(fixture::read_file(game / "stadiums/stadium.cpd"), views), "");
    EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
}

// Cases that need permission bits to bite are left out where the tool cannot
// be run unprivileged; the rest must have run.
bool can_run(bool unprivileged) {
    if (!unprivileged || fixture::can_run_unprivileged()) return true;
    std::printf("skipped: the tool cannot be run unprivileged here\n");
    return false;
}

// A master file that cannot be read as a stream is a stadium without a
// picture: the run goes on and writes seven blank views.
TEST(odd_files, unreadable_master_files_give_blank_views) {
    const struct {
        const char* what;
        spoiler spoil;
        bool unprivileged;
    } cases[] = {
        {"a directory", replace_by_directory, false},
        {"no read permission", [](const fs::path& m) { fs::permissions(m, fs::perms::none); }, true},
        {"empty", [](const fs::path& m) { fixture::write_file(m, {}); }, false},
        {"a bad header",
         [](const fs::path& m) {
             fixture::write_file(m, {0x02, 0x06, 0xff, 0xff});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!can_run(c.unprivileged)) continue;
        fixture::scratch_dir game;
        make_game(game, c.unprivileged);
        c.spoil(game / "stadiums/wood.sdm");
        expect_views(game, fixture::run_tool(game.path(), {.unprivileged = c.unprivileged}),
                     std::vector<bytes>(VIEW_COUNT, bytes(VIEW_BYTES, 0)));
    }
}

// About 300 MB from a stream of under 2 MB of copies of one byte: the band
// holds its share and the rest is dropped as it arrives.
TEST(odd_files, a_master_file_expanding_far_past_the_band_keeps_only_the_band) {
    constexpr std::size_t EXPANDED = std::size_t{300} << 20;
    test_streams::stream_builder w(0, 6);
    w.untracked().literal(0x07);
    for (std::size_t n = 1; n < EXPANDED; n += 518) w.copy(518, 1);
    fixture::scratch_dir game;
    make_game(game);
    fixture::write_file(game / "stadiums/wood.sdm", w.end().bytes());
    expect_views(game, fixture::run_tool(game.path()),
                 std::vector<bytes>(VIEW_COUNT, bytes(VIEW_BYTES, 0x07)));
}

// A directory is not a game state file: as when there is none, nothing is
// prepared and an existing view file stays as it is.
TEST(odd_files, a_game_state_directory_prepares_nothing) {
    fixture::scratch_dir game;
    make_game(game);
    replace_by_directory(game / "game.tmp");
    fixture::write_file(game / "stadiums/stadium.cpd", OLD_VIEW_FILE);
    const auto run = fixture::run_tool(game.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, fixture::OPENING_TEXT);
    EXPECT_EQ(fixture::read_file(game / "stadiums/stadium.cpd"), OLD_VIEW_FILE);
    EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
}

// A view file that cannot be created is skipped silently and the run is a
// success: no dots, nothing written, the record untouched. A read-only old
// file therefore stays as it was.
TEST(odd_files, a_view_file_that_cannot_be_created_is_skipped) {
    const struct {
        const char* what;
        spoiler block;
        bool unprivileged;
    } cases[] = {
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }, false},
        {"read-only",
         [](const fs::path& f) {
             fixture::write_file(f, OLD_VIEW_FILE);
             read_only(f);
         },
         true},
        // Nor may it be written over in place when the directory is
        // read-only too.
        {"read-only, in a read-only directory",
         [](const fs::path& f) {
             fixture::write_file(f, OLD_VIEW_FILE);
             read_only(f);
             read_only_directory(f.parent_path());
         },
         true},
        // A link that loops leads to no file at all.
        {"a link that leads back to itself", [](const fs::path& f) { fs::create_symlink("stadium.cpd", f); },
         false},
        {"a link to a read-only file",
         [](const fs::path& f) {
             fixture::write_file(f.parent_path() / "kept.cpd", OLD_VIEW_FILE);
             read_only(f.parent_path() / "kept.cpd");
             fs::create_symlink("kept.cpd", f);
         },
         true},
        // A link into a directory that is not there: nowhere to make the file.
        {"a link into a missing directory",
         [](const fs::path& f) { fs::create_symlink("../missing/stadium.cpd", f); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!can_run(c.unprivileged)) continue;
        fixture::scratch_dir game;
        make_game(game, c.unprivileged);
        const fs::path view_file = game / "stadiums/stadium.cpd";
        c.block(view_file);
        const auto run = fixture::run_tool(game.path(), {.unprivileged = c.unprivileged});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, fixture::OPENING_TEXT);
        EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
        if (fs::is_symlink(view_file)) {
            std::error_code error;
            if (fs::exists(view_file, error)) {
                EXPECT_EQ(fixture::read_file(view_file), OLD_VIEW_FILE);
            }
            continue;
        }
        if (fs::is_directory(view_file)) continue;
        EXPECT_EQ(fixture::read_file(view_file), OLD_VIEW_FILE);
    }
}

// A record that cannot be marked for the time of an in-place write (none,
// read-only, a directory) does not keep the other stadium's file: the views
// are written as the game's own tool wrote them, unguarded, and the record
// stays as it is.
TEST(odd_files, a_record_that_cannot_be_marked_still_gets_the_views_written_in_place) {
    if (!can_run(true)) return;
    const struct {
        const char* what;
        spoiler spoil;
    } cases[] = {
        {"no record", [](const fs::path& c) { fs::remove(c); }},
        {"a read-only record", read_only},
        {"a directory", replace_by_directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::scratch_dir game;
        make_game(game, true);
        const fs::path view_file = game / "stadiums/stadium.cpd";
        fixture::write_file(view_file, OLD_VIEW_FILE);
        writable(view_file);
        c.spoil(game / "control");
        const bool record = fs::is_regular_file(game / "control");
        read_only_directory(game / "stadiums");
        const auto run = fixture::run_tool(game.path(), {.unprivileged = true});
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
        EXPECT_EQ(fixture::view_file_problem(fixture::read_file(view_file), fixture::fault_views()), "");
        if (record) {
            EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
        }
        EXPECT_EQ(fs::exists(game / "control"), std::string(c.what) != "no record");
    }
}

// The lock needs the stadiums directory open for reading; one without the
// read bit still takes the file, and the run goes on unlocked. Nor can it
// be listed: names are taken exactly as the game gives them.
TEST(odd_files, a_stadiums_directory_without_the_read_bit_still_gets_the_views) {
    if (!can_run(true)) return;
    const auto views = fixture::fault_views();
    const auto blank = std::vector<bytes>(VIEW_COUNT, bytes(VIEW_BYTES, 0));
    const struct {
        const char* what;
        fs::perms bits;
        bool old_file;
        const char* name;  // as the game state file gives it
        bool blank_views;
    } cases[] = {
        {"0333, an old file", fs::perms(0333), true, "wood", false},
        {"0333, no old file", fs::perms(0333), false, "wood", false},
        // The master file "wood.sdm" is not found as "WOOD.sdm".
        {"0333, the name in capitals", fs::perms(0333), true, "WOOD", true},
        // Neither read nor write: the old file is written in place.
        {"0111, an old file", fs::perms(0111), true, "wood", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::scratch_dir game;
        make_game(game, true);
        fixture::write_file(game / "game.tmp", fixture::game_state(c.name));
        const fs::path view_file = game / "stadiums/stadium.cpd";
        if (c.old_file) {
            fixture::write_file(view_file, OLD_VIEW_FILE);
            writable(view_file);
        }
        fs::permissions(game / "stadiums", c.bits);
        const auto run = fixture::run_tool(game.path(), {.unprivileged = true});
        fs::permissions(game / "stadiums", fs::perms(0777));
        expect_views(game, run, c.blank_views ? blank : views);
        EXPECT_EQ(fixture::stadium_entries(game.path()),
                  (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
    }
}

// A view file that is a symbolic link stays one, as a plain write through
// it would leave it: the file it leads to gets the new views, its mode
// kept, from a temporary file beside it that does not stay.
TEST(odd_files, a_view_file_that_is_a_link_writes_the_file_it_leads_to) {
    const struct {
        const char* what;
        const char* link;     // the view file's link, from "stadiums"
        const char* between;  // a link on the way, in "elsewhere", or nullptr
        bool old_target;      // the file at the end is there before the run
        bool read_only_directory;
    } cases[] = {
        {"a link to a file in another directory", "../elsewhere/views.cpd", nullptr, true, false},
        {"an absolute link", "", nullptr, true, false},
        {"a chain of two links", "../elsewhere/between", "views.cpd", true, false},
        {"a link to no file yet", "../elsewhere/views.cpd", nullptr, false, false},
        // The target's directory refuses the new file: written in place.
        {"a link into a read-only directory", "../elsewhere/views.cpd", nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!can_run(c.read_only_directory)) continue;
        fixture::scratch_dir game;
        make_game(game, c.read_only_directory);
        const fs::path elsewhere = game / "elsewhere";
        fs::create_directory(elsewhere);
        const fs::path target = elsewhere / "views.cpd";
        if (c.old_target) {
            fixture::write_file(target, OLD_VIEW_FILE);
            fs::permissions(target, fs::perms(0640));
            if (c.read_only_directory) writable(target);
        }
        const auto mode = c.old_target ? fs::status(target).permissions() : fs::perms(0644);
        const fs::path view_file = game / "stadiums/stadium.cpd";
        fs::create_symlink(*c.link ? fs::path(c.link) : target, view_file);
        if (c.between) fs::create_symlink(c.between, elsewhere / "between");
        if (c.read_only_directory) read_only_directory(elsewhere);
        const auto run = fixture::run_tool(game.path(), {.unprivileged = c.read_only_directory});
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
        EXPECT_TRUE(fs::is_symlink(view_file));
        EXPECT_EQ(fs::read_symlink(view_file), *c.link ? fs::path(c.link) : target);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(fixture::view_file_problem(fixture::read_file(target), fixture::fault_views()), "");
        EXPECT_EQ(fs::status(target).permissions(), mode);
        EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
        std::vector<std::string> entries = {"views.cpd"};
        if (c.between) entries.insert(entries.begin(), "between");
        EXPECT_EQ(fixture::entry_names(elsewhere), entries);
        EXPECT_EQ(fixture::stadium_entries(game.path()),
                  (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
    }
}

// Cut short through a link: the failure outcome, with nothing left in the
// other directory (the temporary file goes at once, the old file was
// removed to make room) and the link gone with the view file.
TEST(odd_files, a_short_write_through_a_link_leaves_no_file_there) {
    fixture::scratch_dir game;
    make_game(game);
    fs::create_directory(game / "elsewhere");
    fixture::write_file(game / "elsewhere/views.cpd", OLD_VIEW_FILE);
    fs::create_symlink("../elsewhere/views.cpd", game / "stadiums/stadium.cpd");
    const auto run = fixture::run_tool(game.path(), {.file_size_limit = FULL_DISK});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS + fixture::DISK_SPACE_REPORT);
    EXPECT_EQ(fixture::entry_names(game / "elsewhere"), std::vector<std::string>{});
    EXPECT_EQ(fixture::stadium_entries(game.path()), std::vector<std::string>{"wood.sdm"});
    EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
}

// A hard link is another name of the same file. The file is replaced, not
// written over, so the other name keeps the old bytes.
TEST(odd_files, a_hard_link_to_the_view_file_keeps_the_old_bytes) {
    fixture::scratch_dir game;
    make_game(game);
    fixture::write_file(game / "stadiums/stadium.cpd", OLD_VIEW_FILE);
    fs::create_hard_link(game / "stadiums/stadium.cpd", game / "other_name.cpd");
    expect_views(game, fixture::run_tool(game.path()), fixture::fault_views());
    EXPECT_EQ(fixture::read_file(game / "other_name.cpd"), OLD_VIEW_FILE);
}

// A read-only stadiums directory refuses the new file and the removal of
// the old one, but the old file (of another stadium) may be written: it is
// written over in place, as the game's own tool did, the record marked for
// the time of the writes and then put back as it was, bytes and length.
// So is it when the directory refuses the removal of a file a killed run
// left under the temporary name.
TEST(odd_files, a_read_only_directory_gets_the_view_file_written_in_place) {
    if (!can_run(true)) return;
    const struct {
        const char* what;
        bytes control;
        bool leftover;
    } cases[] = {
        {"a record of 9 bytes", CONTROL, false},
        {"a record of 4 bytes", {9, 8, 7, 6}, false},
        {"an empty record", {}, false},
        {"a record of 12 bytes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
        {"a file under the temporary name", CONTROL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::scratch_dir game;
        make_game(game, true);
        fixture::write_file(game / "control", c.control);
        const fs::path view_file = game / "stadiums/stadium.cpd";
        fixture::write_file(view_file, OLD_VIEW_FILE);
        writable(view_file);
        // Another mode than a new file would get: it is the old file's.
        fs::permissions(view_file, fs::perms::owner_exec, fs::perm_options::add);
        if (c.leftover) {
            fixture::write_file(game / "stadiums/stadium.new", OLD_VIEW_FILE);
            writable(game / "stadiums/stadium.new");
        }
        const auto mode = fs::status(view_file).permissions();
        read_only_directory(game / "stadiums");
        const auto run = fixture::run_tool(game.path(), {.unprivileged = true});
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
        EXPECT_EQ(fixture::view_file_problem(fixture::read_file(view_file), fixture::fault_views()), "");
        EXPECT_EQ(fs::status(view_file).permissions(), mode);
        EXPECT_EQ(fixture::read_file(game / "control"), c.control);
        std::vector<std::string> entries = {"stadium.cpd", "wood.sdm"};
        if (c.leftover) entries.insert(entries.begin() + 1, "stadium.new");
        EXPECT_EQ(fixture::stadium_entries(game.path()), entries);
    }
}

// Cut short there, the file cannot be deleted: it is left empty, with the
// record marked and the report shown.
TEST(odd_files, a_short_write_in_place_leaves_an_empty_file_and_the_record_marked) {
    if (!can_run(true)) return;
    for (const bytes& control : {CONTROL, bytes{9, 8, 7, 6}}) {
        SCOPED_TRACE(control.size());
        fixture::scratch_dir game;
        make_game(game, true);
        fixture::write_file(game / "control", control);
        fixture::write_file(game / "stadiums/stadium.cpd", OLD_VIEW_FILE);
        writable(game / "stadiums/stadium.cpd");
        read_only_directory(game / "stadiums");
        const auto run = fixture::run_tool(game.path(), {.file_size_limit = FULL_DISK, .unprivileged = true});
        EXPECT_EQ(run.exit_status, 1) << run.errors;
        EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS + fixture::DISK_SPACE_REPORT);
        EXPECT_EQ(fixture::read_file(game / "stadiums/stadium.cpd"), bytes{});
        EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(control));
        EXPECT_EQ(fixture::stadium_entries(game.path()),
                  (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
    }
}

// On a full disk the report runs whatever state the control record is in;
// the record is updated when it can be, and the incomplete file always goes.
TEST(odd_files, the_failure_report_copes_with_odd_control_records) {
    const struct {
        const char* what;
        spoiler spoil;
        bool unprivileged;
        bytes control_after;  // empty: the record is a directory and stays one
    } cases[] = {
        {"writable", [](const fs::path&) {}, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Cannot be rewritten: left as the game wrote it.
        {"read-only", read_only, true, CONTROL},
        // Shorter than 9 bytes: marked, and the bytes it lacked are written as zero.
        {"4 bytes",
         [](const fs::path& c) {
             fixture::write_file(c, {9, 8, 7, 6});
         },
         false,
         {0, 1, 7, 6, 0, 0, 0, 0, 0}},
        {"empty", [](const fs::path& c) { fixture::write_file(c, {}); }, false, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        // Not a record at all: left alone.
        {"a directory", replace_by_directory, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!can_run(c.unprivileged)) continue;
        fixture::scratch_dir game;
        make_game(game, c.unprivileged);
        c.spoil(game / "control");
        const auto run =
            fixture::run_tool(game.path(), {.file_size_limit = FULL_DISK, .unprivileged = c.unprivileged});
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS + fixture::DISK_SPACE_REPORT);
        EXPECT_FALSE(fixture::file_exists(game / "stadiums/stadium.cpd"));
        if (c.control_after.empty()) {
            EXPECT_TRUE(fs::is_directory(game / "control"));
        } else {
            EXPECT_EQ(fixture::read_file(game / "control"), c.control_after);
        }
    }
}

// A FIFO in a file's place is not the file. Opened as one, it would hold the
// tool for ever (for reading until someone writes, for writing until someone
// reads); refused, it is treated as a directory there would be. The timeout
// only turns a hang into a failure.
TEST(odd_files, a_fifo_in_place_of_a_game_file_never_holds_the_tool) {
    const struct {
        const char* what;
        const char* file;
        uint64_t file_size_limit;
        std::string output;
    } cases[] = {
        // As without a game state file: nothing is prepared.
        {"game state", "game.tmp", 0, fixture::OPENING_TEXT},
        // As a master file that cannot be read: blank views.
        {"master file", "stadiums/wood.sdm", 0, fixture::OPENING_TEXT + fixture::SEVEN_DOTS},
        // As a view file that cannot be created: the stage is skipped.
        {"view file", "stadiums/stadium.cpd", 0, fixture::OPENING_TEXT},
        {"temporary view file", "stadiums/stadium.new", 0, fixture::OPENING_TEXT},
        // As a control record that is a directory: the report goes on without it.
        {"control record", "control", FULL_DISK,
         fixture::OPENING_TEXT + fixture::SEVEN_DOTS + fixture::DISK_SPACE_REPORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::scratch_dir game;
        make_game(game);
        fs::remove(game / c.file);
        ASSERT_EQ(mkfifo((game / c.file).c_str(), 0666), 0);
        const auto run =
            fixture::run_tool(game.path(), {.file_size_limit = c.file_size_limit, .timeout_seconds = 20});
        EXPECT_EQ(run.signal, 0) << "SIGALRM (14) is the timeout";
        EXPECT_EQ(run.exit_status, c.file_size_limit ? 1 : 0);
        EXPECT_EQ(run.output, c.output);
        EXPECT_TRUE(fs::is_fifo(game / c.file));
        if (c.output == fixture::OPENING_TEXT + fixture::SEVEN_DOTS) {
            EXPECT_EQ(fixture::view_file_problem(fixture::read_file(game / "stadiums/stadium.cpd"),
                                                 std::vector<bytes>(VIEW_COUNT, bytes(VIEW_BYTES, 0))),
                      "");
        }
        if (c.file_size_limit) {
            EXPECT_FALSE(fixture::file_exists(game / "stadiums/stadium.cpd"));
        }
    }
}

// The dots go to a reader that is gone: the tool still prepares the file
// and says it did, by its exit status.
TEST(odd_files, a_closed_output_pipe_still_gives_a_sound_file_and_exit_0) {
    fixture::scratch_dir game;
    make_game(game);
    const auto run = fixture::run_tool(game.path(), {.output_closed = true});
    EXPECT_EQ(fixture::outcome_problem(game.path(), run, fixture::fault_views(), CONTROL, {"wood.sdm"}), "");
    EXPECT_EQ(run.exit_status, 0);
}

// Out of file handles when the view file is to be made is a failure like a
// full disk, not a file that may not be made: the game must not go on with
// the old view file of another stadium.
TEST(odd_files, running_out_of_file_handles_for_the_view_file_is_a_failure) {
    fixture::scratch_dir game;
    make_game(game);
    fixture::write_file(game / "stadiums/stadium.cpd", OLD_VIEW_FILE);
    // Standard input, output and error, and the one the tool keeps on the
    // stadiums directory while it writes.
    const auto run = fixture::run_tool(game.path(), {.open_files_limit = 4});
    EXPECT_EQ(run.exit_status, 1) << run.errors;
    EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::DISK_SPACE_REPORT);
    EXPECT_FALSE(fixture::file_exists(game / "stadiums/stadium.cpd"));
    EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
    EXPECT_EQ(fixture::stadium_entries(game.path()), std::vector<std::string>{"wood.sdm"});
}

}  // namespace
