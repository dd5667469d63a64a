// The progress line of long runs: shown on a terminal, of how many bytes
// when known, wiped before the command's last line; never with -q or when
// standard error is no terminal.
#include <gtest/gtest.h>

#include <regex>

#include "kit/progress.h"
#include "kit_test_support.h"
#include "pictures/count_text.h"

namespace kit_test {
namespace {

TEST(progress, the_line_gives_bytes_done_of_how_many_and_a_share) {
    struct text_case {
        uint64_t done, total;
        const char* text;
    };
    const text_case cases[] = {
        {0, 0, "in: 0 bytes"},
        {1234567, 0, "in: 1,234,567 bytes"},
        {0, 80000000, "in: 0 of 80,000,000 bytes, 0%"},
        {50, 200, "in: 50 of 200 bytes, 25%"},
        {199, 200, "in: 199 of 200 bytes, 99%"},
        {200, 200, "in: 200 of 200 bytes, 100%"},
        {1, 3, "in: 1 of 3 bytes, 33%"},
        {79999999, 80000000, "in: 79,999,999 of 80,000,000 bytes, 99%"},
        {uint64_t{1} << 62, uint64_t{1} << 63,
         "in: 4,611,686,018,427,387,904 of 9,223,372,036,854,775,808 bytes, 50%"},
    };
    for (const text_case& c : cases) EXPECT_EQ(kit::progress_text("in", c.done, c.total), c.text);
}

// What a run printed on its terminal (script(1) gives it one), its progress
// lines apart: every text between carriage returns and line ends.
struct terminal_run {
    std::vector<std::string> progress;  // "stadium-kit: ...%" in the order drawn
    std::string last_line;              // the last line ended by a line end
    bool wiped = false;                 // the last progress line wiped before the last line
    std::string raw;
};

terminal_run on_terminal(const std::string& line) {
    terminal_run t;
    const std::string raw = run_shell("script -qec " + quote(line) + " /dev/null").out;
    // The terminal ends each line with CR LF: taken as LF.
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n') t.raw += raw[i];
    static const std::regex PROGRESS("stadium-kit: .*: [0-9,]+ of 80,000,000 bytes, [0-9]+% *");
    std::string piece;
    for (const char c : t.raw) {
        if (c != '\r' && c != '\n') {
            piece += c;
            continue;
        }
        if (std::regex_match(piece, PROGRESS)) {
            t.progress.push_back(piece);
            t.wiped = false;
        } else if (!piece.empty() && piece.find_first_not_of(' ') == std::string::npos) {
            t.wiped = true;
        } else if (c == '\n' && !piece.empty()) {
            t.last_line = piece;
        }
        piece.clear();
    }
    return t;
}

// 80 MB of zeros, several seconds of compress in this build: the test
// build shows progress after 100 ms (STADIUM_KIT_PROGRESS_DELAY_MS).
TEST(progress, a_long_compress_on_a_terminal_shows_it_and_wipes_it) {
    if (run_shell("command -v script").exit_code != 0) GTEST_SKIP() << "no script(1) to give a terminal";
    scratch_dir dir;
    {
        std::vector<uint8_t> zeros(80000000, 0);
        write_file(dir / "in", zeros);
    }
    const std::string in = (dir / "in").string(), out = (dir / "out").string();
    terminal_run t = on_terminal(kit_line({"compress", "--level", "1", in, out}));
    ASSERT_GE(t.progress.size(), 1u) << t.raw.substr(0, 2000);
    EXPECT_EQ(t.progress.front().rfind("stadium-kit: " + in + ": ", 0), 0u) << t.progress.front();
    EXPECT_TRUE(t.wiped) << t.raw.substr(t.raw.size() > 400 ? t.raw.size() - 400 : 0);
    EXPECT_EQ(t.last_line, "stadium-kit: " + out + ": 80,000,000 bytes packed into " +
                               pictures::with_commas(fs::file_size(dir / "out")) + " bytes");
    // From a pipe the total is not known: bytes alone.
    t = on_terminal("cat " + quote(in) + " | " + kit_line({"compress", "-f", "--level", "1", "-", out}));
    EXPECT_NE(t.raw.find("stadium-kit: standard input: "), std::string::npos) << t.raw.substr(0, 400);
    EXPECT_EQ(t.raw.find(" of "), std::string::npos) << t.raw.substr(0, 400);
    EXPECT_NE(t.raw.find(" bytes packed into "), std::string::npos);

    // -q: nothing at all; standard error a file: only the last line there.
    t = on_terminal(kit_line({"compress", "-f", "-q", "--level", "1", in, out}));
    EXPECT_EQ(t.raw, "");
    t = on_terminal(kit_line({"compress", "-f", "--level", "1", in, out}) + " 2> " +
                    quote((dir / "err").string()));
    EXPECT_EQ(t.raw, "");
    const std::vector<uint8_t> err = read_file(dir / "err");
    EXPECT_EQ(std::string(err.begin(), err.end()), "stadium-kit: " + out + ": 80,000,000 bytes packed into " +
                                                       pictures::with_commas(fs::file_size(dir / "out")) +
                                                       " bytes\n");
}

}  // namespace
}  // namespace kit_test
