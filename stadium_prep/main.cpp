// stadium-prep: prepares the stadium view file for the game in the current
// directory. The environment is not looked at, and neither is a command line
// other than --help or --version alone: the game may pass one of its own.
#include <cstdio>
#include <cstring>

#include "stadium_files/file_names.h"
#include "stadium_prep/prepare_stadium.h"

namespace {

// Prints the help, its file names the game's; 1 when it could not be written.
int show_help() {
    const bool written = std::printf(
                             "Usage: stadium-prep\n"
                             "Prepares the stadium pictures the game shows. The game runs it in its own\n"
                             "folder: it reads the stadium's name from %s, unpacks that stadium's\n"
                             "master file NAME%s from the %s folder, and writes the seven views\n"
                             "the game shows to %s there. It takes no arguments; a command line\n"
                             "other than one of these alone is ignored.\n"
                             "\n"
                             "  --help     print this help and exit\n"
                             "  --version  print the version and exit\n",
                             GAME_STATE_FILE, MASTER_EXTENSION, STADIUMS_DIRECTORY, VIEW_FILE) >= 0;
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

int show_version() {
    const bool written = std::fputs("stadium-prep " STADIUM_SUITE_VERSION "\n", stdout) >= 0;
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return show_help();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return show_version();
    return prepare_stadium();
}
