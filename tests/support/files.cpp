/*
 * Gives tests real files to work on: a scratch directory that lives as long as its object, and
 * helpers that move whole files and list names. Most I/O errors become test failures through
 * ADD_FAILURE, which lets the test run on, while a scratch directory that cannot be made throws.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixture {

namespace fs = std::filesystem;

scratch_dir::scratch_dir() {
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "stadium-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    // An entry gets its rights back before increment descends into it, so a locked subdirectory
    // can be opened.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void write_file(const fs::path& path, const bytes& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bytes read_file_or_empty(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, not its target; a failed lookup gives false.
    return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> entry_names(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) ADD_FAILURE() << "cannot list " << directory << ": " << ec.message();
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace fixture
