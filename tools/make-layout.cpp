// Builds a layout file from its text source: one run of tiles a line, "layer row first-last".

#include "LayoutFile.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {
// Reads "z y first-last", then adds an anchor at every second column from first to last, so "0 3
// 2-8" adds columns 2, 4, 6 and 8. A missing number or dash, last below first, or any anchor
// outside InGrid returns false.
bool ParseRun(const std::string& line, std::vector<TXYZ>& anchors)
{
    std::istringstream in(line);
    int z = 0, y = 0, first = 0, last = 0;
    char dash = 0;
    if (!(in >> z >> y >> first >> dash >> last) || dash != '-' || last < first)
        return false;
    for (int x = first; x <= last; x += 2) {
        if (!InGrid(x, y, z))
            return false;
        anchors.emplace_back(x, y, z);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make-layout SOURCE.txt OUTPUT.pzl\n";
        return 2;
    }
    std::ifstream source(argv[1]);
    if (!source) {
        std::cerr << "make-layout: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::vector<TXYZ> anchors;
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        // Blank and whitespace-only lines are skipped, and so are comments, but only when # is the
        // very first character.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#')
            continue;
        if (!ParseRun(line, anchors)) {
            std::cerr << argv[1] << ":" << number << ": not a run of tiles: " << line << "\n";
            return 2;
        }
    }
    // The file is written once, after every line has parsed.
    if (!WriteLayoutFile(argv[2], SlotCells(anchors), static_cast<int32_t>(anchors.size()))) {
        std::cerr << "make-layout: cannot write " << argv[2] << "\n";
        return 2;
    }
    return 0;
}
