// Writes the script that shows the page's play area before the game has loaded: the picture the
// game paints when its window is created, as filled rectangles put into the script's template.
//
//   first-picture TILES.bmp TEMPLATE.js OUTPUT.js

#include "Game.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Keeps the one picture the game hands over; asks nothing.
class TPictureTaker : public TWindow
{
public:
    void ShowPicture(const TPicture& Picture) override { Taken = Picture; }
    void SetCaption(const std::string&) override {}
    void SetItemEnabled(TMenuItem, bool) override {}
    void SetAreaCursor(TCursor) override {}
    int ShowMessageBox(const TBox&) override { return mrOk; }
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry&) override { return std::nullopt; }
    int RunScoreDialog(const TScoreTexts&) override { return mrOk; }
    void CloseWindow() override {}

    TPicture Taken;
};

struct TFill
{
    int32_t Left, Top, Width, Height;
    uint32_t Colour;
};

// Each row in runs of one colour; a run that continues one of the row above, at the same place
// and in the same colour, makes that rectangle taller.
std::vector<TFill> Fills(const TPicture& Picture)
{
    std::vector<TFill> fills;
    std::vector<size_t> above;
    for (int32_t y = 0; y < Picture.Height(); ++y) {
        std::vector<size_t> row;
        for (int32_t x = 0; x < Picture.Width();) {
            const uint32_t colour = Picture.Pixel(x, y);
            int32_t end = x + 1;
            while (end < Picture.Width() && Picture.Pixel(end, y) == colour)
                ++end;
            const TFill run{x, y, end - x, 1, colour};
            size_t grown = fills.size();
            for (size_t index : above) {
                TFill& fill = fills[index];
                if (fill.Left == run.Left && fill.Width == run.Width && fill.Colour == colour)
                    grown = index;
            }
            if (grown == fills.size())
                fills.push_back(run);
            else
                ++fills[grown].Height;
            row.push_back(grown);
            x = end;
        }
        above = std::move(row);
    }
    return fills;
}

std::string ScriptArray(const std::vector<TFill>& Fills)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < Fills.size(); ++i) {
        const TFill& f = Fills[i];
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(f.Colour & 0xffffff));
        out << (i ? ",\n" : "") << "[" << f.Left << ", " << f.Top << ", " << f.Width << ", "
            << f.Height << ", \"" << colour << "\"]";
    }
    out << "]";
    return out.str();
}

bool ReadFile(const char* Path, std::string& Text)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    Text = content.str();
    return static_cast<bool>(in);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: first-picture TILES.bmp TEMPLATE.js OUTPUT.js\n";
        return 2;
    }
    std::string sheet, script;
    if (!ReadFile(argv[1], sheet) || !ReadFile(argv[2], script)) {
        std::cerr << "first-picture: cannot read " << argv[1] << " or " << argv[2] << "\n";
        return 2;
    }
    const std::string mark = "@FIRST_PICTURE@";
    const size_t at = script.find(mark);
    if (at == std::string::npos) {
        std::cerr << "first-picture: " << argv[2] << " has no " << mark << "\n";
        return 2;
    }
    TPictureTaker window;
    try {
        TGame game(window, DecodeBitmap8(sheet));
        game.DrawBoard();
    } catch (const std::exception& error) {
        std::cerr << "first-picture: " << argv[1] << ": " << error.what() << "\n";
        return 2;
    }
    script.replace(at, mark.size(), ScriptArray(Fills(window.Taken)));
    std::ofstream out(argv[3], std::ios::binary);
    out << script;
    if (!out) {
        std::cerr << "first-picture: cannot write " << argv[3] << "\n";
        return 2;
    }
    return 0;
}
