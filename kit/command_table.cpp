/*
 * Keeps the subcommands in one fixed array, with each one's name, handler, argument synopsis and
 * summary, and renders that array as the command list of the help text. The span handed out and
 * the text block both come from the same rows in the same order, so a new row appears in both
 * without further edits. The block is built afresh on each call, and nothing here changes after
 * start-up.
 */
#include "kit/command_table.h"

namespace kit {

namespace {

// In the order the usage lists them: from a picture to the game, then the
// stream commands.
constexpr command COMMANDS[] = {
    {"demo", demo_command, false, "[-f] [-q] [--picture PICTURE.png] [--name NAME] DIR",
     "make a complete demo game directory"},
    {"pack", pack_command, true, "[-f] [-q] [--palette FILE | --no-palette] PICTURE.png MASTER.sdm",
     "picture -> stadium master file"},
    {"unpack", unpack_command, true, "[-f] [-q] [--palette FILE] MASTER.sdm PICTURE.png",
     "stadium master file -> picture"},
    {"views", views_command, true, "[-f] [-q] [--palette FILE] VIEWFILE.cpd|GAMEDIR OUTDIR",
     "the seven views as PNG, and a contact sheet"},
    {"preview", preview_command, true, "[-f] [-q] [--palette FILE] PICTURE.png|MASTER.sdm OUTDIR",
     "the views a picture will give, where they\nsit, and their packed sizes"},
    {"check", check_command, false, "VIEWFILE.cpd|GAMEDIR",
     "verify a stadium view file (or a game\ndirectory); names other kinds of file"},
    {"compare", compare_command, true, "A.png B.png",
     "two pictures' indices and palettes, as\nthe game sees them"},
    {"palette", palette_command, true, "[-f] [-q] PICTURE.png OUT.pal",
     "a PNG's palette in the game's 6-bit form"},
    {"name", name_command, false, "[-q] GAMEDIR [NAME]", "show or set the stadium game.tmp selects"},
    {"compress", compress_command, false, "[-f] [-q] [--mode M] [--dictionary D] [--level N] INPUT OUTPUT",
     "any file -> packed stream (\"-\": stdin/stdout)"},
    {"decompress", decompress_command, false, "[-f] [-q] INPUT OUTPUT", "packed stream -> its bytes"},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run and callers
// need not copy it.
std::span<const command> kit_commands() {
    return COMMANDS;
}

std::string commands_block() {
    // Appended piece by piece: g++ 12 at -O3 takes "  " + name for an
    // overlapping copy (-Wrestrict).
    std::string block;
    // Each row becomes its indented head, then padding or a line break, then the summary with
    // every line starting at SUMMARY_COLUMN.
    for (const command& c : COMMANDS) {
        std::string head = "  ";
        head.append(c.name);
        if (!c.synopsis.empty()) {
            head += ' ';
            head.append(c.synopsis);
        }
        block.append(head);
        // At least two spaces between the synopsis and the summary.
        if (head.size() + 2 <= SUMMARY_COLUMN) {
            // A head two characters short of the column still fits here, and one character more
            // takes the other branch. The test also keeps this unsigned subtraction from wrapping
            // to a huge padding length.
            block.append(SUMMARY_COLUMN - head.size(), ' ');
        } else {
            block += '\n';
            block.append(SUMMARY_COLUMN, ' ');
        }
        std::string_view summary = c.summary;
        // Emits every summary line but the last, each followed by a newline and the indent for the
        // next. With "a\nb" the loop writes "a", drops two characters and leaves "b" for the
        // append below; a summary without a newline skips the loop. Only the local view shrinks,
        // not the table.
        for (size_t end; (end = summary.find('\n')) != std::string_view::npos;
             summary.remove_prefix(end + 1)) {
            block.append(summary.substr(0, end));
            block += '\n';
            block.append(SUMMARY_COLUMN, ' ');
        }
        block.append(summary);
        block += '\n';
    }
    return block;
}

}  // namespace kit
