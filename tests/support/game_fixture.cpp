#include "tests/support/game_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "compression/in_memory.h"
#include "stadium_prep/geometry.h"
#include "tests/support/reference_decoder.h"

#ifndef STADIUM_PREP_PATH
#error "STADIUM_PREP_PATH must name the built stadium-prep"
#endif

namespace fixture {

namespace fs = std::filesystem;

scratch_dir::scratch_dir() {
    std::string pattern = (fs::temp_directory_path() / "stadium-robustness-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void write_file(const fs::path& path, const bytes& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bytes game_state(const std::string& name) {
    bytes state(7446, 0x42);
    for (std::size_t i = 0; i < 8; ++i) state[7420 + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
    return state;
}

bytes panorama(uint32_t rows) {
    // Chosen to pack quickly as well as to a few kilobytes: the fault tests
    // run the tool many times, and long runs of one byte are slow to pack well.
    bytes p(std::size_t{rows} * PANORAMA_WIDTH);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < PANORAMA_WIDTH; ++x)
            p[std::size_t{y} * PANORAMA_WIDTH + x] =
                static_cast<uint8_t>((x / 8) ^ ((y / 8) * 7 + (x * y % 251 == 0)));
    return p;
}

bytes view_of(const bytes& panorama, uint32_t v) {
    bytes view(VIEW_BYTES, 0);
    for (uint32_t i = 0; i < VIEW_HEIGHT; ++i)
        for (uint32_t j = 0; j < VIEW_WIDTH; ++j) {
            const std::size_t at =
                std::size_t{view_top_row[v] + i} * PANORAMA_WIDTH + view_left_column[v] + j;
            if (at < panorama.size()) view[std::size_t{i} * VIEW_WIDTH + j] = panorama[at];
        }
    return view;
}

bytes pack(const bytes& data) {
    auto packed_data = packed::compress_bytes(data, packed::LITERALS_BINARY, 4096);
    if (packed_data.code != packed::status::ok) throw std::runtime_error("cannot pack a fixture");
    return packed_data.bytes;
}

std::string view_file_problem(const bytes& file, const std::vector<bytes>& views) {
    if (file.size() < TRAILER_BYTES) return "shorter than its trailer";
    std::size_t sizes[VIEW_COUNT];
    std::size_t total = 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const std::size_t at = file.size() - TRAILER_BYTES + 2 * v;
        sizes[v] = file[at] | std::size_t{file[at + 1]} << 8;
        total += sizes[v];
    }
    if (total + TRAILER_BYTES != file.size()) return "length is not the trailer's sum plus 14";
    std::size_t at = 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const std::span<const uint8_t> chunk(file.data() + at, sizes[v]);
        at += sizes[v];
        const auto ours = packed::decompress_bytes(chunk);
        const auto plain = reference::decode(chunk);
        const std::string which = "view " + std::to_string(v);
        if (ours.code != packed::status::ok || plain.code != packed::status::ok)
            return which + " does not decode";
        if (2 + (plain.stream_bits + 7) / 8 != chunk.size()) return which + " has bytes after its end marker";
        if (ours.bytes != views[v] || plain.bytes != views[v]) return which + " decodes to other bytes";
    }
    return "";
}

namespace {

// The conventional unprivileged user and group.
constexpr uid_t NOBODY = 65534;

}  // namespace

void make_shared(const fs::path& directory) {
    fs::permissions(directory, fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        fs::permissions(entry.path(), entry.is_directory()
                                          ? fs::perms::all
                                          : fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::group_write |
                                                fs::perms::others_read | fs::perms::others_write);
}

tool_result run_tool(const fs::path& directory, const tool_options& options) {
    const bool drop = options.unprivileged && geteuid() == 0;
    // The unprivileged user may not reach the build tree; a copy of the tool
    // inside the game directory (where the game keeps it too) is run instead,
    // by a path relative to the directory the child has already entered.
    const char* program = STADIUM_PREP_PATH;
    if (drop) {
        fs::copy_file(STADIUM_PREP_PATH, directory / "stadium-prep", fs::copy_options::overwrite_existing);
        fs::permissions(directory / "stadium-prep", fs::perms::all);
        program = "./stadium-prep";
    }
    // out: the tool's standard output. failed: closed unread when the exec
    // works, one byte when the child could not get that far.
    int out[2], failed[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(failed, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec: the parent has threads.
        const char no = 1;
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0 && dup2(in, STDIN_FILENO) >= 0 && dup2(out[1], STDOUT_FILENO) >= 0 &&
            chdir(directory.c_str()) == 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{options.file_size_limit, options.file_size_limit};
            if ((!options.file_size_limit || setrlimit(RLIMIT_FSIZE, &limit) == 0) &&
                (!drop || (setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0)))
                execl(program, "stadium-prep", static_cast<char*>(nullptr));
        }
        if (write(failed[1], &no, 1) != 1) _exit(126);
        _exit(127);
    }
    close(out[1]);
    close(failed[1]);
    tool_result result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    char flag;
    ssize_t got;
    while ((got = read(failed[0], &flag, 1)) < 0 && errno == EINTR) {
    }
    result.started = got == 0;
    close(failed[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

bool can_run_unprivileged() {
    static const bool can = [] {
        scratch_dir game;  // no game state file: the tool only prints its opening lines
        make_shared(game.path());
        const tool_result run = run_tool(game.path(), {.unprivileged = true});
        return run.started && run.exit_status == 0;
    }();
    return can;
}

void run_parallel(std::size_t count, const std::function<void(std::size_t)>& job) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;) job(i);
        });
    for (auto& t : pool) t.join();
}

}  // namespace fixture
