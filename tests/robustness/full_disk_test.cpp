// The tool on a really full disk: a small tmpfs, mounted by the test in a
// mount namespace of its own so that nothing outside sees it. Each row fills
// it to leave so many pages (or no inodes) free and expects a sound file and
// exit 0, or the failure outcome: no view file, the control record marked
// (also when it was empty, which needs the room the incomplete file held),
// the report, exit 1, and nothing else left in "stadiums". Needs root; skips
// itself otherwise.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "game_outcome.h"
#include "stadium_files/geometry.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;
namespace fs = std::filesystem;

constexpr uint64_t PAGE = 4096;
const bytes CONTROL_9 = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};

// Enters a mount namespace of its own, mounts propagating nowhere. Returns
// why it cannot, or "".
std::string own_mount_namespace() {
    if (geteuid() != 0) return "not root";
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    return "";
}

struct usage {
    uint64_t pages = 0;
    uint64_t inodes = 0;
};

usage used(const fs::path& disk) {
    struct statvfs s;
    EXPECT_EQ(statvfs(disk.c_str(), &s), 0);
    return {(s.f_blocks - s.f_bfree) * s.f_frsize / PAGE, s.f_files - s.f_ffree};
}

bool remount(const fs::path& disk, const std::string& options) {
    return mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
}

struct row {
    std::string what;
    bytes control;
    uint64_t free_pages;  // past what the game's files take
    bool out_of_inodes;
    bool old_view_file;
};

TEST(full_disk, a_real_full_file_system_gives_a_sound_file_or_the_failure_report) {
    if (const std::string why = own_mount_namespace(); !why.empty())
        GTEST_SKIP() << "skipped: cannot mount a file system of its own here (" << why << ")";

    // The pages a whole view file takes, from a run with room.
    uint64_t file_pages = 0;
    {
        fixture::scratch_dir game;
        fixture::make_fault_game(game.path(), CONTROL_9);
        ASSERT_EQ(fixture::run_tool(game.path()).exit_status, 0);
        file_pages = (fs::file_size(game / "stadiums/stadium.cpd") + PAGE - 1) / PAGE;
    }

    std::vector<row> rows;
    for (const bytes& control : {bytes{}, bytes{9, 8, 7, 6}, CONTROL_9})
        for (uint64_t free_pages : {uint64_t{1}, uint64_t{2}, uint64_t{4}, file_pages - 1, file_pages})
            rows.push_back({"control of " + std::to_string(control.size()) + " bytes, " +
                                std::to_string(free_pages) + " pages free",
                            control, free_pages, false, false});
    // No inode for a new file: a failure, where the old view file of another
    // stadium must not stay for the game to show.
    rows.push_back({"out of inodes", {}, 64, true, false});
    // But the old view file's inode is free again once it is removed, so
    // replacing it needs no more than writing over it did.
    rows.push_back({"out of inodes, an old view file there", CONTROL_9, 64, true, true});

    unsigned sound = 0, reported = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fixture::scratch_dir scratch;
        const fs::path disk = scratch / "disk";
        fs::create_directory(disk);
        ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8m"), 0) << std::strerror(errno);
        fs::create_directory(disk / "game");
        fixture::make_fault_game(disk / "game", r.control);
        if (r.old_view_file) fixture::write_file(disk / "game/stadiums/stadium.cpd", bytes(3 * PAGE, 0x55));
        const usage u = used(disk);
        ASSERT_TRUE(remount(disk, "size=" + std::to_string((u.pages + r.free_pages) * PAGE) +
                                      (r.out_of_inodes ? ",nr_inodes=" + std::to_string(u.inodes) : "")))
            << std::strerror(errno);

        const fs::path game = disk / "game";
        const auto run = fixture::run_tool(game, {.timeout_seconds = 60});
        const bool fits = (!r.out_of_inodes || r.old_view_file) && r.free_pages >= file_pages;
        EXPECT_EQ(fixture::outcome_problem(game, run, fixture::fault_views(), r.control, {"wood.sdm"}), "");
        EXPECT_EQ(run.exit_status, fits ? 0 : 1);
        if (run.exit_status == 0) {
            ++sound;
            EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
        } else {
            ++reported;
            // Out of inodes, the view file cannot even be begun: no dots.
            EXPECT_EQ(run.output, fixture::OPENING_TEXT + (r.out_of_inodes ? "" : fixture::SEVEN_DOTS) +
                                      fixture::DISK_SPACE_REPORT);
        }
        EXPECT_EQ(umount(disk.c_str()), 0);
    }
    std::printf("%zu file systems, the view file needing %llu pages: %u sound files, %u failure reports\n",
                rows.size(), static_cast<unsigned long long>(file_pages), sound, reported);
}

// In a read-only stadiums directory the old file is written in place. An
// empty record on a full disk cannot be marked (it has no block to grow
// into), and the run goes on unguarded, as the game's own tool did: the
// views fit in the room the emptied old file gave back, or they do not and
// the failure path runs, the record marked in that room. Never exit 0 with
// the other stadium's file. Run unprivileged, so that the directory's bits
// bite; the tool's copy is put in the game directory before the disk fills.
TEST(full_disk, an_empty_record_on_a_full_disk_in_place_gives_the_views_or_the_failure_path) {
    if (const std::string why = own_mount_namespace(); !why.empty())
        GTEST_SKIP() << "skipped: cannot mount a file system of its own here (" << why << ")";
    if (!fixture::can_run_unprivileged()) GTEST_SKIP() << "skipped: the tool cannot be run unprivileged here";
    const struct {
        const char* what;
        uint64_t old_pages;  // the old file's room, given back when it is emptied
        bool fits;
    } cases[] = {
        {"an old file as large as the new one", 8, true},
        {"an old file of one page", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::scratch_dir scratch;
        fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
        const fs::path disk = scratch / "disk";
        fs::create_directory(disk);
        ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8m,mode=0755"), 0) << std::strerror(errno);
        const fs::path game = disk / "game";
        fs::create_directory(game);
        fixture::make_fault_game(game, {});
        const fs::path view_file = game / "stadiums/stadium.cpd";
        fixture::write_file(view_file, bytes(c.old_pages * PAGE, 0x55));
        fs::copy_file(STADIUM_PREP_PATH, game / "stadium-prep");
        fixture::make_shared(game);
        fs::permissions(game / "stadium-prep",
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        fs::permissions(game / "stadiums", fs::perms(0555));
        const usage u = used(disk);
        ASSERT_TRUE(remount(disk, "size=" + std::to_string(u.pages * PAGE))) << std::strerror(errno);
        const auto run = fixture::run_tool(game, {.unprivileged = true});
        const bytes view_bytes = fixture::read_file(view_file);
        if (c.fits) {
            EXPECT_EQ(run.exit_status, 0) << run.errors;
            EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
            EXPECT_EQ(fixture::view_file_problem(view_bytes, fixture::fault_views()), "");
            EXPECT_EQ(fixture::read_file(game / "control"), bytes{});
        } else {
            EXPECT_EQ(run.exit_status, 1) << run.errors;
            EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS + fixture::DISK_SPACE_REPORT);
            EXPECT_EQ(view_bytes, bytes{});
            EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control({}));
        }
        EXPECT_NE(view_bytes, bytes(c.old_pages * PAGE, 0x55));
        fs::permissions(game / "stadiums", fs::perms(0755));
        EXPECT_EQ(umount(disk.c_str()), 0);
    }
}

}  // namespace
