// The built stadium-prep in scratch game directories: what it writes, what it
// prints and how it treats missing, odd and differently cased files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game_directory.h"
#include "packed_stream.hpp"
#include "tests/support/reference_decoder.h"

namespace {

// Rows past the band end must be ignored, so the picture has some.
constexpr uint32_t PANORAMA_ROWS = 460;

class end_to_end : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        panorama_ = new bytes(synthetic_panorama(PANORAMA_ROWS));
        master_ = new bytes(master_file(*panorama_));
    }
    static void TearDownTestSuite() {
        delete panorama_;
        delete master_;
    }

    // A game directory with game.tmp naming `name_field` and a stadiums
    // directory; the master file is placed by each test.
    void make_game(const std::string& name_field) {
        write_file(game_ / "game.tmp", game_state(name_field));
        std::filesystem::create_directory(game_ / "stadiums");
        write_file(game_ / "control", control_);
    }

    // The view file holds seven chunks that each decode on their own to the
    // view of `picture`.
    void expect_views_of(const bytes& picture, const std::string& file = "stadiums/stadium.cpd") {
        const std::vector<bytes> chunks = split_view_file(read_file(game_ / file));
        ASSERT_EQ(chunks.size(), VIEW_COUNT);
        for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
            // Binary literals and the 4096-byte dictionary, as the game's view
            // files are packed: any header would decode, so it is checked here.
            ASSERT_GE(chunks[v].size(), 2u) << "view " << v;
            EXPECT_EQ(chunks[v][0], 0x00) << "view " << v;
            EXPECT_EQ(chunks[v][1], 0x06) << "view " << v;
            const packed::result view = packed::decompress_bytes(chunks[v]);
            ASSERT_EQ(view.code, packed::status::ok) << "view " << v;
            ASSERT_EQ(view.bytes, expected_view(picture, v)) << "view " << v;
        }
    }

    void expect_success(const tool_result& run, const std::string& dots = SEVEN_DOTS) {
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, OPENING_TEXT + dots);
        EXPECT_EQ(run.errors, "") << "the texts go to standard output, and there are no others";
        EXPECT_EQ(read_file(game_ / "control"), control_) << "the control record is the game's on success";
    }

    static bytes* panorama_;
    static bytes* master_;
    const bytes no_picture_{};
    const bytes control_ = {3, 1, 4, 1, 5, 9, 2, 6, 5};
    scratch_dir game_;
};

bytes* end_to_end::panorama_;
bytes* end_to_end::master_;

TEST_F(end_to_end, writes_the_seven_views_and_their_sizes) {
    make_game("wood");
    write_file(game_ / "stadiums/wood.sdm", *master_);
    expect_success(run_tool(game_.path()));
    expect_views_of(*panorama_);
    EXPECT_EQ(entry_names(game_ / "stadiums"), (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
}

TEST_F(end_to_end, a_short_picture_leaves_the_rest_of_the_band_zero) {
    const bytes picture = synthetic_panorama(300);
    make_game("short");
    write_file(game_ / "stadiums/short.sdm", master_file(picture));
    expect_success(run_tool(game_.path()));
    expect_views_of(picture);
}

TEST_F(end_to_end, a_view_packing_larger_than_itself_is_stored_whole) {
    // Widen a strip of noise at the right edge until view 3 packs to more
    // than its own 64,000 bytes but still fits the 16-bit size.
    bytes picture;
    for (uint32_t width = 280; width <= 300 && picture.empty(); ++width) {
        bytes candidate = synthetic_panorama(440);
        add_noise(candidate, PANORAMA_WIDTH - width, PANORAMA_WIDTH);
        const std::size_t size = packed::compress_bytes(expected_view(candidate, 3)).bytes.size();
        if (size > VIEW_BYTES && size <= UINT16_MAX) picture = std::move(candidate);
    }
    ASSERT_FALSE(picture.empty()) << "no noise width packs view 3 between 64,000 and 65,535 bytes";
    make_game("noisy");
    write_file(game_ / "stadiums/noisy.sdm", master_file(picture));
    expect_success(run_tool(game_.path()));
    expect_views_of(picture);
}

TEST_F(end_to_end, without_a_master_file_the_views_are_all_zero) {
    make_game("missing");
    expect_success(run_tool(game_.path()));
    expect_views_of(no_picture_);
}

TEST_F(end_to_end, a_damaged_master_file_keeps_what_came_before_the_damage) {
    make_game("wood");
    bytes damaged(master_->begin(), master_->begin() + static_cast<std::ptrdiff_t>(master_->size() / 2));
    write_file(game_ / "stadiums/wood.sdm", damaged);
    // What the damaged stream holds in whole tokens, read independently; it
    // ends inside the band, so some views are part picture, part zero.
    const reference::decoded prefix = reference::decode(damaged);
    ASSERT_EQ(prefix.code, packed::status::input_ended);
    ASSERT_GT(prefix.bytes.size(), BAND_START_OFFSET + PANORAMA_WIDTH);
    ASSERT_LT(prefix.bytes.size(), BAND_END_OFFSET);
    ASSERT_TRUE(std::equal(prefix.bytes.begin(), prefix.bytes.end(), panorama_->begin()));
    expect_success(run_tool(game_.path()));
    expect_views_of(prefix.bytes);
}

TEST_F(end_to_end, without_a_game_state_file_nothing_is_prepared) {
    std::filesystem::create_directory(game_ / "stadiums");
    write_file(game_ / "stadiums/stadium.cpd", {1, 2, 3});
    write_file(game_ / "control", control_);
    const tool_result run = run_tool(game_.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, OPENING_TEXT);
    EXPECT_EQ(run.errors, "\nNo game state file (game.tmp) was found in this folder.\n");
    EXPECT_EQ(read_file(game_ / "control"), control_);
    EXPECT_EQ(read_file(game_ / "stadiums/stadium.cpd"), (bytes{1, 2, 3}));
}

TEST_F(end_to_end, without_a_stadiums_directory_no_file_and_no_dots) {
    write_file(game_ / "game.tmp", game_state("wood"));
    write_file(game_ / "control", control_);
    expect_success(run_tool(game_.path()), "");
    EXPECT_EQ(entry_names(game_.path()), (std::vector<std::string>{"control", "game.tmp"}));
}

TEST_F(end_to_end, the_name_field_chooses_the_master_file) {
    const struct {
        const char* what;
        bytes game_state;
        const char* master;  // where the stadium's master file lies
    } cases[] = {
        {"eight characters", game_state("stadium8"), "stadium8.sdm"},
        {"empty name", game_state(""), ".sdm"},
        {"short game state file", game_state("WOODLAND", 7423), "WOO.sdm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir game;
        std::filesystem::create_directory(game / "stadiums");
        write_file(game / "game.tmp", c.game_state);
        write_file(game / (std::string("stadiums/") + c.master), *master_);
        write_file(game / "stadiums/wood.sdm", {0xff});  // never the one meant
        const tool_result run = run_tool(game.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS);
        const std::vector<bytes> chunks = split_view_file(read_file(game / "stadiums/stadium.cpd"));
        ASSERT_EQ(chunks.size(), VIEW_COUNT);
        EXPECT_EQ(packed::decompress_bytes(chunks[3]).bytes, expected_view(*panorama_, 3));
    }
}

TEST_F(end_to_end, unsafe_names_read_nothing_outside_the_stadiums_directory) {
    // Each name would reach a master file placed where the path leads.
    const struct {
        std::string name;
        const char* reached;
    } cases[] = {
        {"../wood", "wood.sdm"},
        {"..\\wood", "wood.sdm"},
        {"sub/wood", "stadiums/sub/wood.sdm"},
        {"c:wood", "stadiums/c:wood.sdm"},
        {"wo\x01od", "stadiums/wo\x01od.sdm"},
        {"..", "stadiums/...sdm"},
        {".", "stadiums/..sdm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir game;
        std::filesystem::create_directories(game / "stadiums/sub");
        write_file(game / "game.tmp", game_state(c.name));
        write_file(game / c.reached, *master_);
        const tool_result run = run_tool(game.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS);
        const std::vector<bytes> chunks = split_view_file(read_file(game / "stadiums/stadium.cpd"));
        ASSERT_EQ(chunks.size(), VIEW_COUNT);
        EXPECT_EQ(packed::decompress_bytes(chunks[0]).bytes, bytes(VIEW_BYTES, 0)) << "the band stays zero";
    }
}

TEST_F(end_to_end, upper_case_files_are_found_and_overwritten) {
    write_file(game_ / "GAME.TMP", game_state("wood"));
    std::filesystem::create_directory(game_ / "STADIUMS");
    write_file(game_ / "STADIUMS/WOOD.SDM", *master_);
    write_file(game_ / "STADIUMS/STADIUM.CPD", {7, 7, 7});
    const tool_result run = run_tool(game_.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS);
    EXPECT_EQ(entry_names(game_ / "STADIUMS"), (std::vector<std::string>{"STADIUM.CPD", "WOOD.SDM"}));
    expect_views_of(*panorama_, "STADIUMS/STADIUM.CPD");
}

}  // namespace
