// The repaint that runs on every pointer movement over a tile, beside one plain fill of the play
// area's picture; the repaints around a removal and its undo; and the pick that precedes them.
// All of it in the shared game flow, over a window that only takes what it is shown.

#include "FakeWindow.h"
#include "Game.h"
#include "Ratios.h"
#include "platform/ExecutableFolder.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {
struct TDealtGame
{
    TFakeWindow Window;
    TGame Game{Window, ShippedTileSheet()};
    TDealTrace Trace;

    TDealtGame()
    {
        SetExecutableFolder(std::filesystem::temp_directory_path().string() + "/");
        std::filesystem::current_path(std::filesystem::path(LAYOUT_FILE).parent_path());
        Window.Game = &Game;
        Game.FormCreate();
        Game.N1Click(); // no game yet, so nothing is asked
        TBoard board;
        board.LoadFromFile("dragon.pzl");
        board.Deal(Game.GameNumber(), &Trace);
    }

    // A point of the tile's top surface that picks it.
    std::pair<int32_t, int32_t> PointOn(const TXYZ& Tile) const
    {
        const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
        for (int32_t y = r.Top; y < r.Bottom - EdgeHeight; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) {
                std::optional<TXYZ> hit;
                Game.PickTile(hit, x, y);
                if (hit == Tile)
                    return {x, y};
            }
        return {-1, -1};
    }
};

TDealtGame& Dealt()
{
    static TDealtGame* game = new TDealtGame;
    return *game;
}

void BM_PlainFill(benchmark::State& state)
{
    TPicture picture(AreaWidth, AreaHeight);
    for (auto _ : state) {
        picture.Fill(Rgb(0, 128, 0));
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_PlainFill);

void BM_DrawBoard(benchmark::State& state)
{
    TGame& game = Dealt().Game;
    if (!game.Board() || game.Board()->Count() != TileCount)
        state.SkipWithError("no full board");
    for (auto _ : state) {
        game.DrawBoard();
        benchmark::DoNotOptimize(game.Picture().Bits());
    }
}
BENCHMARK(BM_DrawBoard);

// What a repaint after a removal, an undo or a deal adds to one on a pointer movement: the tiles
// drawn again from the cells.
void BM_DrawTiles(benchmark::State& state)
{
    const TBoard& board = *Dealt().Game.Board();
    const TPicture faces = ShippedTileSheet().Doubled();
    TPicture picture(AreaWidth, AreaHeight);
    for (auto _ : state) {
        DrawTiles(picture, board, faces);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_DrawTiles);

// The first pair of the deal taken by two clicks and given back by Undo: three repaints, of
// which the removal and the undo draw the tiles again from the cells.
void BM_RemovalAndUndo(benchmark::State& state)
{
    TDealtGame& dealt = Dealt();
    TGame& game = dealt.Game;
    const auto [ax, ay] = dealt.PointOn(dealt.Trace.Pairs[0].First);
    const auto [bx, by] = dealt.PointOn(dealt.Trace.Pairs[0].Second);
    if (ax < 0 || bx < 0)
        state.SkipWithError("first pair not pickable");
    for (auto _ : state) {
        game.AreaImageMouseDown(TMouseButton::Left, ax, ay);
        game.AreaImageMouseUp(TMouseButton::Left, ax, ay);
        game.AreaImageMouseDown(TMouseButton::Left, bx, by);
        game.AreaImageMouseUp(TMouseButton::Left, bx, by);
        game.U1Click();
    }
    if (game.Board()->Count() != TileCount)
        state.SkipWithError("the pair was not taken back");
}
BENCHMARK(BM_RemovalAndUndo);

void BM_PickTile(benchmark::State& state)
{
    const TGame& game = Dealt().Game;
    int64_t hits = 0;
    for (auto _ : state) {
        for (int y = 0; y < AreaHeight; y += 17)
            for (int x = 0; x < AreaWidth; x += 17) {
                std::optional<TXYZ> picked;
                game.PickTile(picked, x, y);
                hits += picked.has_value();
            }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["points"] = 36 * 30;
}
BENCHMARK(BM_PickTile);

const bool registered =
    AddRatioTarget({"DrawBoard / plain fill", "BM_DrawBoard", "BM_PlainFill", 3, true});
} // namespace
