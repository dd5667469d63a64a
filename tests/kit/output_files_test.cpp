// Output files the kit replaces: the new file keeps the old one's
// permissions (it is never more readable than the old one), and an output
// name as long as the file system allows still gets a temporary name beside
// it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kit_test_support.h"

namespace {

using namespace kit_test;

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(output_files, a_replaced_file_keeps_its_permissions) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0666}}) {
        SCOPED_TRACE(mode);
        scratch_dir dir;
        write_file(dir / "in.bin", sample_bytes(5000, 3));
        write_file(dir / "out.pak", {1, 2, 3});
        ASSERT_EQ(chmod((dir / "out.pak").c_str(), mode), 0);
        const run_result r =
            run_kit({"compress", "-f", (dir / "in.bin").string(), (dir / "out.pak").string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(read_file(dir / "out.pak"), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(mode_of(dir / "out.pak"), mode);
    }
}

TEST(output_files, an_output_name_of_the_longest_length_is_written) {
    scratch_dir dir;
    write_file(dir / "in.bin", sample_bytes(5000, 4));
    // 255 bytes, the longest name of the common file systems.
    const std::string name = std::string(251, 'n') + ".pak";
    const run_result r = run_kit({"compress", (dir / "in.bin").string(), (dir / name).string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const run_result back = run_kit({"decompress", (dir / name).string(), (dir / "back.bin").string()});
    ASSERT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(read_file(dir / "back.bin"), sample_bytes(5000, 4));
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 3u) << "a temporary file was left";
}

}  // namespace
