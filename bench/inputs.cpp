/*
 * Gathers the pictures the benchmarks run on and cuts them into named views, and also builds one
 * large synthetic buffer. load_inputs reads the PNG files of a folder, appends the pictures drawn
 * in code, and cuts both kinds the same way. A picture that cannot be used becomes a line in
 * problems instead of stopping the load, so callers should print that list.
 */
#include "inputs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "demo_art/demo_picture.h"
#include "demo_art/plain_stadiums.h"
#include "picture.h"
#include "stadium_files/geometry.h"

#ifndef STADIUM_SOURCE_DIR
#define STADIUM_SOURCE_DIR "."
#endif

namespace bench {

std::string default_picture_folder() {
    // A variable that is set but empty still wins and gives an empty folder name.
    if (const char* env = std::getenv("STADIUM_PICTURES")) return env;
    return std::string(STADIUM_SOURCE_DIR) + "/../shared/pictures";
}

std::vector<picture> own_pictures() {
    auto named = [](std::string name, std::vector<uint8_t> pixels) {
        picture p;
        p.name = std::move(name);
        p.width = PANORAMA_WIDTH;
        // The height comes from the pixel count, so it must be read before pixels is moved from.
        p.height = static_cast<uint32_t>(pixels.size() / PANORAMA_WIDTH);
        p.pixels = std::move(pixels);
        return p;
    };
    std::vector<picture> pictures;
    pictures.push_back(named("demo", demo_art::draw_demo_panorama()));
    pictures.push_back(
        named("synthetic-drawn", demo_art::draw_plain_stadium(demo_art::plain_style::drawn, 1)));
    pictures.push_back(
        named("synthetic-dithered", demo_art::draw_plain_stadium(demo_art::plain_style::dithered, 2)));
    return pictures;
}

input_set load_inputs(const std::string& picture_folder) {
    input_set set;
    std::vector<picture> pictures;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error code a missing folder gives an empty loop instead of an exception, and the
    // drawn pictures are still loaded.
    for (const auto& entry : std::filesystem::directory_iterator(picture_folder, ec))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    if (ec) set.problems.push_back(picture_folder + ": " + ec.message());
    // Directory order is unspecified; sorting keeps the order of the inputs the same from run to
    // run.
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
    for (picture& p : own_pictures()) pictures.push_back(std::move(p));

    for (const auto& p : pictures) {
        auto views = cut_views(p);
        if (views.empty()) {
            set.problems.push_back(p.name + ": not a 1120-wide panorama of at least 440 rows");
            continue;
        }
        // Reached only by pictures that gave views, so no name here stands for an empty set.
        set.pictures.push_back(p.name);
        for (std::size_t v = 0; v < views.size(); ++v)
            set.views.push_back({p.name + "/v" + std::to_string(v), std::move(views[v])});
    }
    return set;
}

std::vector<uint8_t> kit_large_input(std::size_t bytes) {
    constexpr std::size_t ROW = 1u << 16;
    // The fixed seed, with plain remainders instead of library distributions, gives the same bytes
    // on every run and platform.
    std::mt19937 random(1);
    std::vector<uint8_t> row(ROW);
    for (std::size_t x = 0; x < ROW; ++x) {
        const bool noisy = random() % 100 < 4;
        // Steps of 40 equal bytes, each 37 above the last modulo 256: x = 80 gives 74 and x = 280
        // gives 259, stored as 3. About 4 % of the bytes get a random amount added.
        row[x] = static_cast<uint8_t>(x / 40 * 37 + (noisy ? random() % 256 : 0));
    }
    std::vector<uint8_t> out(bytes);
    for (std::size_t at = 0; at < bytes; ++at) {
        const std::size_t i = at / ROW;
        // Row i is read from offset i % 7 and wraps at its end: the last byte of row 1 takes
        // (65535 + 1) % 65536, which is row[0]. Row 7 equals row 0 again.
        out[at] = row[(at % ROW + i % 7) % ROW];
    }
    return out;
}

}  // namespace bench
