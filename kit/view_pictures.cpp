/*
 * Writes the seven views and their contact sheet as PNG files into a directory, creating it if
 * needed. The list of paths is built in one place, so a caller can test the same files for
 * overwriting before the writing starts.
 */
#include "kit/view_pictures.h"

#include <system_error>

#include "kit/cli.h"
#include "kit/contact_sheet.h"
#include "kit_io/file_io.h"
#include "pictures/png_io.h"

namespace kit {

namespace fs = std::filesystem;

std::vector<std::string> view_picture_paths(const fs::path& out_dir) {
    std::vector<std::string> paths;
    for (unsigned v = 0; v < VIEW_COUNT; ++v)
        paths.push_back((out_dir / ("view-" + std::to_string(v) + ".png")).string());
    // The sheet goes last; the writer below finds it with paths.back().
    paths.push_back((out_dir / SHEET_FILE_NAME).string());
    return paths;
}

// Returns -1 when everything is written, otherwise an exit status after the message. Pictures
// written before a failure are left in place.
int write_view_pictures(const fs::path& out_dir, const view_pixels& views, const pictures::palette& colours) {
    std::error_code ec;
    fs::create_directories(out_dir, ec);
    if (ec) return fail(out_dir.string(), "cannot create the directory: " + describe_error(ec));
    // Creating the directories may report no error for an existing path, so this makes sure that
    // it is a directory.
    if (!fs::is_directory(out_dir, ec)) return fail(out_dir.string(), "is not a directory");

    const std::vector<std::string> paths = view_picture_paths(out_dir);
    std::vector<uint8_t> png;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        if (std::string error = pictures::write_indexed_png(VIEW_WIDTH, VIEW_HEIGHT, views[v], colours, png);
            !error.empty())
            return fail(paths[v], error);
        if (std::string error = write_whole_file(paths[v], png); !error.empty()) return fail(paths[v], error);
    }
    rgb_picture sheet = make_contact_sheet(views, colours);
    const std::string& sheet_path = paths.back();
    if (std::string error = pictures::write_rgb_png(sheet.width, sheet.height, sheet.pixels, png);
        !error.empty())
        return fail(sheet_path, error);
    if (std::string error = write_whole_file(sheet_path, png); !error.empty()) return fail(sheet_path, error);
    return -1;
}

}  // namespace kit
