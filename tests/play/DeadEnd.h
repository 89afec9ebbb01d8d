#pragma once
// A game that ends in a dead end when the player always takes the first free matching pair in the
// order the grid is read (layers, then rows, then columns): the model's own play, for the flow's
// and the windows' tests to replay.

#include "poramina.h"

#include <optional>
#include <string>
#include <vector>

struct TMove
{
    TXYZ First, Second;
};

struct TDeadEndGame
{
    int32_t Number = 0;
    std::vector<TMove> Moves; // the last one leaves no removable pair
};

// The first such game from 1 to 50 on Layout, or nothing.
inline std::optional<TDeadEndGame> FindDeadEnd(const std::string& Layout = "dragon.pzl")
{
    auto firstPair = [](const TBoard& board) -> std::optional<TMove> {
        std::vector<TXYZ> free;
        for (int32_t z = 0; z < GridZ; ++z)
            for (int32_t y = 0; y < GridY; ++y)
                for (int32_t x = 0; x < GridX; ++x)
                    if (board.GetCell(x, y, z) > 0 && board.IsFree(x, y, z))
                        free.emplace_back(x, y, z);
        for (size_t i = 0; i < free.size(); ++i)
            for (size_t j = i + 1; j < free.size(); ++j)
                if (board.GetCell(free[i].X, free[i].Y, free[i].Z) ==
                    board.GetCell(free[j].X, free[j].Y, free[j].Z))
                    return TMove{free[i], free[j]};
        return std::nullopt;
    };
    for (int32_t number = 1; number <= 50; ++number) {
        TBoard board;
        board.LoadFromFile(Layout);
        board.Deal(number);
        TDeadEndGame game{number, {}};
        while (const auto move = firstPair(board)) {
            game.Moves.push_back(*move);
            const int32_t result = board.RemovePair(move->First, move->Second);
            if (result == RemoveDeadEnd)
                return game;
            if (result != RemovePlayOn)
                break;
        }
    }
    return std::nullopt;
}
