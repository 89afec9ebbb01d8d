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

    bool IsEmptyCell(int32_t X, int32_t Y, int32_t Z) const;
    bool IsFreeTile(int32_t X, int32_t Y, int32_t Z) const;
    bool FreeTilesShareKind() const;

    int32_t FCount = 0;
    TCells FCells{};
    std::unique_ptr<TXYZList> FFreeList;
};
