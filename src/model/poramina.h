#pragma once
// The board: the cell grid with its tiles and open slots, the free rule, pair removal and the deal.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t GridX = 36; // columns, in half-tile steps
constexpr int32_t GridY = 20; // rows, in half-tile steps
constexpr int32_t GridZ = 6;  // layers, 0 at the bottom
constexpr int32_t CellCount = GridX * GridY * GridZ;
constexpr int32_t TileCount = 144;
constexpr int32_t KindCount = 36;
constexpr int32_t OpenSlot = -1;

// The flat index of a cell: X outermost, Z innermost, as in the layout file.
constexpr int32_t CellIndex(int32_t X, int32_t Y, int32_t Z)
{
    return X * GridY * GridZ + Y * GridZ + Z;
}

constexpr bool InGrid(int32_t X, int32_t Y, int32_t Z)
{
    return X >= 0 && X < GridX && Y >= 0 && Y < GridY && Z >= 0 && Z < GridZ;
}

// A tile position: the anchor cell of the tile.
struct TXYZ
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Z = 0;

    TXYZ() = default;
    TXYZ(int32_t AX, int32_t AY, int32_t AZ) : X(AX), Y(AY), Z(AZ) {}
    bool operator==(const TXYZ&) const = default;
};

// An ordered list of positions.
class TXYZList
{
public:
    void Add(const TXYZ& Item) { FItems.push_back(Item); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Raises EListError outside 0 .. Count() - 1.
    const TXYZ& Items(int32_t Index) const;
    bool Contains(const TXYZ& Item) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TXYZ> FItems;
};

// One pair as the deal placed it: removing the pairs in this order clears the board.
struct TDealtPair
{
    TXYZ First;
    TXYZ Second;
    int32_t Kind = 0;
    bool operator==(const TDealtPair&) const = default;
};

// What a deal did: attempts made, tempered words drawn, and the pairs of the successful attempt.
struct TDealTrace
{
    int32_t Attempts = 0;
    int64_t Draws = 0;
    std::vector<TDealtPair> Pairs;
    bool operator==(const TDealTrace&) const = default;
};

// Results of RemovePair.
enum : int32_t {
    RemoveNothing = 0,
    RemovePlayOn = 1,
    RemoveBoardEmpty = 2,
    RemoveDeadEnd = 3,
};

using TCells = std::array<int32_t, CellCount>;

// The free rule, for the board's tiles and the layout's slots alike: nothing lies on the cell
// (it is on the top layer, or the nine cells around it on the layer above are empty) and the
// three cells at X - 2, or the three at X + 2, are empty. A cell outside the grid blocks.
inline bool IsFreeCell(const TCells& Cells, int32_t X, int32_t Y, int32_t Z)
{
    auto empty = [&](int32_t x, int32_t y, int32_t z) {
        return InGrid(x, y, z) && Cells[CellIndex(x, y, z)] == 0;
    };
    auto sideOpen = [&](int32_t x) {
        return empty(x, Y - 1, Z) && empty(x, Y, Z) && empty(x, Y + 1, Z);
    };
    if (!sideOpen(X - 2) && !sideOpen(X + 2))
        return false;
    if (Z == GridZ - 1)
        return true;
    for (int32_t x = X - 1; x <= X + 1; ++x)
        for (int32_t y = Y - 1; y <= Y + 1; ++y)
            if (!empty(x, y, Z + 1))
                return false;
    return true;
}

class TBoard
{
public:
    TBoard(); // every cell 0, count 0, no free list
    TBoard(const TBoard&) = delete;
    TBoard& operator=(const TBoard&) = delete;

    void Clear();
    int32_t GetCell(int32_t X, int32_t Y, int32_t Z) const { return FCells[CellIndex(X, Y, Z)]; }
    void SetCell(int32_t Kind, int32_t X, int32_t Y, int32_t Z);
    bool IsHit(int32_t X, int32_t Y, int32_t Z) const;
    void LoadFromFile(const std::string& FileName);
    // Takes cells and count as they stand, as LoadFromFile does from a file's bytes.
    void Assign(const TCells& Cells, int32_t Count);
    std::unique_ptr<TBoard> Clone() const;

    void UpdateFreeList();
    bool IsFree(int32_t X, int32_t Y, int32_t Z) const;
    int32_t RemovePair(const TXYZ& A, const TXYZ& B);

    // Deals game Number on the loaded layout; the trace, when given, records what it did.
    void Deal(int32_t Number, TDealTrace* Trace = nullptr);

    int32_t Count() const { return FCount; }
    const TCells& Cells() const { return FCells; }
    const TXYZList* FreeList() const { return FFreeList.get(); }

private:
    friend class TLiteralDeal;

    bool FreeTilesShareKind() const;

    int32_t FCount = 0;
    TCells FCells{};
    std::unique_ptr<TXYZList> FFreeList;
};
