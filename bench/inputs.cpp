#include "bench/inputs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "bench/picture.h"
#include "bench/synthetic.h"

#ifndef STADIUM_SOURCE_DIR
#define STADIUM_SOURCE_DIR "."
#endif

namespace bench {

std::string default_picture_folder() {
    if (const char* env = std::getenv("STADIUM_PICTURES")) return env;
    return std::string(STADIUM_SOURCE_DIR) + "/../shared/pictures";
}

input_set load_inputs(const std::string& picture_folder) {
    input_set set;
    std::vector<picture> pictures;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(picture_folder, ec))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    if (ec) set.problems.push_back(picture_folder + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        picture p;
        std::string error;
        if (!read_palette_png(path.string(), p, error)) {
            set.problems.push_back(path.string() + ": " + error);
            continue;
        }
        p.name = path.stem().string();
        pictures.push_back(std::move(p));
    }
    pictures.push_back(make_synthetic_stadium(synthetic_style::drawn, 1));
    pictures.push_back(make_synthetic_stadium(synthetic_style::dithered, 2));

    for (const auto& p : pictures) {
        auto views = cut_views(p);
        if (views.empty()) {
            set.problems.push_back(p.name + ": not a 1120-wide panorama of at least 440 rows");
            continue;
        }
        set.pictures.push_back(p.name);
        for (std::size_t v = 0; v < views.size(); ++v)
            set.views.push_back({p.name + "/v" + std::to_string(v), std::move(views[v])});
    }
    return set;
}

}  // namespace bench
