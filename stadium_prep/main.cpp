// stadium-prep: prepares the stadium view file for the game in the current
// directory. The environment is not looked at, and neither is a command line
// other than --help or --version alone: the game may pass one of its own.
#include <cstdio>
#include <cstring>

#include "stadium_prep/prepare_stadium.h"

namespace {

const char HELP_TEXT[] =
    "Usage: stadium-prep\n"
    "Prepares the stadium pictures the game shows. The game runs it in its own\n"
    "folder: it reads the stadium's name from game.tmp, unpacks that stadium's\n"
    "master file NAME.sdm from the stadiums folder, and writes the seven views\n"
    "the game shows to stadium.cpd there. It takes no arguments; a command line\n"
    "other than one of these alone is ignored.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

// Prints the answer and gives the exit status: 1 when it could not be written.
int answer(const char* text) {
    const bool written = std::fputs(text, stdout) >= 0;
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return answer(HELP_TEXT);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return answer("stadium-prep " STADIUM_SUITE_VERSION "\n");
    return prepare_stadium();
}
