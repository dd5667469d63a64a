// Output files the kit replaces: the new file keeps the old one's
// permissions (it is never more readable than the old one), and an output
// name as long as the file system allows still gets a temporary name beside
// it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fifo_reader.h"
#include "kit_test_support.h"
#include "packed_stream.hpp"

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

namespace kit_test {
namespace {

// Every run under a time limit: an output that holds the kit in its open
// (a FIFO without a reader) fails the test instead of stalling it.
run_result run_timed(const std::string& line, const fs::path& directory = {}) {
    return run_shell("timeout 60 " + line, directory);
}

bool is_link_to(const fs::path& link, const fs::path& target) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(link, error)) && fs::read_symlink(link, error) == target;
}

// Names in the directory that a failed or killed write would leave.
size_t partial_files(const fs::path& directory) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(directory))
        n += entry.path().filename().string().find(".partial-") != std::string::npos;
    return n;
}

struct stream_files {
    scratch_dir dir;
    std::vector<uint8_t> data = sample_bytes(100000, 6);
    std::vector<uint8_t> packed;
    stream_files() {
        write_file(dir / "in", data);
        packed = packed::compress_bytes(data).bytes;
        write_file(dir / "in.pk", packed);
    }
};

// A name that leads into /proc/self/fd, as /dev/stdout does: the test's own
// link, never the machine's /dev/stdout, which a fault run as root would
// replace. The output goes through the descriptor to where it leads (here a
// regular file), and the link stays; with the descriptor closed, one line
// and exit 1. Without -f too, as for "-": the descriptor is the caller's.
TEST(output_files, a_link_to_a_descriptor_is_written_through_it) {
    stream_files f;
    const fs::path link = f.dir / "stdout";
    fs::create_symlink("/proc/self/fd/1", link);
    for (const char* force : {"", "-f "}) {
        SCOPED_TRACE(force);
        run_result r = run_timed(kit_line({"decompress"}) + " " + force + quote((f.dir / "in.pk").string()) +
                                 " " + quote(link.string()) + " > " + quote((f.dir / "got").string()));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(f.dir / "got"), f.data);
        r = run_timed(kit_line({"compress"}) + " " + force + quote((f.dir / "in").string()) + " " +
                      quote(link.string()) + " > " + quote((f.dir / "got").string()));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(f.dir / "got"), f.packed);
        EXPECT_TRUE(is_link_to(link, "/proc/self/fd/1"));
    }
    // Closed: said in one line, nothing written anywhere.
    for (const char* command : {"compress", "decompress"}) {
        SCOPED_TRACE(command);
        const std::string input = (f.dir / (std::string(command) == "compress" ? "in" : "in.pk")).string();
        const run_result r = run_timed(kit_line({command, "-f", input, link.string()}) + " >&-");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("descriptor 1 is closed"), std::string::npos) << r.err;
        EXPECT_TRUE(is_link_to(link, "/proc/self/fd/1"));
        EXPECT_EQ(read_file(f.dir / "in"), f.data);
        EXPECT_EQ(read_file(f.dir / "in.pk"), f.packed);
    }
    // /dev/fd/N is such a name too (the machine's /dev/fd leads into
    // /proc/self/fd, where no file can be made, so a fault replaces nothing).
    const run_result r = run_timed(kit_line({"decompress", (f.dir / "in.pk").string(), "/dev/fd/3"}) +
                                   " 3> " + quote((f.dir / "got3").string()));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(f.dir / "got3"), f.data);
    EXPECT_EQ(fixture::entry_names(f.dir.path()),
              (std::vector<std::string>{"got", "got3", "in", "in.pk", "stdout"}));
}

// A symbolic link to a regular file: the file it leads to is replaced, by a
// file made in that file's own directory, with its mode; the link stays.
// Without -f the file is an existing output, and is refused.
TEST(output_files, a_link_to_a_regular_file_replaces_the_file_and_stays) {
    stream_files f;
    fs::create_directory(f.dir / "files");
    fs::create_directory(f.dir / "links");
    write_file(f.dir / "files/target", {1, 2, 3});
    ASSERT_EQ(chmod((f.dir / "files/target").c_str(), 0640), 0);
    fs::create_symlink("../files/target", f.dir / "links/near");
    // A chain of two.
    fs::create_symlink(f.dir / "links/near", f.dir / "far");

    run_result r =
        run_timed(kit_line({"compress", (f.dir / "in").string(), (f.dir / "links/near").string()}));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(f.dir / "files/target"), (std::vector<uint8_t>{1, 2, 3}));

    for (const char* via : {"links/near", "far"}) {
        SCOPED_TRACE(via);
        write_file(f.dir / "files/target", {1, 2, 3});
        r = run_timed(kit_line({"compress", "-f", (f.dir / "in").string(), (f.dir / via).string()}));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(f.dir / "files/target"), f.packed);
        EXPECT_EQ(mode_of(f.dir / "files/target"), 0640u);
        EXPECT_TRUE(is_link_to(f.dir / "links/near", "../files/target"));
        EXPECT_TRUE(is_link_to(f.dir / "far", f.dir / "links/near"));
        EXPECT_EQ(
            partial_files(f.dir / "files") + partial_files(f.dir / "links") + partial_files(f.dir.path()),
            0u);
    }
    // A link whose file is not there yet: the file is made where it leads.
    fs::create_symlink("files/made", f.dir / "dangling");
    r = run_timed(kit_line({"decompress", (f.dir / "in.pk").string(), (f.dir / "dangling").string()}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(f.dir / "files/made"), f.data);
    EXPECT_TRUE(is_link_to(f.dir / "dangling", "files/made"));
}

// Neither through a link to it nor through a descriptor that leads to it
// may the output be the command's own input: each end is compared by the
// file it opens, however it is spelled. "/dev/fd/N" and "/dev/stdin" are the
// machine's names of descriptors (nothing can be made under them); "stdout"
// and "stdin" are the test's own links into /proc/self/fd.
TEST(output_files, the_input_is_never_the_output_however_either_is_spelled) {
    stream_files f;
    fs::create_symlink("in", f.dir / "link");
    fs::create_symlink("/proc/self/fd/1", f.dir / "stdout");
    fs::create_symlink("/proc/self/fd/0", f.dir / "stdin");
    // Read and written at once, a FIFO would hold the kit in its open.
    ASSERT_EQ(mkfifo((f.dir / "fifo").c_str(), 0600), 0);
    const std::string fifo = (f.dir / "fifo").string();
    const std::string input = (f.dir / "in").string();
    const std::string link = (f.dir / "link").string();
    const std::string out_link = (f.dir / "stdout").string();
    const std::string in_link = (f.dir / "stdin").string();
    const std::string onto = " >> " + quote(input);
    const std::string from = " < " + quote(input);
    const std::string lines[] = {
        kit_line({"compress", "-f", input, link}),
        kit_line({"compress", "-f", link, input}),
        kit_line({"compress", "-f", input, out_link}) + onto,
        kit_line({"compress", input, "-"}) + onto,
        kit_line({"compress", "-", "-"}) + from + onto,
        kit_line({"compress", "-", "/dev/fd/1"}) + from + onto,
        kit_line({"compress", "-", "/proc/self/fd/1"}) + from + onto,
        kit_line({"compress", "-", out_link}) + from + onto,
        kit_line({"compress", "-f", "-", input}) + from,
        kit_line({"compress", "-f", "/dev/stdin", input}) + from,
        kit_line({"compress", "-f", in_link, link}) + from,
        kit_line({"compress", "/dev/fd/0", "/dev/fd/1"}) + from + onto,
        kit_line({"compress", "/dev/fd/3", "-"}) + " 3< " + quote(input) + onto,
        kit_line({"compress", "-", "/dev/fd/4"}) + from + " 4>> " + quote(input),
        kit_line({"decompress", "-", "-"}) + from + onto,
        kit_line({"decompress", "-", "/dev/fd/1"}) + from + onto,
        kit_line({"decompress", "-f", link, input}),
        kit_line({"compress", "-f", fifo, fifo}),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Under a file size limit (in blocks of 512 bytes): a kit that reads
        // back its own output stops at 2 MB instead of filling the disk.
        const run_result r = run_shell("ulimit -f 4096; timeout 60 " + line);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("is the input file too"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(f.dir / "in"), f.data);
    }
    EXPECT_TRUE(is_link_to(f.dir / "link", "in"));
    EXPECT_EQ(fixture::entry_names(f.dir.path()),
              (std::vector<std::string>{"fifo", "in", "in.pk", "link", "stdin", "stdout"}));
}

// The same file as input and output only counts when it holds data: a
// device read and written at once (/dev/null, /dev/zero) is fine, and so is
// another file reached through a descriptor.
TEST(output_files, a_device_or_another_file_is_not_the_input) {
    stream_files f;
    const std::string other = (f.dir / "other").string();
    struct allowed_case {
        std::string line;
        int exit_code;
    };
    const allowed_case cases[] = {
        {kit_line({"compress", "-q", "-f", "/dev/null", "/dev/null"}), 0},
        {kit_line({"compress", "-q", "-", "-"}) + " < /dev/null > /dev/null", 0},
        {kit_line({"compress", "-q", "-", "/dev/fd/1"}) + " < /dev/null > /dev/null", 0},
        {kit_line({"decompress", "-q", "-f", "/dev/null", "/dev/null"}), 1},  // no stream: its own failure
        {kit_line({"compress", "-q", "-", "-"}) + " < " + quote((f.dir / "in").string()) + " > " +
             quote(other),
         0},
        {kit_line({"compress", "-q", "-", "/dev/fd/1"}) + " < " + quote((f.dir / "in").string()) + " >> " +
             quote(other + "2"),
         0},
    };
    for (const allowed_case& c : cases) {
        SCOPED_TRACE(c.line);
        const run_result r = run_timed(c.line);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(r.err.find("is the input file too"), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(f.dir / "other"), f.packed);
    EXPECT_EQ(read_file(f.dir / "other2"), f.packed);
    EXPECT_EQ(read_file(f.dir / "in"), f.data);
}

// Outputs that are not files are written directly, and stay what they are:
// a FIFO with a reader gets the bytes, /dev/null takes them; a FIFO that no
// process reads is one line and exit 1, not a wait for ever.
TEST(output_files, a_fifo_or_a_device_is_written_directly) {
    stream_files f;
    const fs::path fifo = f.dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fifo_reader reader(fifo);
    ASSERT_TRUE(reader.reading());
    run_result r = run_timed(kit_line({"compress", "-f", (f.dir / "in").string(), fifo.string()}));
    const std::vector<uint8_t> got = reader.bytes();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(got, f.packed);
    EXPECT_TRUE(fs::is_fifo(fifo));

    for (const char* command : {"compress", "decompress"}) {
        SCOPED_TRACE(command);
        const std::string input = (f.dir / (std::string(command) == "compress" ? "in" : "in.pk")).string();
        r = run_timed(kit_line({command, "-f", input, fifo.string()}));
        EXPECT_EQ(r.exit_code, 1) << "124 is the time limit";
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("no process reads the FIFO"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_fifo(fifo));
    }

    r = run_timed(kit_line({"decompress", "-f", (f.dir / "in.pk").string(), "/dev/null"}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(fixture::entry_names(f.dir.path()), (std::vector<std::string>{"fifo", "in", "in.pk"}));
}

}  // namespace
}  // namespace kit_test
