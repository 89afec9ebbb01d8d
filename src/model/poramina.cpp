/*
 * Keeps the board's cells with a running count of tiles, loads raw cells from a layout file,
 * copies boards, and builds the free list of tiles that may be taken. IsFree and
 * FreeTilesShareKind read that list without building it, so UpdateFreeList must run first;
 * RemovePair rebuilds it after each removal and then judges what is left.
 */
#include "poramina.h"

#include "platform/Assert.h"
#include "platform/FileStream.h"

#include <algorithm>
#include <bit>
#include <cstdint>

// LoadFromFile reads the file's bytes straight into the int32_t cells, so this build needs them
// little-endian.
static_assert(std::endian::native == std::endian::little,
              "the layout file holds little-endian cells, read straight into memory");

const TXYZ& TXYZList::Items(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("リストのインデックスが範囲を超えています (" + std::to_string(Index) +
                         ")");
    return FItems[static_cast<size_t>(Index)];
}

bool TXYZList::Contains(const TXYZ& Item) const
{
    return std::find(FItems.begin(), FItems.end(), Item) != FItems.end();
}

TBoard::TBoard()
{
    Clear();
}

void TBoard::Clear()
{
    FFreeList.reset();
    FCount = 0;
    FCells.fill(0);
}

bool TBoard::IsHit(int32_t X, int32_t Y, int32_t Z) const
{
    // A place outside the grid counts as a hit, which keeps SetCell from writing there. A tile at
    // X = 4 is refused if any of X = 3, 4, 5 in rows Y - 1 to Y + 1 on its layer is taken.
    if (!InGrid(X, Y, Z))
        return true;
    for (int32_t x = X - 1; x <= X + 1; ++x)
        for (int32_t y = Y - 1; y <= Y + 1; ++y)
            if (InGrid(x, y, Z) && GetCell(x, y, Z) != 0)
                return true;
    return false;
}

void TBoard::SetCell(int32_t Kind, int32_t X, int32_t Y, int32_t Z)
{
    // Clearing lowers the count only for a cell that held something, so clearing an empty cell
    // leaves it right.
    if (Kind == 0) {
        int32_t& cell = FCells[CellIndex(X, Y, Z)];
        if (cell != 0)
            --FCount;
        cell = 0;
        return;
    }
    // The overlap check also refuses a place outside the grid, so the cell is touched only after.
    ASSERT_MSG(!IsHit(X, Y, Z), "Hitチェックしといてね");
    ++FCount;
    FCells[CellIndex(X, Y, Z)] = Kind;
}

void TBoard::LoadFromFile(const std::string& FileName)
{
    ASSERT_MSG(FileExists(FileName), "ファイル確認してから呼び出してね");
    TFileStream stream(FileName);
    // The cells, then the count, are read exactly as the file stores them; a file too short throws
    // EReadError.
    stream.ReadBuffer(FCells.data(), sizeof(FCells));
    stream.ReadBuffer(&FCount, sizeof(FCount));
}

void TBoard::Assign(const TCells& Cells, int32_t Count)
{
    FCells = Cells;
    FCount = Count;
}

std::unique_ptr<TBoard> TBoard::Clone() const
{
    // The cells are copied as they stand, not through SetCell: its overlap check would refuse
    // tiles that a layout may place one column apart. The count is that of the cells held.
    auto copy = std::make_unique<TBoard>();
    copy->FCells = FCells;
    copy->FCount = static_cast<int32_t>(
        std::count_if(FCells.begin(), FCells.end(), [](int32_t cell) { return cell != 0; }));
    if (FFreeList)
        copy->FFreeList = std::make_unique<TXYZList>(*FFreeList);
    return copy;
}

void TBoard::UpdateFreeList()
{
    auto list = std::make_unique<TXYZList>();
    // Only positive kinds are listed, so open slots (-1) and empty cells never enter the list.
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (GetCell(x, y, z) > 0 && IsFreeCell(FCells, x, y, z))
                    list->Add(TXYZ(x, y, z));
    FFreeList = std::move(list);
}

bool TBoard::IsFree(int32_t X, int32_t Y, int32_t Z) const
{
    ASSERT_MSG(FFreeList != nullptr, "リスト作ってからどうぞ");
    return FFreeList->Contains(TXYZ(X, Y, Z));
}

bool TBoard::FreeTilesShareKind() const
{
    // Kinds are small after a deal; anything else a layout file left behind is compared in full.
    uint64_t seen = 0;
    std::vector<int32_t> others;
    for (const TXYZ& p : *FFreeList) {
        const int32_t kind = GetCell(p.X, p.Y, p.Z);
        // Kinds 1 to 63 are bits of one word: for free kinds 3, 7, 3, bit 3 is set and then found
        // again, so a pair exists.
        if (kind > 0 && kind < 64) {
            const uint64_t bit = uint64_t{1} << kind;
            if (seen & bit)
                return true;
            seen |= bit;
        } else {
            others.push_back(kind);
        }
    }
    // Sorting puts equal kinds side by side for the adjacent check.
    std::sort(others.begin(), others.end());
    return std::adjacent_find(others.begin(), others.end()) != others.end();
}

int32_t TBoard::RemovePair(const TXYZ& A, const TXYZ& B)
{
    ASSERT_PLAIN(GetCell(A.X, A.Y, A.Z) != 0);
    ASSERT_PLAIN(GetCell(B.X, B.Y, B.Z) != 0);
    // The same position twice, or two different kinds, removes nothing and leaves the free list as
    // it was.
    if (A == B)
        return RemoveNothing;
    if (GetCell(A.X, A.Y, A.Z) != GetCell(B.X, B.Y, B.Z))
        return RemoveNothing;
    FCells[CellIndex(A.X, A.Y, A.Z)] = 0;
    FCells[CellIndex(B.X, B.Y, B.Z)] = 0;
    FCount -= 2;
    UpdateFreeList();
    // An empty board wins; otherwise play goes on only while two free tiles share a kind.
    if (FCount == 0)
        return RemoveBoardEmpty;
    return FreeTilesShareKind() ? RemovePlayOn : RemoveDeadEnd;
}
