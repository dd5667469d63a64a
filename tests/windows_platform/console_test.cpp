// Redirected standard input and output on Windows: the key wait takes one
// byte or ends at end of input, and nothing but the texts reaches a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/key_wait.h"
#include "platform/video_mode.h"
#include "scratch_directory.h"

namespace {

// Puts a file in place of descriptor `fd` until destroyed.
class redirected {
  public:
    redirected(int fd, const char* path, int flags) : fd_(fd), saved_(_dup(fd)) {
        const int file = _open(path, flags | _O_BINARY, _S_IREAD | _S_IWRITE);
        _dup2(file, fd);
        _close(file);
    }
    ~redirected() {
        _dup2(saved_, fd_);
        _close(saved_);
    }
    redirected(const redirected&) = delete;
    redirected& operator=(const redirected&) = delete;

  private:
    int fd_;
    int saved_;
};

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class windows_console : public in_scratch_directory {};

TEST_F(windows_console, the_key_wait_takes_one_byte_of_redirected_input) {
    write_file("keys", "ab");
    redirected input(0, "keys", _O_RDONLY);
    wait_for_key();
    unsigned char next = 0;
    ASSERT_EQ(_read(0, &next, 1), 1);
    EXPECT_EQ(next, 'b');
}

TEST_F(windows_console, end_of_redirected_input_ends_the_key_wait) {
    write_file("keys", "");
    redirected input(0, "keys", _O_RDONLY);
    wait_for_key();  // returns instead of waiting
    unsigned char next = 0;
    EXPECT_EQ(_read(0, &next, 1), 0);
}

TEST_F(windows_console, redirected_output_gets_the_texts_and_no_screen_clearing) {
    std::fflush(stdout);
    {
        redirected output(1, "out", _O_WRONLY | _O_CREAT | _O_TRUNC);
        console_setup();
        set_video_mode(VIDEO_MODE_TEXT_80X25);
        console_print("Please Wait...");
        console_flush();
    }
    EXPECT_EQ(read_all("out"), "Please Wait...");
}

}  // namespace
