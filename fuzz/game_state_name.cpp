// The stadium name taken from the game state file, and the master file path
// built from it. The input is the game state file from the name field on
// (the 7,420 bytes before it are not interpreted): the name must be the
// field's bytes up to the first NUL, bytes past the end of the file counting
// as NUL; a name taken as safe must lead to a file directly inside
// "stadiums"; and loading must open only a master file that is really there.
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "scratch_dir.h"
#include "stadium_files/stadium_name.h"
#include "stadium_prep/panorama_band.h"
#include "tests/support/stream_builder.h"

namespace {

constexpr uint8_t MARK = 0x11;

// A master file whose band is MARK throughout.
std::vector<uint8_t> marked_master() {
    test_streams::stream_builder w(0, 6);
    w.literal(MARK);
    for (std::size_t n = 1; n < std::size_t{BAND_END_ROW} * PANORAMA_WIDTH; n += 518) w.copy(518, 1);
    return w.end().bytes();
}

bool is_wood(const char* name) {
    const char* w = "wood";
    for (; *name && *w; ++name, ++w)
        if ((*name | 0x20) != *w) return false;
    return *name == 0 && *w == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const fuzz::scratch_dir game;
    static const bool ready = (game.write("stadiums/WOOD.SDM", marked_master()), true);
    (void)ready;

    // As the tool reads it: up to GAME_STATE_BYTES bytes, the count read reported.
    std::vector<uint8_t> state(NAME_OFFSET, 0x55);
    state.insert(state.end(), data, data + std::min<std::size_t>(size, GAME_STATE_BYTES - NAME_OFFSET));
    char name[NAME_BYTES + 2];
    name[NAME_BYTES + 1] = 0x7e;  // one guard byte past the name
    take_stadium_name(state.data(), state.size(), name);

    std::string expected;
    for (std::size_t i = 0; i < NAME_BYTES && i < size && data[i] != 0; ++i)
        expected += static_cast<char>(data[i]);
    fuzz::check(name[NAME_BYTES + 1] == 0x7e, "the name was written past its 9 bytes");
    fuzz::check(std::memchr(name, 0, NAME_BYTES + 1) != nullptr && expected == name,
                "the name is not the field up to its first NUL");

    const bool safe = stadium_name_is_safe(name);
    if (safe) {
        const std::string dos_path = "stadiums\\" + expected + ".sdm";
        char host[HOST_PATH_BYTES];
        bool fits = false;
        game.run_inside([&] { fits = host_path(dos_path.c_str(), host, sizeof host); });
        fuzz::check(fits, "the path of an 8-byte name does not fit");
        const std::string h = host;
        fuzz::check(h.rfind("stadiums/", 0) == 0, "the path leaves the game directory");
        const std::string file = h.substr(9);
        fuzz::check(!file.empty() && file.find('/') == std::string::npos && file != "." && file != "..",
                    "the path names something other than a file in stadiums");
    }

    std::memset(panorama_band, 0, BAND_BYTES);
    game.run_inside([&] { load_panorama_band(name); });
    const bool loaded = panorama_band[0] == MARK;
    fuzz::check(loaded == (safe && is_wood(name)),
                "a master file was loaded for another name, or not for its own");
    return 0;
}
