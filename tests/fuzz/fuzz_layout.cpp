// Loading a layout file and dealing it. The input is the file itself, of any length; the four
// bytes right after what the load reads, when the file has them, are the game number
// (little-endian), else the number is 1.
//
// Expected outcomes: a short file raises EReadError; a count other than 144 raises
// EAssertionFailed; a layout the guard refuses, a number that can never be dealt, or a layout
// that used up every attempt, raises EDealRefused with the matching message; anything else is
// dealt, and the deal must then be complete and, unless cells that the deal dealt around stay on
// the board (they block in play), its order must clear the board. Any other outcome, a crash, a
// sanitizer report or a hang is a finding.

#include "FuzzSupport.h"

#include "LayoutCheck.h"
#include "LayoutFile.h"
#include "platform/Errors.h"
#include "poramina.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>

namespace {
std::string Where(const TXYZ& p)
{
    return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Z) + ")";
}

// A dealt board: every slot of the layout holds a kind from 1 to KindCount, each kind on four
// slots, every other cell is as the layout had it, and the free list is the one the free rule
// gives. The slots are those of the later attempts: a layout with tiles in it is only dealt when
// its first attempt is sure to fail.
void CheckDealtBoard(const TBoard& board, const TCells& layout)
{
    FUZZ_CHECK(board.Count() == TileCount, std::to_string(board.Count()));
    const TCells slots = LaterAttemptSlots(layout);
    std::array<int32_t, KindCount + 1> uses{};
    for (size_t i = 0; i < layout.size(); ++i) {
        const int32_t cell = board.Cells()[i];
        if (slots[i] == OpenSlot) {
            FUZZ_CHECK(cell >= 1 && cell <= KindCount, "cell " + std::to_string(i));
            ++uses[static_cast<size_t>(cell)];
        } else {
            FUZZ_CHECK(cell == layout[i], "cell " + std::to_string(i));
        }
    }
    for (int32_t kind = 1; kind <= KindCount; ++kind)
        FUZZ_CHECK(uses[static_cast<size_t>(kind)] == 4, "kind " + std::to_string(kind));

    FUZZ_CHECK(board.FreeList() != nullptr, "no free list after the deal");
    const auto rebuilt = board.Clone();
    rebuilt->UpdateFreeList();
    FUZZ_CHECK(std::equal(board.FreeList()->begin(), board.FreeList()->end(),
                          rebuilt->FreeList()->begin(), rebuilt->FreeList()->end()),
               "the free list differs from the free rule's");
}

// Removes the pairs in the order the deal placed them, as a player would.
void CheckDealOrder(const TBoard& board, const TDealTrace& trace)
{
    FUZZ_CHECK(trace.Attempts >= 1, std::to_string(trace.Attempts));
    FUZZ_CHECK(trace.Pairs.size() == TileCount / 2, std::to_string(trace.Pairs.size()));
    const auto play = board.Clone();
    for (size_t i = 0; i < trace.Pairs.size(); ++i) {
        const TDealtPair& pair = trace.Pairs[i];
        const std::string which =
            "pair " + std::to_string(i) + " " + Where(pair.First) + " " + Where(pair.Second);
        FUZZ_CHECK(InGrid(pair.First.X, pair.First.Y, pair.First.Z) &&
                       InGrid(pair.Second.X, pair.Second.Y, pair.Second.Z),
                   which);
        FUZZ_CHECK(play->GetCell(pair.First.X, pair.First.Y, pair.First.Z) == pair.Kind &&
                       play->GetCell(pair.Second.X, pair.Second.Y, pair.Second.Z) == pair.Kind,
                   which);
        FUZZ_CHECK(play->IsFree(pair.First.X, pair.First.Y, pair.First.Z) &&
                       play->IsFree(pair.Second.X, pair.Second.Y, pair.Second.Z),
                   which + " is not free in its turn");
        const int32_t result = play->RemovePair(pair.First, pair.Second);
        const bool last = i + 1 == trace.Pairs.size();
        FUZZ_CHECK(result == (last ? RemoveBoardEmpty : RemovePlayOn),
                   which + " gives " + std::to_string(result));
    }
}

void LoadAndDeal(const uint8_t* data, size_t size)
{
    const std::filesystem::path path = ScratchFolder() / "layout.pzl";
    WriteWholeFile(path, data, size);
    int32_t number = 1;
    if (size >= LayoutFileSize + sizeof number)
        std::memcpy(&number, data + LayoutFileSize, sizeof number);

    TBoard board;
    try {
        board.LoadFromFile(path.string());
    } catch (const EReadError&) {
        FUZZ_CHECK(size < LayoutFileSize, "a full file raised EReadError");
        return;
    }
    FUZZ_CHECK(size >= LayoutFileSize, "a short file was loaded");
    TCells cells{};
    int32_t count = 0;
    std::memcpy(cells.data(), data, sizeof cells);
    std::memcpy(&count, data + sizeof cells, sizeof count);
    FUZZ_CHECK(board.Cells() == cells, "the cells differ from the file's");
    FUZZ_CHECK(board.Count() == count, "the count differs from the file's");

    const std::optional<TLayoutProblem> problem = FindLayoutProblem(cells);
    TDealTrace trace;
    try {
        board.Deal(number, &trace);
    } catch (const EAssertionFailed& error) {
        FUZZ_CHECK(count != TileCount, std::string("count 144 raised ") + error.what());
        return;
    } catch (const EDealRefused& error) {
        const std::string message = error.what();
        const bool layoutRefused = problem && message == LayoutProblemText(*problem);
        const bool numberRefused =
            !IsDealableNumber(number) && message == UndealableNumberText(number);
        const bool gaveUp = !problem && IsDealableNumber(number) &&
                            message == UnfinishedDealText() && trace.Attempts == MaxDealAttempts;
        FUZZ_CHECK(layoutRefused || numberRefused || gaveUp,
                   "number " + std::to_string(number) + ": " + message);
        return;
    }
    FUZZ_CHECK(count == TileCount, "count " + std::to_string(count) + " was dealt");
    FUZZ_CHECK(!problem, "a layout with a problem was dealt: " + LayoutProblemText(*problem));
    FUZZ_CHECK(IsDealableNumber(number), "number " + std::to_string(number) + " was dealt");
    CheckDealtBoard(board, cells);
    if (std::none_of(cells.begin(), cells.end(), [](int32_t cell) { return cell < OpenSlot; }))
        CheckDealOrder(board, trace);

    // The same number on the same layout deals the same game.
    TBoard again;
    again.Assign(cells, count);
    TDealTrace traceAgain;
    again.Deal(number, &traceAgain);
    FUZZ_CHECK(again.Cells() == board.Cells() && traceAgain == trace,
               "number " + std::to_string(number) + " dealt two different games");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadAndDeal(data, size);
    return 0;
}

#ifdef PORAMINA_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Byte mutations mostly turn a layout into one with foreign values, which the guard refuses at
// once. Half of the time a whole layout is changed the way a layout author would: a slot moves
// next to another one or anywhere, or the number or the count changes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    std::minstd_rand rng(seed);
    if (size < LayoutFileSize || rng() % 2 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    auto cellAt = [&](size_t index) {
        int32_t value = 0;
        std::memcpy(&value, data + index * sizeof value, sizeof value);
        return value;
    };
    auto setCell = [&](size_t index, int32_t value) {
        std::memcpy(data + index * sizeof value, &value, sizeof value);
    };
    std::vector<size_t> slots;
    for (size_t i = 0; i < static_cast<size_t>(CellCount); ++i)
        if (cellAt(i) != 0)
            slots.push_back(i);

    const unsigned what = rng() % 8;
    if (what < 5 && !slots.empty()) {
        const size_t from = slots[rng() % slots.size()];
        size_t to = rng() % CellCount;
        if (what < 4) {
            // Near a slot, as layouts are built.
            const int32_t near = static_cast<int32_t>(slots[rng() % slots.size()]);
            const int32_t x = near / (GridY * GridZ) + static_cast<int32_t>(rng() % 5) - 2;
            const int32_t y = near / GridZ % GridY + static_cast<int32_t>(rng() % 5) - 2;
            const int32_t z = near % GridZ + static_cast<int32_t>(rng() % 3) - 1;
            if (InGrid(x, y, z))
                to = static_cast<size_t>(CellIndex(x, y, z));
        }
        const int32_t moved = cellAt(from);
        if (cellAt(to) == 0) {
            setCell(from, 0);
            setCell(to, moved);
        }
        return size;
    }
    if (what < 7 && maxSize >= LayoutFileSize + 4) {
        static constexpr int32_t Special[] = {0, 1, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1};
        int32_t number = static_cast<int32_t>(rng());
        if (rng() % 2 == 0)
            number = Special[rng() % std::size(Special)];
        size = std::max(size, LayoutFileSize + 4);
        std::memcpy(data + LayoutFileSize, &number, sizeof number);
        return size;
    }
    const int32_t count = rng() % 4 == 0 ? static_cast<int32_t>(rng()) : TileCount;
    std::memcpy(data + sizeof(TCells), &count, sizeof count);
    return size;
}
#endif
