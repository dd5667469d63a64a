// Replacing files on Windows: links are not followed (one in the view
// file's place is refused when it is opened), a file beside the target is
// made only under a name no file has, and a directory is opened for the
// run without a lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "scratch_directory.h"

namespace {

class windows_output_file : public in_scratch_directory {};

std::string content_of(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(windows_output_file, a_path_leads_to_itself) {
    char target[HOST_PATH_BYTES];
    EXPECT_EQ(follow_links("stadiums\\stadium.cpd", target, sizeof target), FILE_DONE);
    EXPECT_STREQ(target, "stadiums\\stadium.cpd");
    // One that does not fit is refused, not cut.
    EXPECT_EQ(follow_links("stadiums\\stadium.cpd", target, 8), FILE_REFUSED);
}

TEST_F(windows_output_file, a_file_beside_the_target_is_new_or_refused) {
    std::filesystem::create_directory("elsewhere");
    write_file("elsewhere/views.cpd", "old");
    char temporary[HOST_PATH_BYTES];
    int handle = -1;
    ASSERT_EQ(create_beside("elsewhere\\views.cpd", 0666, temporary, sizeof temporary, &handle), FILE_DONE);
    EXPECT_STREQ(temporary, "elsewhere\\views.cpd.new");
    const uint8_t bytes[] = {'n', 'e', 'w'};
    EXPECT_EQ(write_output(handle, bytes, sizeof bytes), FILE_DONE);
    EXPECT_EQ(finish_output(handle), FILE_DONE);
    EXPECT_EQ(content_of("elsewhere/views.cpd.new"), "new");

    // A file of that name already: refused, and left as it is.
    EXPECT_EQ(create_beside("elsewhere\\views.cpd", 0666, temporary, sizeof temporary, &handle),
              FILE_REFUSED);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(content_of("elsewhere/views.cpd.new"), "new");
    EXPECT_EQ(content_of("elsewhere/views.cpd"), "old");
}

TEST_F(windows_output_file, a_directory_is_held_without_a_wait_or_reported_missing) {
    std::filesystem::create_directory("stadiums");
    file_outcome outcome = FILE_BUSY;
    const int handle = lock_directory("stadiums", &outcome);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(outcome, FILE_DONE);
    // A second holder is not kept waiting: Windows has no such lock.
    const int second = lock_directory("stadiums", &outcome);
    EXPECT_GE(second, 0);
    EXPECT_EQ(outcome, FILE_DONE);
    unlock_directory(second);
    unlock_directory(handle);

    EXPECT_EQ(lock_directory("missing", &outcome), -1);
    EXPECT_EQ(outcome, FILE_ABSENT);
}

}  // namespace
