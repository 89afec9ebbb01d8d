#pragma once
// Games dealt on the model as the game deals them, and plays of them worked out on the model, for
// tests that then play the same games through a window.

#include "poramina.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Game Number dealt on the model from dragon.pzl in the current folder, as the game deals it.
inline std::unique_ptr<TBoard> DealtBoard(int32_t Number, TDealTrace* Trace = nullptr)
{
    auto board = std::make_unique<TBoard>();
    board->LoadFromFile("dragon.pzl");
    board->Deal(Number, Trace);
    return board;
}

inline int32_t KindAt(const TBoard& Board, const TXYZ& P)
{
    return Board.GetCell(P.X, P.Y, P.Z);
}

inline std::vector<TXYZ> FreeTiles(const TBoard& Board)
{
    return {Board.FreeList()->begin(), Board.FreeList()->end()};
}

inline std::vector<TXYZ> BlockedTiles(const TBoard& Board)
{
    std::vector<TXYZ> tiles;
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (Board.GetCell(x, y, z) > 0 && !Board.IsFree(x, y, z))
                    tiles.emplace_back(x, y, z);
    return tiles;
}

struct TMove
{
    TXYZ First, Second;
};

// A game and an order of free matching pairs, always the first such pair in the order the grid is
// read, that ends in a dead end: the model's own play, to be replayed in a window.
struct TDeadEndGame
{
    int32_t Number = 0;
    std::vector<TMove> Moves;
};

inline std::optional<TDeadEndGame> FindDeadEnd()
{
    for (int32_t number = 1; number <= 50; ++number) {
        auto board = DealtBoard(number);
        TDeadEndGame game{number, {}};
        for (;;) {
            const auto free = FreeTiles(*board);
            std::optional<TMove> move;
            for (size_t i = 0; i < free.size() && !move; ++i)
                for (size_t j = i + 1; j < free.size() && !move; ++j)
                    if (KindAt(*board, free[i]) == KindAt(*board, free[j]))
                        move = TMove{free[i], free[j]};
            if (!move)
                break;
            game.Moves.push_back(*move);
            const int32_t result = board->RemovePair(move->First, move->Second);
            if (result == RemoveDeadEnd)
                return game;
            if (result != RemovePlayOn)
                break;
        }
    }
    return std::nullopt;
}
