// stadium-kit demo: a complete game directory with a demo stadium.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/demo_picture.h"
#include "kit/game_directory.h"
#include "kit/master_file.h"
#include "kit/write_output.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit demo DIR\n"
    "\n"
    "Makes a game directory DIR (new, or empty) for trying stadium-prep:\n"
    "  game.tmp            the game state, naming the stadium DEMO\n"
    "  control             the game's control record\n"
    "  stadiums/DEMO.sdm   the demo stadium's master file (a 1120x480 panorama)\n"
    "  stadiums/DEMO.pal   its palette, 256 colours of 6-bit VGA values\n"
    "Then run stadium-prep in DIR and look at the result with\n"
    "  stadium-kit views DIR OUTDIR\n";

constexpr std::string_view DEMO_NAME = "DEMO";

}  // namespace

int demo_command(arguments args) {
    command_line cl = parse_command_line(args, {});
    if (int rc = check_command_line(cl, USAGE, 1); rc >= 0) return rc;
    const fs::path dir = cl.positional[0];

    // A game's own directory must not be overwritten by demo files.
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) return fail(dir.string(), "exists and is not a directory");
        if (!fs::is_empty(dir, ec) || ec)
            return fail(dir.string(), "is not empty; the demo needs a new or empty directory");
    }
    const fs::path stadiums = dir / STADIUMS_DIRECTORY;
    fs::create_directories(stadiums, ec);
    if (ec) return fail(stadiums.string(), "cannot create the directory: " + ec.message());

    std::vector<uint8_t> game_state(GAME_STATE_BYTES, 0);
    std::copy(DEMO_NAME.begin(), DEMO_NAME.end(), game_state.begin() + NAME_OFFSET);
    const std::vector<uint8_t> control(CONTROL_BYTES, 0);

    packed::result master = pack_master(draw_demo_panorama());
    if (master.code != packed::status::ok)
        return fail((stadiums / "DEMO.sdm").string(),
                    std::string("cannot pack: ") + packed::status_text(master.code));

    const struct {
        fs::path path;
        const std::vector<uint8_t>& bytes;
    } files[] = {
        {dir / GAME_STATE_FILE, game_state},
        {dir / CONTROL_FILE, control},
        {stadiums / (std::string(DEMO_NAME) + PALETTE_EXTENSION), demo_palette_vga()},
        {stadiums / (std::string(DEMO_NAME) + MASTER_EXTENSION), master.bytes},
    };
    for (const auto& f : files)
        if (std::string error = write_whole_file(f.path.string(), f.bytes); !error.empty())
            return fail(f.path.string(), error);
    std::printf(
        "demo game directory %s: game.tmp, control, stadiums/DEMO.sdm (%zu bytes), stadiums/DEMO.pal\n",
        dir.string().c_str(), master.bytes.size());
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS_CODE : fail("stdout", "cannot write");
}

}  // namespace kit
