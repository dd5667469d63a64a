// stadium-kit demo: a complete game directory with a demo stadium.
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "demo_art/demo_picture.h"
#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/game_directory.h"
#include "kit/master_file.h"
#include "kit/write_output.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "usage: stadium-kit demo [-f] [-q] DIR\n"
    "\n"
    "Makes a game directory DIR (new, or empty) for trying stadium-prep:\n"
    "  game.tmp            the game state, naming the stadium DEMO\n"
    "  control             the game's control record\n"
    "  stadiums/DEMO.sdm   the demo stadium's master file (a 1120x480 panorama)\n"
    "  stadiums/DEMO.pal   its palette, 256 colours of 6-bit VGA values\n"
    "Then run stadium-prep in DIR and look at the result with\n"
    "  stadium-kit views DIR OUTDIR\n"
    "\n"
    "  -f, --force   use a directory that is not empty, replacing the files above\n"
    "  -q, --quiet   no line on standard error on success\n";

constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

constexpr std::string_view DEMO_NAME = "DEMO";

}  // namespace

int demo_command(arguments args) {
    command_line cl = parse_command_line(args, {}, FLAGS);
    if (int rc = check_command_line(cl, USAGE, {"DIR"}); rc >= 0) return rc;
    const fs::path dir = cl.positional[0];

    // A game's own directory must not be overwritten by demo files.
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) return fail(dir.string(), "exists and is not a directory");
        if ((!fs::is_empty(dir, ec) || ec) && !cl.force())
            return fail(dir.string(),
                        "is not empty; the demo needs a new or empty directory (use -f to "
                        "write its files there anyway)");
    }
    const fs::path stadiums = dir / STADIUMS_DIRECTORY;
    fs::create_directories(stadiums, ec);
    if (ec) return fail(stadiums.string(), "cannot create the directory: " + ec.message());

    std::vector<uint8_t> game_state(GAME_STATE_BYTES, 0);
    std::copy(DEMO_NAME.begin(), DEMO_NAME.end(), game_state.begin() + NAME_OFFSET);
    const std::vector<uint8_t> control(CONTROL_BYTES, 0);

    packed::result master = pack_master(demo_art::draw_demo_panorama());
    if (master.code != packed::status::ok)
        return fail((stadiums / "DEMO.sdm").string(),
                    std::string("cannot pack: ") + packed::status_text(master.code));

    const struct {
        fs::path path;
        const std::vector<uint8_t>& bytes;
    } files[] = {
        {dir / GAME_STATE_FILE, game_state},
        {dir / CONTROL_FILE, control},
        {stadiums / (std::string(DEMO_NAME) + PALETTE_EXTENSION), demo_art::demo_palette_vga()},
        {stadiums / (std::string(DEMO_NAME) + MASTER_EXTENSION), master.bytes},
    };
    for (const auto& f : files)
        if (std::string error = write_whole_file(f.path.string(), f.bytes); !error.empty())
            return fail(f.path.string(), error);
    report_done(cl, dir.string(),
                "demo game directory written: game.tmp, control, stadiums/DEMO.sdm (" +
                    with_commas(master.bytes.size()) + " bytes), stadiums/DEMO.pal");
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
