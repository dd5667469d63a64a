// The tool on a real terminal, under tmux: the screen is cleared for the
// opening lines and the dots; on the failure path only the error texts stay
// and the tool waits for a key, with the terminal's settings restored after.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "game_directory.h"

namespace {

using namespace std::chrono_literals;

std::string command_output(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

bool tmux_available() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// One tmux server of its own per test, with an 80x25 window running a script
// in the game directory; the server goes with the object.
class terminal_session {
  public:
    terminal_session(const std::string& directory, const std::string& script)
        : tmux_("tmux -L stadium-prep-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions_) +
                " -f /dev/null") {
        write_file(directory + "/run.sh", bytes(script.begin(), script.end()));
        std::system((tmux_ + " new-session -d -x 80 -y 25 -c '" + directory + "' 'sh ./run.sh'").c_str());
        socket_ = command_output(tmux_ + " display-message -p '#{socket_path}' 2>/dev/null");
        if (!socket_.empty() && socket_.back() == '\n') socket_.pop_back();
    }
    // The server leaves its socket behind when killed.
    ~terminal_session() {
        std::system((tmux_ + " kill-server >/dev/null 2>&1").c_str());
        if (!socket_.empty()) std::remove(socket_.c_str());
    }

    std::string screen() const { return command_output(tmux_ + " capture-pane -p 2>/dev/null"); }
    void send_key(const char* key) const { std::system((tmux_ + " send-keys " + key).c_str()); }

    // Polls the screen until it shows the text; false after the timeout.
    bool wait_for(const std::string& text, std::chrono::milliseconds timeout = 60s) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

  private:
    static inline int sessions_ = 0;
    std::string tmux_;
    std::string socket_;
};

// Leaves junk on the screen, runs the tool, then reports its exit status and
// whether the terminal got its line editing and echo back.
// The shell only notes an interrupt, so the tool alone ends by it.
std::string script(const std::string& before_tool, const std::string& arguments = "") {
    return "trap : INT\nprintf 'old screen text\\n'\n" + before_tool + "\n" + STADIUM_PREP_PATH + arguments +
           "\nstatus=$?\n"
           "if stty -a | grep -qE '(^| )-(icanon|echo)( |$)'; then t=raw; else t=restored; fi\n"
           "printf '\\n[exit %s %s]\\n' $status $t\n"
           "sleep 600\n";
}

class terminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        write_file(game_ / "game.tmp", game_state("wood"));
        std::filesystem::create_directory(game_ / "stadiums");
        write_file(game_ / "stadiums/wood.sdm", master_file(synthetic_panorama(440)));
        write_file(game_ / "control", bytes(9, 4));
    }

    scratch_dir game_;
};

TEST_F(terminal, clears_the_screen_and_shows_the_progress) {
    terminal_session session(game_.path(), script(""));
    ASSERT_TRUE(session.wait_for("[exit")) << session.screen();
    const std::string expected = OPENING_TEXT + SEVEN_DOTS + "\n[exit 0 restored]\n";
    EXPECT_EQ(session.screen().substr(0, expected.size()), expected) << session.screen();
}

TEST_F(terminal, an_answer_or_a_folder_without_game_state_leaves_the_screen) {
    const struct {
        const char* what;
        std::string before_tool, arguments, expected;
    } cases[] = {
        {"--version", "", " --version",
         "old screen text\nstadium-prep " PROJECT_VERSION "\n\n[exit 0 restored]\n"},
        {"--help", "", " --help", "old screen text\nUsage: stadium-prep\n"},
        {"no game.tmp", "rm game.tmp", "",
         "old screen text\n\n\nCreating Temporary Stadium File\nPlease Wait...\nNo game state file "
         "(game.tmp) was "
         "found in this folder.\n\n[exit 0 restored]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir game;
        write_file(game / "game.tmp", game_state("wood"));
        terminal_session session(game.path(), script(c.before_tool, c.arguments));
        ASSERT_TRUE(session.wait_for("[exit")) << session.screen();
        EXPECT_EQ(session.screen().substr(0, c.expected.size()), c.expected) << session.screen();
    }
}

TEST_F(terminal, failure_report_waits_for_a_key_without_echo) {
    // A limit of one 512-byte block: the first view already comes up short.
    terminal_session session(game_.path(), script("trap '' XFSZ; ulimit -f 1"));
    const std::string report =
        "\nERROR!!!\n\nNot enough hard disk space for temporary stadium files.\nApproximately, 250K is "
        "needed.\n";
    ASSERT_TRUE(session.wait_for("250K is needed.")) << session.screen();
    EXPECT_EQ(session.screen().substr(0, report.size()), report) << "only the error texts are on the screen";
    EXPECT_FALSE(session.wait_for("[exit", 500ms)) << "the tool must wait for a key";

    session.send_key("k");
    ASSERT_TRUE(session.wait_for("[exit")) << session.screen();
    const std::string screen = session.screen();
    EXPECT_EQ(screen.substr(0, report.size() + 18), report + "[exit 1 restored]\n") << "no echo of the key";
    EXPECT_EQ(read_file(game_ / "control"), (bytes{0, 1, 4, 4, 4, 4, 4, 4, 4}));
}

TEST_F(terminal, a_signal_during_the_key_wait_restores_the_terminal) {
    terminal_session session(game_.path(), script("trap '' XFSZ; ulimit -f 1"));
    ASSERT_TRUE(session.wait_for("250K is needed.")) << session.screen();
    session.send_key("C-c");
    ASSERT_TRUE(session.wait_for("[exit")) << session.screen();
    EXPECT_NE(session.screen().find("[exit 130 restored]"), std::string::npos) << session.screen();
}

}  // namespace
