// stadium-kit name: the stadium a game directory's game.tmp selects, shown
// or set in place.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "kit/cli.h"
#include "kit/commands.h"
#include "kit/game_directory.h"
#include "kit/stadium_lookup.h"
#include "kit_io/file_io.h"
#include "pictures/portable_name.h"

namespace kit {

namespace {

constexpr std::string_view USAGE =
    "Usage: stadium-kit name [-q] GAMEDIR [NAME]\n"
    "\n"
    "Without NAME, prints the stadium name that GAMEDIR/game.tmp selects and\n"
    "the stadium's master file and palette as stadium-prep finds them (whatever\n"
    "their case); the exit status is 1 when there is no master file.\n"
    "With NAME, sets the name in game.tmp in place: 1 to 8 characters from\n"
    "A-Z a-z 0-9 _ -, padded with NUL bytes; every other byte stays as it is.\n"
    "\n"
    "  -q, --quiet   no line on standard error on success\n";

constexpr std::array<std::string_view, 1> FLAGS = {QUIET_OPTION};

// Prints the lookup before testing for a master file, so the user sees what was found even when
// the exit status reports a failure. A failed flush of standard output takes precedence over a
// missing master file.
int print_name(const std::string& dir, const stadium_lookup& found) {
    print_stadium_lookup(found);
    if (int rc = finish_standard_output(); rc >= 0) return rc;
    if (!found.master) return fail(dir, no_master_file_text(found));
    return EXIT_SUCCESS_CODE;
}

// Needs found.game_state to hold a path; name_command checks that. The name is judged before the
// file is read, so a bad name leaves game.tmp untouched.
int set_name(const command_line& cl, const std::string& dir, const stadium_lookup& found,
             const std::string& name) {
    if (std::string problem = pictures::portable_name_problem(name); !problem.empty())
        return fail(name, problem + "; game.tmp not changed");
    const std::string path = found.game_state->string();
    std::vector<uint8_t> state;
    if (std::string error = read_file(path, GAME_STATE_BYTES, state); !error.empty())
        return fail(path, error + "; a game state file is " + with_commas(GAME_STATE_BYTES) + " bytes");
    // put_stadium_name gets a bare pointer and no length, so the buffer must reach the end of the
    // name field first. A file shorter than GAME_STATE_BYTES still passes if it holds the whole
    // field.
    if (state.size() < NAME_OFFSET + NAME_BYTES)
        return fail(path, "is " + with_commas(state.size()) + " bytes, too short to hold the stadium name (" +
                              with_commas(GAME_STATE_BYTES) + " expected)");
    put_stadium_name(state.data(), name.c_str());
    if (std::string error = write_whole_file(path, state); !error.empty()) return fail(path, error);

    // Looked up again because found still describes the old selection: now tells whether the new
    // name has a master file, while found.name supplies the "was" part. A missing master file is
    // only noted here, not an error.
    const stadium_lookup now = look_up_stadium(dir);
    report_done(cl, path,
                "stadium name set to " + name + " (was " + pictures::shown_name(found.name) + ")" +
                    (now.master ? "" : "; no master file " + master_file_shown(name) + " yet"));
    return EXIT_SUCCESS_CODE;
}

}  // namespace

int name_command(arguments args) {
    command_line cl = parse_command_line(args, {}, FLAGS);
    // A status of 0 or more ends the command; a negative one means carry on. The 1 lets NAME be
    // left out, and its presence selects setting over printing.
    if (int rc = check_command_line(cl, USAGE, {"GAMEDIR", "NAME"}, 1); rc >= 0) return rc;
    const std::string& dir = cl.positional[0];
    const stadium_lookup found = look_up_stadium(dir);
    if (!found.game_state) return fail(dir, std::string("no ") + GAME_STATE_FILE + " in this directory");
    return cl.positional.size() == 2 ? set_name(cl, dir, found, cl.positional[1]) : print_name(dir, found);
}

}  // namespace kit
