#include "kit/game_directory.h"

#include <iterator>
#include <system_error>

#include "kit_io/file_io.h"
#include "platform/dos_path.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The directory a file given by path is in; "." for a bare name.
fs::path directory_of(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

}  // namespace

std::string game_file_shown(const std::string& file_name) {
    return (fs::path(STADIUMS_DIRECTORY) / file_name).string();
}

std::string no_view_file_text() {
    return "no " + game_file_shown(VIEW_FILE) + " in this directory";
}

std::optional<fs::path> find_entry(const fs::path& directory, const std::string& name) {
    // Names come from files the user did not necessarily write: only plain
    // names inside directory are looked up.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::nullopt;
    char match[HOST_PATH_BYTES];
    if (!resolve_entry(directory.string().c_str(), name.c_str(), match, sizeof match)) return std::nullopt;
    return directory / match;
}

std::optional<fs::path> find_file(const fs::path& directory, const std::string& name) {
    auto found = find_entry(directory, name);
    if (found && is_regular(*found)) return found;
    return std::nullopt;
}

std::optional<fs::path> resolve_view_file(const fs::path& given) {
    std::error_code ec;
    if (!fs::is_directory(given, ec)) return given;
    if (auto stadiums = find_entry(given, STADIUMS_DIRECTORY))
        if (auto file = find_entry(*stadiums, VIEW_FILE)) {
            // A directory is named as such when read; a FIFO or a device
            // there would hold the reader, and the tool too takes it for no
            // view file.
            const auto status = fs::status(*file, ec);
            if (fs::is_regular_file(status) || fs::is_directory(status)) return file;
        }
    return std::nullopt;
}

std::optional<fs::path> palette_beside_master(const fs::path& master) {
    return find_file(directory_of(master), master.stem().string() + PALETTE_EXTENSION);
}

std::optional<std::string> stadium_name_in(const fs::path& game_state) {
    // As much of the file as the tool reads.
    std::vector<uint8_t> state;
    if (!read_file_start(game_state.string(), GAME_STATE_BYTES, state).empty()) return std::nullopt;
    char name[NAME_BYTES + 1];
    take_stadium_name(state.data(), state.size(), name);
    return name;
}

std::optional<fs::path> palette_beside_view_file(const fs::path& view_file) {
    const fs::path directory = directory_of(view_file);
    if (auto state_path = find_file(directory / "..", GAME_STATE_FILE)) {
        const std::optional<std::string> name = stadium_name_in(*state_path);
        if (name && !name->empty())
            if (auto found = find_file(directory, *name + PALETTE_EXTENSION)) return found;
    }
    std::optional<fs::path> only;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string extension = it->path().extension().string();
        if (!equal_ignoring_case(extension, PALETTE_EXTENSION) || !is_regular(it->path())) continue;
        if (only) return std::nullopt;  // several: no way to tell which
        only = it->path();
    }
    return only;
}

}  // namespace kit
