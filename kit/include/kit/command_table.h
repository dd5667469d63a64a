// The kit's commands, listed once: what runs each and what the usage says
// of it. The program's usage, its manual page (made from the usage) and the
// tests of the docs' command lists all come from this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kit/commands.h"

namespace kit {

struct command {
    std::string_view name;
    int (*run)(arguments);
    bool pictures;              // reads or writes PNG
    std::string_view synopsis;  // its options and arguments, as the usage gives them
    std::string_view summary;   // what it does; lines split by '\n'
};

std::span<const command> kit_commands();

// The usage's list of the commands: "  NAME SYNOPSIS", its summary from
// column SUMMARY_COLUMN (on the next line when the synopsis is longer).
inline constexpr std::size_t SUMMARY_COLUMN = 38;
std::string commands_block();

}  // namespace kit
