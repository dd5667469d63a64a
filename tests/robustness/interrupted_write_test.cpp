// The tool ended part way through writing the view file: by a signal it
// catches (the temporary file goes with it), by SIGKILL or by a sudden exit
// as a crash would (the temporary file may stay, and the next run replaces
// it). Either way the game then finds the complete new file, or a marked
// control record (no view file, the old one untouched, or in place one
// being written). A small
// preloaded library holds the tool at a chosen write so that the end comes
// at a known point; it needs the plain build of the tool, and the test skips
// itself without one.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <thread>

#include "game_outcome.h"
#include "plain_tool.h"
#include "tests/support/game_fixture.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;
namespace fs = std::filesystem;

const bytes CONTROL = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};
// The steps the library counts, in the order the tool takes them: the
// control record's mark and its sync, a write for each of the seven views
// and one for the trailer, the sync of the file, the rename, the sync of the
// directory, then the record put back and its sync. The writes of views 2 to
// 7 are alike; the first view, the fourth and the trailer stand for them.
constexpr unsigned STEPS[] = {3, 6, 10, 11, 12, 13};
constexpr int EXIT_AS_IF_CRASHED = 99;

using fixture::PLAIN_TOOL;
const char* const HOLD_SHIM = fixture::WRITE_HOLD_SHIM;

fixture::tool_options held_at(unsigned step, bool exit_there = false) {
    fixture::tool_options options{.program = PLAIN_TOOL};
    options.environment = {{"LD_PRELOAD", HOLD_SHIM}, {"HOLD_AT", std::to_string(step)}};
    if (exit_there) options.environment.emplace_back("HOLD_EXIT", std::to_string(EXIT_AS_IF_CRASHED));
    return options;
}

// Makes a run write in place: the stadiums directory read-only (0555) to
// an unprivileged run, which loads its own copy of the shim from the game
// directory (the shim's build path may be out of its reach).
void run_in_place(const fixture::scratch_dir& game, fixture::tool_options& options) {
    fs::copy_file(HOLD_SHIM, game / "write_hold.so");
    fixture::make_shared(game.path());
    fs::permissions(game / "stadiums", fs::perms(0555));
    options.unprivileged = true;
    options.environment[0].second = (game / "write_hold.so").string();
}

// The old view file the runs replace: blank views, made once.
const bytes& old_view_file() {
    static const bytes file = [] {
        fixture::scratch_dir blank;
        fixture::make_fault_game(blank.path(), CONTROL);
        fs::remove(blank / "stadiums/wood.sdm");
        EXPECT_EQ(fixture::run_tool(blank.path(), {.program = PLAIN_TOOL}).exit_status, 0);
        return fixture::read_file(blank / "stadiums/stadium.cpd");
    }();
    return file;
}

// A game with that old view file.
void make_game(const fixture::scratch_dir& game, const bytes& control = CONTROL) {
    fixture::make_fault_game(game.path(), control);
    fixture::write_file(game / "stadiums/stadium.cpd", old_view_file());
}

// No view file, or one holding the views of this run.
std::string view_file_state(const fixture::scratch_dir& game) {
    if (!fixture::file_exists(game / "stadiums/stadium.cpd")) return "";
    return fixture::view_file_problem(fixture::read_file(game / "stadiums/stadium.cpd"),
                                      fixture::fault_views());
}

#define SKIP_WITHOUT_PLAIN_TOOL()  \
    if (!PLAIN_TOOL || !HOLD_SHIM) \
    GTEST_SKIP() << "skipped: no build of the tool without sanitizers to preload into"

TEST(interrupted_write, the_game_finds_no_view_file_or_a_sound_one) {
    SKIP_WITHOUT_PLAIN_TOOL();
    const struct {
        const char* what;
        int signal;  // 0: the tool ends itself at the step
        bool caught;
    } endings[] = {
        {"SIGTERM", SIGTERM, true},  {"SIGINT", SIGINT, true}, {"SIGHUP", SIGHUP, true},
        {"SIGKILL", SIGKILL, false}, {"a crash", 0, false},
    };
    for (const unsigned step : STEPS)
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(e.what) + " at step " + std::to_string(step));
            fixture::scratch_dir game;
            make_game(game);
            fixture::running_tool tool = fixture::start_tool(game.path(), held_at(step, e.signal == 0));
            if (e.signal != 0) {
                ASSERT_TRUE(fixture::wait_until_stopped(tool)) << "the tool was not held";
                kill(tool.pid, e.signal);
                kill(tool.pid, SIGCONT);
            }
            const auto run = fixture::finish_tool(tool);
            if (e.signal != 0) {
                EXPECT_EQ(run.signal, e.signal);
            } else {
                EXPECT_EQ(run.exit_status, EXIT_AS_IF_CRASHED);
            }
            EXPECT_EQ(view_file_state(game), "");
            // Stopped before the record is put back, the game is told.
            EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
            // A caught signal takes the temporary file with it.
            if (e.caught) {
                auto expected = std::vector<std::string>{"wood.sdm"};
                if (fixture::file_exists(game / "stadiums/stadium.cpd"))
                    expected.insert(expected.begin(), "stadium.cpd");
                EXPECT_EQ(fixture::stadium_entries(game.path()), expected);
                continue;
            }
            // What a killed run leaves, the next run puts right; the mark
            // stays for the game to see, as any record does.
            const auto next = fixture::run_tool(game.path(), {.program = PLAIN_TOOL});
            EXPECT_EQ(fixture::outcome_problem(game.path(), next, fixture::fault_views(),
                                               fixture::marked_control(CONTROL), {"wood.sdm"}),
                      "");
            EXPECT_EQ(next.exit_status, 0);
        }
}

// Written in place (a read-only stadiums directory, a writable old file),
// the view file is not all or nothing: the control record is marked before
// the first write and put back only once the file is whole on the disk, so
// a run killed in between leaves the game told. Run unprivileged, so that
// the directory's bits bite, with the tool and the library copied into the
// game directory, where that user reaches them.
TEST(interrupted_write, a_run_killed_while_writing_in_place_leaves_the_record_marked) {
    SKIP_WITHOUT_PLAIN_TOOL();
    if (!fixture::can_run_unprivileged()) GTEST_SKIP() << "skipped: the tool cannot be run unprivileged here";
    // After the record's mark and its sync: the first view's write, the
    // fourth's, the trailer's and the file's sync.
    for (const unsigned step : {3u, 6u, 10u, 11u}) {
        SCOPED_TRACE("SIGKILL at step " + std::to_string(step));
        fixture::scratch_dir game;
        make_game(game);
        fixture::tool_options options = held_at(step);
        run_in_place(game, options);
        fixture::running_tool tool = fixture::start_tool(game.path(), options);
        ASSERT_TRUE(fixture::wait_until_stopped(tool)) << "the tool was not held";
        kill(tool.pid, SIGKILL);
        kill(tool.pid, SIGCONT);
        const auto run = fixture::finish_tool(tool);
        EXPECT_EQ(run.signal, SIGKILL);
        EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
        EXPECT_EQ(fixture::stadium_entries(game.path()),
                  (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
    }
}

// What a run stopped before a step leaves for the game: the view file and
// the record. Between the mark and the record put back, the record says the
// run failed; outside that, the file is the old one untouched or the whole
// new one.
enum class file_left {
    old_file,   // the old view file, byte for byte
    none,       // no view file
    emptied,    // in place: the file, emptied for the writes
    written,    // in place: part of the new views, checked only by the record
    new_views,  // the complete new file
};

struct kill_point {
    unsigned step;
    file_left file;
    bool marked;
};

// Every step of the run on the normal path: the mark (1) and its sync (2),
// the seven views and the trailer (3 to 10), the file's sync (11), the
// rename (12), the directory's sync (13), the record put back (14) and its
// sync (15). The library stops the tool before the call; the bytes of a
// sync's stream are already written when it is called.
constexpr kill_point NORMAL_PATH[] = {
    {1, file_left::old_file, false},  {2, file_left::old_file, true},   {3, file_left::none, true},
    {4, file_left::none, true},       {5, file_left::none, true},       {6, file_left::none, true},
    {7, file_left::none, true},       {8, file_left::none, true},       {9, file_left::none, true},
    {10, file_left::none, true},      {11, file_left::none, true},      {12, file_left::none, true},
    {13, file_left::new_views, true}, {14, file_left::new_views, true}, {15, file_left::new_views, false},
};

// In place there is no rename: the views and the trailer (3 to 10), the
// file's sync (11), the directory's sync (12), the record put back (13) and
// its sync (14).
constexpr kill_point IN_PLACE[] = {
    {1, file_left::old_file, false},  {2, file_left::old_file, true},    {3, file_left::emptied, true},
    {4, file_left::written, true},    {5, file_left::written, true},     {6, file_left::written, true},
    {7, file_left::written, true},    {8, file_left::written, true},     {9, file_left::written, true},
    {10, file_left::written, true},   {11, file_left::new_views, true},  {12, file_left::new_views, true},
    {13, file_left::new_views, true}, {14, file_left::new_views, false},
};

const bytes RECORDS[] = {{}, {9, 8, 7, 6}, CONTROL, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

std::string file_left_problem(const fs::path& view_file, file_left expected) {
    const bool present = fixture::file_exists(view_file);
    switch (expected) {
        case file_left::none:
            return present ? "a view file is there" : "";
        case file_left::old_file:
            return present && fixture::read_file(view_file) == old_view_file() ? "" : "not the old file";
        case file_left::emptied:
            return present && fixture::read_file(view_file).empty() ? "" : "not emptied";
        case file_left::written:
            return present ? "" : "no view file";
        case file_left::new_views:
            return present ? fixture::view_file_problem(fixture::read_file(view_file), fixture::fault_views())
                           : "no view file";
    }
    return "";
}

// SIGKILL before each step, with records of 0, 4, 9 and 12 bytes: the game
// finds the complete new file or a marked record, and before the mark is
// made, everything as it was.
TEST(interrupted_write, a_kill_at_any_step_leaves_the_new_file_or_a_marked_record) {
    SKIP_WITHOUT_PLAIN_TOOL();
    const bool in_place_too = fixture::can_run_unprivileged();
    if (!in_place_too) std::printf("in place left out: the tool cannot be run unprivileged here\n");
    unsigned runs = 0;
    for (const bool in_place : {false, true}) {
        if (in_place && !in_place_too) continue;
        for (const bytes& record : RECORDS)
            for (const kill_point& k : in_place ? std::span<const kill_point>(IN_PLACE)
                                                : std::span<const kill_point>(NORMAL_PATH)) {
                SCOPED_TRACE(std::string(in_place ? "in place" : "normal path") + ", a record of " +
                             std::to_string(record.size()) + " bytes, SIGKILL before step " +
                             std::to_string(k.step));
                fixture::scratch_dir game;
                make_game(game, record);
                fixture::tool_options options = held_at(k.step);
                if (in_place) run_in_place(game, options);
                fixture::running_tool tool = fixture::start_tool(game.path(), options);
                ASSERT_TRUE(fixture::wait_until_stopped(tool)) << "the tool was not held";
                kill(tool.pid, SIGKILL);
                kill(tool.pid, SIGCONT);
                EXPECT_EQ(fixture::finish_tool(tool).signal, SIGKILL);
                EXPECT_EQ(file_left_problem(game / "stadiums/stadium.cpd", k.file), "");
                EXPECT_EQ(fixture::read_file(game / "control"),
                          k.marked ? fixture::marked_control(record) : record);
                ++runs;
            }
    }
    std::printf("%u runs killed\n", runs);
}

// A step that fails (EIO) instead: a mark that cannot be written or synced
// leaves the run unguarded but going; a record that cannot be put back, or a
// file that does not reach the disk, is the failure path; the directory's
// sync is the system's to do as it can.
TEST(interrupted_write, a_failing_step_gives_the_new_file_or_the_failure_path) {
    SKIP_WITHOUT_PLAIN_TOOL();
    const struct {
        unsigned step;
        const char* what;
        bool fails;
    } cases[] = {
        {1, "the mark's write", false},
        {2, "the mark's sync", false},
        {3, "the first view's write", true},
        {11, "the file's sync", true},
        {12, "the rename", true},
        {13, "the directory's sync", false},
        {14, "the record's write back", true},
        {15, "the record's sync", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::scratch_dir game;
        make_game(game);
        fixture::tool_options options = held_at(c.step);
        options.environment.emplace_back("HOLD_FAIL", "1");
        const auto run = fixture::run_tool(game.path(), options);
        EXPECT_EQ(fixture::outcome_problem(game.path(), run, fixture::fault_views(), CONTROL, {"wood.sdm"}),
                  "");
        EXPECT_EQ(run.exit_status, c.fails ? 1 : 0);
    }
}

// The steps in order, and the files they work on: the record's mark first,
// the views into the temporary file (beside the file a link leads to), its
// sync, the rename over the old name, the sync of that directory, and the
// record put back last. A write in place has no temporary file and no
// rename. "G" is the game directory.
TEST(interrupted_write, each_step_works_on_the_file_it_must) {
    SKIP_WITHOUT_PLAIN_TOOL();
    const auto repeated = [](const std::string& line, int times) {
        std::vector<std::string> lines(static_cast<std::size_t>(times), line);
        return lines;
    };
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> lines;
        for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    };
    const std::vector<std::string> mark = {"fwrite G/control", "fsync G/control"};
    const std::vector<std::string> put_back = mark;
    const struct {
        const char* what;
        bool link;
        bool in_place;
        std::vector<std::string> steps;
    } cases[] = {
        {"the normal path", false, false,
         joined({mark,
                 repeated("write G/stadiums/stadium.new", 8),
                 {"fsync G/stadiums/stadium.new", "rename stadiums/stadium.new stadiums/stadium.cpd",
                  "fsync G/stadiums"},
                 put_back})},
        {"through a link", true, false,
         joined({mark,
                 repeated("write G/elsewhere/views.cpd.XXXXXX", 8),
                 {"fsync G/elsewhere/views.cpd.XXXXXX",
                  "rename stadiums/../elsewhere/views.cpd.XXXXXX stadiums/../elsewhere/views.cpd",
                  "fsync G/elsewhere"},
                 put_back})},
        {"in place", false, true,
         joined({mark,
                 repeated("write G/stadiums/stadium.cpd", 8),
                 {"fsync G/stadiums/stadium.cpd", "fsync G/stadiums"},
                 put_back})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.in_place && !fixture::can_run_unprivileged()) {
            std::printf("in place left out: the tool cannot be run unprivileged here\n");
            continue;
        }
        fixture::scratch_dir game;
        make_game(game);
        if (c.link) {
            fs::create_directory(game / "elsewhere");
            fs::rename(game / "stadiums/stadium.cpd", game / "elsewhere/views.cpd");
            fs::create_symlink("../elsewhere/views.cpd", game / "stadiums/stadium.cpd");
        }
        fixture::tool_options options{.program = PLAIN_TOOL};
        options.environment = {{"LD_PRELOAD", HOLD_SHIM}, {"HOLD_LOG", (game / "steps.log").string()}};
        if (c.in_place) run_in_place(game, options);
        const auto run = fixture::run_tool(game.path(), options);
        fs::permissions(game / "stadiums", fs::perms(0755));
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        const bytes log = fixture::read_file(game / "steps.log");
        const std::string game_path = fs::canonical(game.path()).string();
        std::vector<std::string> steps;
        std::istringstream lines(std::string(log.begin(), log.end()));
        for (std::string line; std::getline(lines, line);) {
            // Built anew rather than replaced in place: g++ 12 optimising
            // takes std::string::replace here for an overlapping copy.
            std::string shown;
            for (std::size_t from = 0;;) {
                const std::size_t at = line.find(game_path, from);
                shown.append(line, from, at == std::string::npos ? std::string::npos : at - from);
                if (at == std::string::npos) break;
                shown += 'G';
                from = at + game_path.size();
            }
            steps.push_back(
                std::regex_replace(shown, std::regex(R"(views\.cpd\.[A-Za-z0-9]{6})"), "views.cpd.XXXXXX"));
        }
        EXPECT_EQ(steps, c.steps);
    }
}

// Two runs at once, the second dying just after it began its file: the
// first must not end with a file the second emptied under it. The stadiums
// directory is held by the first run until its file is in place, so the
// second waits its turn.
TEST(interrupted_write, a_second_run_at_the_same_time_cannot_spoil_the_first) {
    SKIP_WITHOUT_PLAIN_TOOL();
    fixture::scratch_dir game;
    make_game(game);
    fixture::running_tool first = fixture::start_tool(game.path(), held_at(4));
    ASSERT_TRUE(fixture::wait_until_stopped(first)) << "the first run was not held";
    // Dies at its first view's write, its mark made and the file removed.
    fixture::running_tool second = fixture::start_tool(game.path(), held_at(3, true));
    // The second run ends at once where nothing stops it; waiting for the
    // first, it does not.
    for (int i = 0; i < 50 && !fixture::has_ended(second); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(first.pid, SIGCONT);
    const auto first_run = fixture::finish_tool(first);
    const auto second_run = fixture::finish_tool(second);
    EXPECT_EQ(first_run.exit_status, 0);
    EXPECT_EQ(second_run.exit_status, EXIT_AS_IF_CRASHED);
    EXPECT_EQ(view_file_state(game), "");
    EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
    const auto next = fixture::run_tool(game.path(), {.program = PLAIN_TOOL});
    EXPECT_EQ(fixture::outcome_problem(game.path(), next, fixture::fault_views(),
                                       fixture::marked_control(CONTROL), {"wood.sdm"}),
              "");
}

}  // namespace
