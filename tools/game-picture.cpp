// Writes the play area of a game under way, as the game paints it, for the site's screenshots:
// game NUMBER dealt, its first PAIRS pairs taken in the order the deal placed them and a tile of
// the next pair selected, each with the pointer moved onto the tile and clicked as a player
// would. The picture is a binary PPM of the play area's size. Run in the folder of dragon.pzl,
// as the game itself is.
//
//   game-picture TILES.bmp NUMBER PAIRS OUTPUT.ppm

#include "Game.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {
// Keeps the picture the game shows last and answers the game number dialog; any box would mean
// that the game has ended, which the pairs taken never do.
class TPlayerWindow : public TWindow
{
public:
    explicit TPlayerWindow(int32_t Number) : FNumber(Number) {}

    void ShowPicture(const TPicture& Picture) override { Shown = Picture; }
    void SetCaption(const std::string&) override {}
    void SetItemEnabled(TMenuItem, bool) override {}
    void SetAreaCursor(TCursor) override {}
    int ShowMessageBox(const TBox& Box) override
    {
        throw std::runtime_error("the game showed a box: " + Box.Text);
    }
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry&) override { return FNumber; }
    int RunScoreDialog(const TScoreTexts&) override { return mrOk; }
    void CloseWindow() override {}

    TPicture Shown;

private:
    int32_t FNumber;
};

// A point of the tile's top surface that the game picks as that tile, the middle preferred.
std::optional<std::pair<int32_t, int32_t>> PointOn(const TGame& Game, const TXYZ& Tile)
{
    const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
    auto picks = [&](int32_t x, int32_t y) {
        std::optional<TXYZ> hit;
        Game.PickTile(hit, x, y);
        return x >= 0 && y >= 0 && x < AreaWidth && y < AreaHeight && hit == Tile;
    };
    const int32_t midX = r.Left + r.Width() / 2;
    const int32_t midY = r.Top + (r.Height() - EdgeHeight) / 2;
    if (picks(midX, midY))
        return std::pair{midX, midY};
    for (int32_t y = r.Top; y < r.Bottom - EdgeHeight; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            if (picks(x, y))
                return std::pair{x, y};
    return std::nullopt;
}

void Click(TGame& Game, const TXYZ& Tile)
{
    const auto point = PointOn(Game, Tile);
    if (!point)
        throw std::runtime_error("no point of the play area picks a tile to be clicked");
    const auto [x, y] = *point;
    Game.AreaImageMouseMove(x, y);
    Game.AreaImageMouseDown(TMouseButton::Left, x, y);
    Game.AreaImageMouseUp(TMouseButton::Left, x, y);
}

TPicture PlayedPicture(const TPicture& Sheet, int32_t Number, size_t Pairs)
{
    TBoard dealt;
    TDealTrace trace;
    dealt.LoadFromFile("dragon.pzl");
    dealt.Deal(Number, &trace);
    if (Pairs >= trace.Pairs.size())
        throw std::runtime_error("the game has " + std::to_string(trace.Pairs.size()) +
                                 " pairs; fewer are taken, to leave it under way");
    TPlayerWindow window(Number);
    TGame game(window, Sheet);
    game.S1Click();
    if (game.GameNumber() != Number)
        throw std::runtime_error("game " + std::to_string(Number) + " did not start");
    for (size_t i = 0; i < Pairs; ++i) {
        Click(game, trace.Pairs[i].First);
        Click(game, trace.Pairs[i].Second);
    }
    Click(game, trace.Pairs[Pairs].First);
    return window.Shown;
}

void WritePpm(const TPicture& Picture, const char* Path)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << Picture.Width() << " " << Picture.Height() << "\n255\n";
    for (int32_t y = 0; y < Picture.Height(); ++y)
        for (int32_t x = 0; x < Picture.Width(); ++x)
            for (int shift : {16, 8, 0})
                out.put(static_cast<char>(Picture.Pixel(x, y) >> shift & 0xff));
    if (!out.flush())
        throw std::runtime_error(std::string("cannot write ") + Path);
}

std::string ReadFile(const char* Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + Path);
    return content.str();
}

int32_t Count(const std::string& Text, const std::string& What)
{
    if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != Text.npos)
        throw std::runtime_error(What + " is not a whole number: " + Text);
    return std::stoi(Text);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: game-picture TILES.bmp NUMBER PAIRS OUTPUT.ppm\n";
        return 2;
    }
    try {
        const TPicture sheet = DecodeBitmap8(ReadFile(argv[1]));
        const int32_t number = Count(argv[2], "NUMBER");
        const int32_t pairs = Count(argv[3], "PAIRS");
        WritePpm(PlayedPicture(sheet, number, static_cast<size_t>(pairs)), argv[4]);
    } catch (const std::exception& error) {
        std::cerr << "game-picture: " << error.what() << "\n";
        return 2;
    }
    return 0;
}
