// Taking the stadium name from the game state block, and refusing names that
// would lead the path out of the stadiums directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stadium_files/stadium_name.h"

namespace {

struct name_case {
    const char* what;
    std::string field;  // the 8 bytes at the name offset (shorter: NUL-padded)
    std::size_t bytes_read;
    std::string expected;
};

TEST(take_stadium_name, takes_the_field_up_to_its_first_nul) {
    const name_case cases[] = {
        {"eight characters need no terminator", "stadium8", GAME_STATE_BYTES, "stadium8"},
        {"shorter name ends at its NUL", std::string("wood\0xyz", 8), GAME_STATE_BYTES, "wood"},
        {"first byte NUL gives the empty name", std::string("\0wood", 5), GAME_STATE_BYTES, ""},
        {"file ends inside the field", "WOODLAND", NAME_OFFSET + 3, "WOO"},
        {"file ends just after the field", "WOODLAND", NAME_OFFSET + NAME_BYTES, "WOODLAND"},
        {"file ends before the field", "WOODLAND", NAME_OFFSET, ""},
        {"empty file", "WOODLAND", 0, ""},
    };
    for (const name_case& c : cases) {
        std::vector<uint8_t> block(GAME_STATE_BYTES, 'Z');
        for (uint32_t i = 0; i < NAME_BYTES; ++i)
            block[NAME_OFFSET + i] = i < c.field.size() ? static_cast<uint8_t>(c.field[i]) : 0;
        char name[NAME_BYTES + 1];
        std::memset(name, 'Q', sizeof name);
        take_stadium_name(block.data(), c.bytes_read, name);
        EXPECT_EQ(std::string(name), c.expected) << c.what;
        EXPECT_EQ(name[NAME_BYTES], '\0') << c.what;
    }
}

// Written over a longer name, a name leaves no trace of it; only the field
// changes, and what is written is read back as it was given (at most 8).
TEST(put_stadium_name, writes_the_field_that_take_stadium_name_reads) {
    const struct {
        std::string given, read;
    } cases[] = {{"wood", "wood"}, {"stadium8", "stadium8"}, {"", ""}, {"ninechars", "ninechar"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> block(GAME_STATE_BYTES, 'Z');
        put_stadium_name(block.data(), "LONGNAME");
        put_stadium_name(block.data(), c.given.c_str());
        char name[NAME_BYTES + 1];
        take_stadium_name(block.data(), block.size(), name);
        EXPECT_EQ(std::string(name), c.read) << c.given;
        for (std::size_t i = c.read.size(); i < NAME_BYTES; ++i)
            EXPECT_EQ(block[NAME_OFFSET + i], 0) << c.given << " byte " << i;
        for (std::size_t i = 0; i < GAME_STATE_BYTES; ++i) {
            if (i >= NAME_OFFSET && i < NAME_OFFSET + NAME_BYTES) continue;
            ASSERT_EQ(block[i], 'Z') << c.given << " byte " << i;
        }
    }
}

TEST(stadium_name_is_safe, refuses_names_that_change_the_path) {
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"wood", true},      {"", true},          {"stadium8", true},  {"a.b", true},
        {"...", true},       {"\xe9t\xe9", true}, {".", false},        {"..", false},
        {"../wood", false},  {"..\\wood", false}, {"c:wood", false},   {"/etc", false},
        {"wo\x01od", false}, {"wo\tod", false},   {"wo\x7fod", false}, {"a\nb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stadium_name_is_safe(c.name.c_str()), c.safe) << '"' << c.name << '"';
}

}  // namespace
