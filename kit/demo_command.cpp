// stadium-kit demo: a complete game directory with a demo stadium.
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "demo_art/demo_picture.h"
#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/game_directory.h"
#include "kit/panorama_picture.h"
#include "kit_io/file_io.h"
#include "pictures/master_file.h"
#include "pictures/portable_name.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit demo [-f] [-q] [--picture PICTURE.png] [--name NAME] DIR\n"
    "\n"
    "Makes a game directory DIR (new, or empty) for trying stadium-prep:\n"
    "  game.tmp            the game state, naming the stadium DEMO\n"
    "  control             the game's control record\n"
    "  stadiums/DEMO.sdm   the demo stadium's master file (a 1120x480 panorama)\n"
    "  stadiums/DEMO.pal   its palette, 256 colours of 6-bit VGA values\n"
    "Then run stadium-prep in DIR and look at the result with\n"
    "  stadium-kit views DIR OUTDIR\n"
    "\n"
    "  --picture PICTURE.png  the stadium's panorama from this picture instead of\n"
    "                         the kit's own (what pack takes; its palette becomes\n"
    "                         NAME.pal, none for a grayscale picture)\n"
    "  --name NAME            the stadium's name instead of DEMO: 1 to 8 characters\n"
    "                         from A-Z a-z 0-9 _ -\n"
    "  -f, --force            use a directory that is not empty, replacing the\n"
    "                         files above\n"
    "  -q, --quiet            no line on standard error on success\n";

constexpr std::array<std::string_view, 2> VALUE_OPTIONS = {"--picture", "--name"};
constexpr std::array<std::string_view, 2> FLAGS = {FORCE_OPTION, QUIET_OPTION};

// Serves as the base name of the master and palette files and as the name stored in the game
// state, unless --name is given.
constexpr std::string_view DEMO_NAME = "DEMO";

}  // namespace

// Checks the arguments, the name, the picture and the target directory in that order before it
// creates anything. The file contents are then built in memory and written last.
int demo_command(arguments args) {
    command_line cl = parse_command_line(args, VALUE_OPTIONS, FLAGS);
    // A result of 0 or more is a finished exit status (help shown, wrong usage); -1 means go on.
    if (int rc = check_command_line(cl, USAGE, {"DIR"}); rc >= 0) return rc;
    if (int rc = refuse_minus_directory(USAGE, cl.positional[0], "DIR"); rc >= 0) return rc;
    const fs::path dir = cl.positional[0];
    const std::string name = cl.option("--name") ? *cl.option("--name") : std::string(DEMO_NAME);
    // The name becomes part of two file names and of the game state record, so it has to pass
    // before any path is built from it.
    if (std::string problem = pictures::portable_name_problem(name); !problem.empty())
        return usage_error(USAGE, "--name \"" + name + "\" " + problem);

    // The stadium: the kit's own, or the modder's picture.
    panorama_picture picture;
    // Loaded before DIR is looked at, so an unusable picture leaves no new directory behind.
    if (const std::string* picture_path = cl.option("--picture")) {
        if (std::string error = load_panorama_picture(*picture_path, picture); !error.empty())
            return fail(*picture_path, error);
        for (const std::string& line : picture.warnings) warn(*picture_path, line);
    } else {
        picture.pixels = demo_art::draw_demo_panorama();
        picture.rows = demo_art::DEMO_HEIGHT;
        picture.game_palette = demo_art::demo_palette_vga();
    }

    // A game's own directory must not be overwritten by demo files.
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) return fail(dir.string(), "exists and is not a directory");
        // is_empty returns false when it fails, so a directory that cannot be listed counts as not
        // empty and needs -f as well.
        if ((!fs::is_empty(dir, ec) || ec) && !cl.force())
            return fail(dir.string(),
                        "is not empty; the demo needs a new or empty directory (use -f to "
                        "write its files there anyway)");
    }
    // With -f, DIR may already hold this directory in another case, such as STADIUMS. That one is
    // reused, so no second one appears beside it on a case-sensitive system.
    const fs::path stadiums = find_entry(dir, STADIUMS_DIRECTORY).value_or(dir / STADIUMS_DIRECTORY);
    // Makes DIR too when it is new. A directory that already exists is no error here.
    fs::create_directories(stadiums, ec);
    if (ec) return fail(stadiums.string(), "cannot create the directory: " + describe_error(ec));

    // The record has its full length and is zero except for what put_stadium_name stores.
    std::vector<uint8_t> game_state(GAME_STATE_BYTES, 0);
    put_stadium_name(game_state.data(), name.c_str());
    const std::vector<uint8_t> control(CONTROL_BYTES, 0);

    const fs::path master_path = stadiums / (name + MASTER_EXTENSION);
    // Packed in memory ahead of the first write, so a packing failure leaves no demo file half
    // done.
    packed::result master = pictures::pack_master(picture.pixels);
    if (master.code != packed::status::ok)
        return fail(master_path.string(), std::string("cannot pack: ") + packed::status_text(master.code));

    // bytes is a reference, so the vectors listed below must outlive files. They are locals of
    // this function, or members of such locals, and must not be resized or moved from before the
    // loop ends.
    struct demo_file {
        fs::path path;
        const std::vector<uint8_t>& bytes;
    };
    std::vector<demo_file> files = {
        {dir / GAME_STATE_FILE, game_state},
        {dir / CONTROL_FILE, control},
        {master_path, master.bytes},
    };
    // An empty palette means the picture brought no colours (a grayscale one), and then no palette
    // file is written.
    if (!picture.game_palette.empty())
        files.push_back({stadiums / (name + PALETTE_EXTENSION), picture.game_palette});
    std::string written;
    // Stops at the first file that cannot be written; those before it stay in place.
    for (const demo_file& f : files) {
        if (std::string error = write_whole_file(f.path.string(), f.bytes); !error.empty())
            return fail(f.path.string(), error);
        // Gathers the paths relative to DIR with forward slashes, for example "game.tmp, control,
        // stadiums/DEMO.sdm, stadiums/DEMO.pal".
        written += (written.empty() ? "" : ", ") + f.path.lexically_relative(dir).generic_string();
    }
    report_done(cl, dir.string(),
                "demo game directory written: " + written + " (the master file " +
                    with_commas(master.bytes.size()) + " bytes)");
    return EXIT_SUCCESS_CODE;
}

}  // namespace kit
