// web-probe: plays the game flow natively, over a window of no toolkit, and prints where a player
// clicks, so that the browser tests can give the page the same clicks and compare what it shows
// with the picture the Linux game paints.
//
//   web-probe [--score FILE] COMMAND...
//
// It runs in the folder of dragon.pzl; score.ini lies in a scratch folder, where --score puts a
// copy of FILE before the game starts.
//
//   game N          starts game N
//   solve [K]       takes K pairs (all by default) away in the deal's order
//   deadend         starts the first game that the model's own play leads into a dead end and
//                   plays it there; prints "game N" first
//   free I          the I-th free tile that a point picks, in the board's order: prints
//                   "point X Y"
//   blocked I       the same for a tile that is not free
//   blank           a point beside all tiles: prints "point X Y"
//   move X Y        the pointer moved to (X, Y) of the play area
//   click X Y       the pointer moved there and the left button pressed and released
//   right X Y       the same with the right button
//   picture FILE    writes the play area as it was last shown: 612 x 510 RGBA bytes, top row first
//   scorefile FILE  copies what the game has written to score.ini so far (nothing: an empty file)
//
// Each click the game is given is printed as "click X Y", each box it showed as "box TEXT".

#include "AreaPoints.h"
#include "Deals.h"
#include "FakeWindow.h"
#include "Files.h"
#include "platform/ExecutableFolder.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Answers every question Yes and every other box OK, and tells which it was.
class TProbeWindow : public TFakeWindow
{
public:
    int ShowMessageBox(const TBox& Box) override
    {
        std::cout << "box " << Box.Text << "\n";
        return Box.Buttons == TButtons::YesNo ? mrYes : mrOk;
    }
};

class TProbe
{
public:
    explicit TProbe(const std::filesystem::path& ScoreFolder)
    {
        SetExecutableFolder(ScoreFolder.string() + "/");
        FWindow.Game = &FGame;
        FGame.FormCreate();
    }
    ~TProbe() { SetExecutableFolder({}); }
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;

    // Runs the commands from Args[At] on; throws std::runtime_error for a wrong one.
    void Run(const std::vector<std::string>& Args)
    {
        FArgs = Args;
        FAt = 0;
        while (FAt < FArgs.size())
            RunCommand(Next());
    }

private:
    std::string Next()
    {
        if (FAt >= FArgs.size())
            throw std::runtime_error("a command lacks its argument");
        return FArgs[FAt++];
    }
    int32_t NextNumber() { return std::stoi(Next()); }
    bool NumberFollows() const
    {
        return FAt < FArgs.size() &&
               FArgs[FAt].find_first_not_of("0123456789") == std::string::npos;
    }

    void RunCommand(const std::string& Command)
    {
        if (Command == "game")
            Start(NextNumber());
        else if (Command == "solve")
            Solve(NumberFollows() ? NextNumber() : -1);
        else if (Command == "deadend")
            PlayToDeadEnd();
        else if (Command == "free" || Command == "blocked")
            PrintTile(Command == "free", NextNumber());
        else if (Command == "blank")
            Print("point", BlankPoint(FGame));
        else if (Command == "move" || Command == "click" || Command == "right")
            Pointer(Command, {NextNumber(), NextNumber()});
        else if (Command == "picture")
            WritePicture(Next());
        else if (Command == "scorefile")
            WriteFile(Next(), ReadBytes(FGame.ScoreFile()));
        else
            throw std::runtime_error("unknown command " + Command);
    }

    void Start(int32_t Number)
    {
        FWindow.NumberAnswers.push_back(Number);
        FGame.S1Click();
        if (!FGame.Board() || FGame.GameNumber() != Number)
            throw std::runtime_error("game " + std::to_string(Number) + " did not start");
        FNumber = Number;
        FRemoved = 0;
    }

    void Solve(int32_t Pairs)
    {
        TDealTrace trace;
        DealtBoard(FNumber, &trace);
        for (int32_t i = 0; i != Pairs && FRemoved < trace.Pairs.size(); ++i, ++FRemoved) {
            const TDealtPair& pair = trace.Pairs[FRemoved];
            ClickTile(pair.First);
            ClickTile(pair.Second);
        }
    }

    void PlayToDeadEnd()
    {
        const auto game = FindDeadEnd();
        if (!game)
            throw std::runtime_error("no dead end found");
        std::cout << "game " << game->Number << "\n";
        Start(game->Number);
        for (const TMove& move : game->Moves) {
            ClickTile(move.First);
            ClickTile(move.Second);
        }
    }

    void ClickTile(const TXYZ& Tile)
    {
        const auto point = PointOn(FGame, Tile);
        if (!point)
            throw std::runtime_error("no point picks a tile to be clicked");
        Pointer("click", *point);
    }

    // The Index-th of the free or the blocked tiles that a point picks, in the board's order.
    void PrintTile(bool Free, int32_t Index)
    {
        if (!FGame.Board())
            throw std::runtime_error("no board");
        for (const TXYZ& tile : Free ? FreeTiles(*FGame.Board()) : BlockedTiles(*FGame.Board()))
            if (const auto point = PointOn(FGame, tile); point && Index-- == 0) {
                Print("point", *point);
                return;
            }
        throw std::runtime_error("no such tile");
    }

    // As a real pointer does it: a click comes after a movement to its point.
    void Pointer(const std::string& Kind, TPoint Point)
    {
        FGame.AreaImageMouseMove(Point.X, Point.Y);
        if (Kind == "move")
            return;
        const TMouseButton button = Kind == "right" ? TMouseButton::Right : TMouseButton::Left;
        Print(Kind.c_str(), Point);
        FGame.AreaImageMouseDown(button, Point.X, Point.Y);
        FGame.AreaImageMouseUp(button, Point.X, Point.Y);
    }

    static void WriteFile(const std::string& FileName, const std::string& Bytes)
    {
        std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
        out << Bytes;
        if (!out.flush())
            throw std::runtime_error("cannot write " + FileName);
    }

    void WritePicture(const std::string& FileName) const
    {
        const TPicture& picture = FGame.Picture();
        std::string bytes;
        bytes.reserve(static_cast<size_t>(picture.Width()) * picture.Height() * 4);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x) {
                const uint32_t pixel = picture.Pixel(x, y);
                for (int shift : {16, 8, 0, 24})
                    bytes.push_back(static_cast<char>(pixel >> shift & 0xff));
            }
        WriteFile(FileName, bytes);
    }

    static void Print(const char* What, TPoint Point)
    {
        std::cout << What << " " << Point.X << " " << Point.Y << "\n";
    }

    TProbeWindow FWindow;
    TGame FGame{FWindow, ShippedTileSheet()};
    std::vector<std::string> FArgs;
    size_t FAt = 0;
    int32_t FNumber = 0;
    size_t FRemoved = 0;
};

} // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        const TempDir scores("web-probe-");
        if (args.size() >= 2 && args[0] == "--score") {
            WriteBytes(scores.Path() / "score.ini", ReadBytes(args[1]));
            args.erase(args.begin(), args.begin() + 2);
        }
        TProbe probe(scores.Path());
        probe.Run(args);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "web-probe: " << error.what() << "\n";
        return 2;
    }
}
