// Writes what the checks from outside know of the main window, as its layout
// table places it: its caption, the size of its inside and where each of its
// controls lies. The checks find the window by that caption, measure it and
// click and crop its controls by these figures, so that a change of the
// table moves them too. The file is for a shell to source:
//
//   facts_caption='Corvenna Race Card V.4'
//   facts_inside_twips='3750 6615'     (width and height of the inside)
//   facts_inside='250 441'             (the same in pixels at 96 dpi)
//   facts_rect_GetRunners='72 20 2 418'
//
// A control's rectangle is its width, height, left and top in pixels at
// 96 dpi, from the top left of the window's inside, as the control factory
// places it; its name is the objectName with each run of characters a shell
// name cannot hold made one "_", and none at either end ("Runner(3)" is
// Runner_3).
//
//   window_facts [FILE]   writes FILE (replacing it whole), or standard output
//
// Plain C++ over the table alone (controls/Layout.cpp), with no Qt: the
// scripts build it with the host's compiler in a moment, without a build
// tree, so that the Windows checks, which only cross-build, have it too.
#include "controls/Layout.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

// A shell word that stands for text exactly: single quotes, with a quote in
// the text closed, escaped and reopened.
std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The table's texts are Latin-1, as the window reads them; the checks
// compare them with UTF-8.
std::string utf8FromLatin1(const char *text)
{
    std::string out;
    for (const unsigned char c : std::string(text)) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string shellName(const char *objectName)
{
    std::string out;
    for (const char *c = objectName; *c; ++c) {
        const bool kept = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9');
        if (kept)
            out += *c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

std::string pixels(int width, int height, int left, int top)
{
    using card::toPixels;
    return std::to_string(toPixels(width)) + ' ' + std::to_string(toPixels(height)) + ' '
        + std::to_string(toPixels(left)) + ' ' + std::to_string(toPixels(top));
}

// The facts, or an empty text with the fault on standard error.
std::string facts()
{
    const card::WindowRow &window = card::mainWindowRow();
    std::ostringstream out;
    out << "# The race card's main window as its layout table places it, written by\n"
           "# tools/window_facts.cpp: rectangles are WIDTH HEIGHT LEFT TOP in pixels\n"
           "# at 96 dpi, from the top left of the window's inside.\n";
    out << "facts_caption=" << quoted(utf8FromLatin1(window.caption)) << '\n';
    out << "facts_inside_twips=" << quoted(std::to_string(window.width) + ' ' + std::to_string(window.height))
        << '\n';
    out << "facts_inside="
        << quoted(std::to_string(card::toPixels(window.width)) + ' ' + std::to_string(card::toPixels(window.height)))
        << '\n';
    std::set<std::string> names;
    for (const card::ControlRow &row : card::mainWindowControls()) {
        const std::string name = shellName(row.name);
        // Two controls under one name would have the checks click the wrong one.
        if (name.empty() || !names.insert(name).second) {
            std::cerr << "window_facts: the control \"" << row.name << "\" has no shell name of its own\n";
            return {};
        }
        out << "facts_rect_" << name << '=' << quoted(pixels(row.width, row.height, row.left, row.top)) << '\n';
    }
    return out.str();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::cerr << "usage: window_facts [FILE]\n";
        return 2;
    }
    const std::string text = facts();
    if (text.empty())
        return 1;
    if (argc == 1) {
        std::cout << text;
        return std::cout.flush() ? 0 : 1;
    }
    // Written beside the file and renamed over it, so that a reader never
    // meets half a file.
    const std::filesystem::path file = argv[1];
    std::filesystem::path part = file;
    part += ".part";
    std::ofstream stream(part, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    std::error_code error;
    if (!stream || (std::filesystem::rename(part, file, error), error)) {
        std::cerr << "window_facts: cannot write " << file.string() << '\n';
        std::filesystem::remove(part, error);
        return 1;
    }
    return 0;
}
