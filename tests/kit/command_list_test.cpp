// The kit's one table of commands against what is written from it or of
// it: the usage, each command's --help, and the command lists of the docs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "kit/command_table.h"
#include "kit_test_support.h"
#include "pictures/palette.h"

namespace kit_test {
namespace {

std::vector<std::string> table_names() {
    std::vector<std::string> names;
    for (const kit::command& c : kit::kit_commands()) names.emplace_back(c.name);
    return names;
}

TEST(command_list, the_table_holds_every_command_once) {
    EXPECT_EQ(table_names(),
              (std::vector<std::string>{"demo", "pack", "unpack", "views", "preview", "check", "compare",
                                        "palette", "name", "compress", "decompress"}));
}

TEST(command_list, the_usage_lists_each_command_of_the_table_and_each_answers_help) {
    const run_result usage = run_kit({"--help"});
    ASSERT_EQ(usage.exit_code, 0);
    const std::string block = usage.out.substr(usage.out.find("Commands:\n") + 9);
    for (const kit::command& c : kit::kit_commands()) {
        const std::string name(c.name);
        SCOPED_TRACE(name);
        EXPECT_NE(block.find("\n  " + name + " "), std::string::npos) << usage.out;
        const run_result r = run_kit({name, "--help"});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out.rfind("Usage: stadium-kit " + name + " ", 0), 0u) << r.out;
    }
    EXPECT_EQ(block.rfind("\n  demo [-f] [-q] [--picture PICTURE.png] [--name NAME] DIR\n"
                          "                                      make a complete demo game directory\n"
                          "  pack ",
                          0),
              0u)
        << block;
    EXPECT_NE(block.find("  check VIEWFILE.cpd|GAMEDIR          verify a stadium view file (or a game\n"
                         "                                      directory); names other kinds of file\n"),
              std::string::npos)
        << block;
    for (const char* option : {"--force", "--quiet", "--palette", "--no-palette", "--picture", "--name",
                               "--mode", "--dictionary", "--level", "--help", "--version"})
        EXPECT_NE(usage.out.find(option), std::string::npos) << option;
}

// The commands a document names in its code blocks ("stadium-kit NAME ..."
// lines): in all of them, or in the first block after each of the headings
// given.
std::set<std::string> documented_commands(const fs::path& document,
                                          const std::vector<std::string>& headings) {
    std::ifstream in(document);
    std::set<std::string> names;
    bool in_block = false;
    bool wanted = headings.empty();
    bool after_heading = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#"))
            after_heading = std::find(headings.begin(), headings.end(), line) != headings.end();
        if (line.starts_with("```")) {
            in_block = !in_block;
            if (in_block) {
                wanted = headings.empty() || after_heading;
            } else {
                after_heading = false;
            }
            continue;
        }
        if (!in_block || !wanted || !line.starts_with("stadium-kit ")) continue;
        std::istringstream words(line.substr(12));
        std::string name;
        words >> name;
        if (!name.starts_with("-")) names.insert(name);
    }
    return names;
}

// Every document that names the kit's commands: each it names is one of
// the table's, and its command list (the blocks under the headings given)
// is the table's, no more and no less. The modders' guide is checked once
// it is there; give its list's heading when it has one.
TEST(command_list, the_docs_name_the_commands_of_the_table) {
    struct document_case {
        const char* path;
        std::vector<std::string> list_headings;  // none: no list to compare whole
        bool required;                           // present in every tree
    };
    const document_case documents[] = {
        {"docs/kit.md", {"## Making and inspecting stadiums", "## Packing any file"}, true},
        {"README.md", {}, true},
        {"docs/modding.md", {}, true},
    };
    const char* source = std::getenv("SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets SOURCE_DIR";
    const std::vector<std::string> names = table_names();
    const std::set<std::string> table(names.begin(), names.end());
    for (const document_case& d : documents) {
        SCOPED_TRACE(d.path);
        const fs::path path = fs::path(source) / d.path;
        if (!fs::exists(path)) {
            EXPECT_FALSE(d.required);
            continue;
        }
        for (const std::string& name : documented_commands(path, {}))
            EXPECT_TRUE(table.count(name)) << "not a command: " << name;
        if (!d.list_headings.empty()) {
            EXPECT_EQ(documented_commands(path, d.list_headings), table);
        }
    }
}

// Runs of spaces and line ends as one space, so that a wrapped text reads
// as one line.
std::string collapsed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
    }
    return out;
}

std::string document_paragraph(const fs::path& document, const std::string& containing) {
    std::ifstream in(document);
    std::string paragraph;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            paragraph += line + "\n";
            continue;
        }
        if (paragraph.find(containing) != std::string::npos) return paragraph;
        paragraph.clear();
    }
    return paragraph.find(containing) != std::string::npos ? paragraph : "";
}

// Every text that says what a --palette takes names each kind of palette
// file of the one list: the usage, each command that takes the option
// (those whose synopsis has it), and the docs' paragraphs on it.
TEST(command_list, every_text_on_palette_files_names_each_kind) {
    std::vector<std::pair<std::string, std::string>> texts;  // where, what
    texts.emplace_back("--help", run_kit({"--help"}).out);
    size_t commands = 0;
    for (const kit::command& c : kit::kit_commands()) {
        if (c.synopsis.find("--palette FILE") == std::string_view::npos) continue;
        ++commands;
        texts.emplace_back(std::string(c.name) + " --help", run_kit({std::string(c.name), "--help"}).out);
    }
    EXPECT_EQ(commands, 4u) << "pack, unpack, views, preview";
    const char* source = std::getenv("SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets SOURCE_DIR";
    for (const char* start : {"`--palette FILE` maps", "take `--palette FILE`:"})
        texts.emplace_back(std::string("docs/kit.md: ") + start,
                           document_paragraph(fs::path(source) / "docs/kit.md", start));
    for (const auto& [where, text] : texts) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(text.empty());
        for (const char* kind : pictures::PALETTE_FILE_KINDS)
            EXPECT_NE(collapsed(text).find(kind), std::string::npos) << kind << " in:\n" << text;
    }
}

}  // namespace
}  // namespace kit_test
