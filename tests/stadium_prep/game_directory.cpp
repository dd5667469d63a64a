#include "game_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "compression/in_memory.h"

namespace fs = std::filesystem;

scratch_directory::scratch_directory() {
    std::string pattern = (fs::temp_directory_path() / "stadium-prep-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

scratch_directory::~scratch_directory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void write_file(const std::string& path, const bytes& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    return fs::exists(path);
}

std::vector<std::string> directory_entries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bytes game_state_with_name(const std::string& name_field, std::size_t length) {
    bytes state(7446, 0x5a);
    for (std::size_t i = 0; i < 8; ++i) state[7420 + i] = i < name_field.size() ? name_field[i] : 0;
    state.resize(length);
    return state;
}

bytes synthetic_panorama(uint32_t rows) {
    bytes picture(static_cast<std::size_t>(rows) * PANORAMA_WIDTH);
    std::mt19937 random(1234);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < PANORAMA_WIDTH; ++x) {
            uint8_t shade = static_cast<uint8_t>((x / 24) * 7 + (y / 20) * 31);
            if (random() % 50 == 0) shade = static_cast<uint8_t>(random());
            picture[static_cast<std::size_t>(y) * PANORAMA_WIDTH + x] = shade;
        }
    return picture;
}

void add_noise(bytes& panorama, uint32_t first_column, uint32_t end_column) {
    std::mt19937 random(99);
    for (std::size_t row = 0; row < panorama.size() / PANORAMA_WIDTH; ++row)
        for (uint32_t x = first_column; x < end_column; ++x)
            panorama[row * PANORAMA_WIDTH + x] = static_cast<uint8_t>(random());
}

bytes expected_view(const bytes& panorama, uint32_t v) {
    bytes view(VIEW_BYTES, 0);
    for (uint32_t i = 0; i < VIEW_HEIGHT; ++i)
        for (uint32_t j = 0; j < VIEW_WIDTH; ++j) {
            const std::size_t at =
                static_cast<std::size_t>(view_top_row[v] + i) * PANORAMA_WIDTH + view_left_column[v] + j;
            if (at < panorama.size()) view[i * VIEW_WIDTH + j] = panorama[at];
        }
    return view;
}

bytes master_file(const bytes& panorama) {
    // Coded literals and a lower effort keep the fixture quick; the tool's
    // decoder handles every mode.
    const packed::result packed = packed::compress_bytes(panorama, packed::LITERALS_CODED, 4096, 3);
    EXPECT_EQ(packed.code, packed::status::ok);
    return packed.bytes;
}

std::vector<bytes> split_view_file(const bytes& file) {
    std::vector<bytes> chunks;
    if (file.size() < TRAILER_BYTES) {
        ADD_FAILURE() << "view file of " << file.size() << " bytes has no trailer";
        return chunks;
    }
    const std::size_t trailer = file.size() - TRAILER_BYTES;
    std::size_t at = 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const std::size_t size = file[trailer + 2 * v] | file[trailer + 2 * v + 1] << 8;
        if (at + size > trailer) {
            ADD_FAILURE() << "chunk " << v << " runs past the trailer";
            return {};
        }
        chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    EXPECT_EQ(at, trailer) << "file length is not the sum of the sizes plus the trailer";
    return chunks;
}

run_result run_tool(const std::string& directory, const run_options& options) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        if (chdir(directory.c_str()) != 0) _exit(126);
        if (options.file_size_limit) {
            // Writes past the limit then come up short instead of killing the tool.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {options.file_size_limit, options.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execl(STADIUM_PREP_PATH, "stadium-prep", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    // The input is small enough for the pipe buffer, so writing it first
    // cannot block against the child's output.
    if (!options.input.empty() && write(input[1], options.input.data(), options.input.size()) < 0)
        ADD_FAILURE() << "cannot feed the tool's input";
    close(input[1]);

    run_result result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, buffer + got);
    close(output[0]);

    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}
