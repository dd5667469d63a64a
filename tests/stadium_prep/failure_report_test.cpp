// The failure path for real: writes that come up short under a file size
// limit, a view too detailed to record, and a control record that cannot be
// read. Each run ends with the report, the control update and no view file.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "game_directory.h"

namespace {

const bytes CONTROL = {9, 8, 7, 6, 5, 4, 3, 2, 1};
const bytes CONTROL_AFTER_FAILURE = {0, 1, 7, 6, 5, 4, 3, 2, 1};

class failure_report : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        master_ = new bytes(master_file(synthetic_panorama(440)));
        // The sizes an unhindered run writes, to place the limits.
        scratch_dir game;
        make_game(game, *master_);
        const tool_result run = run_tool(game.path());
        ASSERT_EQ(run.exit_status, 0);
        const bytes file = read_file(game / "stadiums/stadium.cpd");
        ASSERT_GE(file.size(), TRAILER_BYTES);
        view_chunk chunks[VIEW_COUNT];
        read_trailer(file.data(), file.size(), chunks);
        sizes_ = new std::vector<uint64_t>;
        for (const view_chunk& c : chunks) sizes_->push_back(c.packed_size);
    }
    static void TearDownTestSuite() {
        delete master_;
        delete sizes_;
    }

    static void make_game(const scratch_dir& game, const bytes& master) {
        write_file(game / "game.tmp", game_state("wood"));
        std::filesystem::create_directory(game / "stadiums");
        write_file(game / "stadiums/wood.sdm", master);
        write_file(game / "control", CONTROL);
    }

    static uint64_t size_before(uint32_t v) {
        return std::accumulate(sizes_->begin(), sizes_->begin() + v, 0ull);
    }

    static bytes* master_;
    static std::vector<uint64_t>* sizes_;
    scratch_dir game_;
};

bytes* failure_report::master_;
std::vector<uint64_t>* failure_report::sizes_;

TEST_F(failure_report, a_full_disk_marks_the_record_deletes_the_file_and_asks_for_space) {
    const struct {
        const char* what;
        uint64_t limit;
    } cases[] = {
        {"disk fills during view 2", size_before(2) + (*sizes_)[2] / 2},
        // Half the trailer fits: the write comes up short, not with an error.
        {"disk fills at the trailer", size_before(VIEW_COUNT) + 7},
        {"no room for the trailer at all", size_before(VIEW_COUNT)},
        // Not even the whole record can be written: it is updated in place, so
        // what cannot be written keeps its old bytes rather than being cut off.
        {"no room for the control record", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir game;
        make_game(game, *master_);
        const tool_result run = run_tool(game.path(), {.file_size_limit = c.limit, .input = ""});
        EXPECT_EQ(run.exit_status, 1);
        // The remaining views are still attempted, so all seven dots show.
        EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS + DISK_SPACE_REPORT);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(read_file(game / "control"), CONTROL_AFTER_FAILURE);
        EXPECT_FALSE(file_exists(game / "stadiums/stadium.cpd"));
    }
}

TEST_F(failure_report, upper_case_game_files_are_found_on_the_failure_path) {
    // The names as a DOS disk may leave them; an old view file of another
    // stadium is there too.
    write_file(game_ / "GAME.TMP", game_state("wood"));
    std::filesystem::create_directory(game_ / "STADIUMS");
    write_file(game_ / "STADIUMS/WOOD.SDM", *master_);
    write_file(game_ / "STADIUMS/STADIUM.CPD", {7, 7, 7});
    write_file(game_ / "CONTROL", CONTROL);
    const tool_result run = run_tool(game_.path(), {.file_size_limit = size_before(2), .input = ""});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS + DISK_SPACE_REPORT);
    EXPECT_EQ(read_file(game_ / "CONTROL"), CONTROL_AFTER_FAILURE);
    EXPECT_EQ(entry_names(game_.path()), (std::vector<std::string>{"CONTROL", "GAME.TMP", "STADIUMS"}));
    EXPECT_EQ(entry_names(game_ / "STADIUMS"), (std::vector<std::string>{"WOOD.SDM"}));
}

TEST_F(failure_report, an_unreadable_control_record_still_deletes_the_file_and_reports) {
    make_game(game_, *master_);
    std::filesystem::remove(game_ / "control");
    const tool_result run = run_tool(game_.path(), {.file_size_limit = size_before(3), .input = ""});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS + DISK_SPACE_REPORT);
    EXPECT_FALSE(file_exists(game_ / "control")) << "no record is made up";
    EXPECT_FALSE(file_exists(game_ / "stadiums/stadium.cpd"));
}

TEST_F(failure_report, a_short_control_record_is_completed_with_zeros) {
    make_game(game_, *master_);
    write_file(game_ / "control", {9, 8, 7});
    const tool_result run = run_tool(game_.path(), {.file_size_limit = size_before(1), .input = ""});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(read_file(game_ / "control"), (bytes{0, 1, 7, 0, 0, 0, 0, 0, 0}));
}

TEST_F(failure_report, the_key_wait_takes_one_byte_of_input) {
    make_game(game_, *master_);
    const tool_result run = run_tool(game_.path(), {.file_size_limit = size_before(1), .input = "xyz"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS + DISK_SPACE_REPORT);
}

TEST_F(failure_report, a_view_too_detailed_for_the_trailer_fails_the_run) {
    // Noise packs to about 9/8 of its size with plain literals; view 3 is the
    // only one made wholly of it.
    bytes picture = synthetic_panorama(440);
    add_noise(picture, 800, PANORAMA_WIDTH);
    make_game(game_, master_file(picture));
    const tool_result run = run_tool(game_.path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS +
                              "\nERROR!!!\n\nView 3 is too detailed to store in the stadium file.");
    EXPECT_EQ(read_file(game_ / "control"), CONTROL_AFTER_FAILURE);
    EXPECT_FALSE(file_exists(game_ / "stadiums/stadium.cpd"));
}

}  // namespace
