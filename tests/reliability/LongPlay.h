#pragma once
// A long play through a window's own handlers, without a screen: thousands of games with random
// numbers, won in the deal order or played into dead ends by free pairs in random order, with
// undos, retries, dropped selections, stray clicks and abandoned games, every box and dialog
// answered by a stand-in player. The harness keeps its own account of what the window must show
// and hold, and checks the window's invariants after every event. Peak memory after the first
// hundred games and at the end shows whether anything piles up.

#include "BoardByRules.h"
#include "LongPlayFront.h"
#include "Score.h"
#include "StandInPlayer.h"
#include "StoredScore.h"
#include "Texts.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

inline constexpr int EarlyGames = 100;
inline constexpr uint32_t Seed = 20240612;
// Peak memory may grow this much from the early games to the end.
inline constexpr long AllowedGrowthKiB = 4 * 1024;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool UnderAddressSanitizer = true;
#else
inline constexpr bool UnderAddressSanitizer = false;
#endif
#else
inline constexpr bool UnderAddressSanitizer = false;
#endif
// The sanitizer's quarantine holds freed memory.
inline constexpr bool MemoryIsMeaningful = !UnderAddressSanitizer;

struct TMemory
{
    long PeakKiB = 0;     // VmHWM
    long ResidentKiB = 0; // VmRSS
};

inline TMemory MemoryNow()
{
    TMemory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string name;
        long kib = 0;
        fields >> name >> kib;
        if (name == "VmHWM:")
            memory.PeakKiB = kib;
        else if (name == "VmRSS:")
            memory.ResidentKiB = kib;
    }
    return memory;
}

struct TFigures
{
    int Events = 0;
    int Starts = 0;
    int ByStart = 0;
    int BySelect = 0;
    int ByRetry = 0;
    int SelectClosed = 0;
    int BadNumbers = 0;
    int AnsweredNo = 0;
    int WinsInDealOrder = 0;
    int WinsByChance = 0;
    int WinsAgainAfterUndo = 0;
    int DeadEnds = 0;
    int AbandonedWithLoss = 0;
    int AbandonedWithoutLoss = 0;
    int Undos = 0;
    int UndosWhileGreyed = 0;
    int RightDrops = 0;
    int StalePresses = 0;
    int IgnoredClicks = 0;
    int Moves = 0;
    int ResultsShown = 0;
};

enum class TClick { Nothing, Selected, Removed, Won, DeadEnd };

enum class TStart { Start, Select, Retry };

class TLongPlay
{
public:
    TLongPlay(TLongPlayFront& Front, int Games) : F(Front), P(Front.Player()), FGames(Games) {}

    TFigures Figures;
    TMemory Early;
    TMemory Late;
    int32_t Wins = 0;
    int32_t Losses = 0;
    TStored Stored;
    std::string Failure; // the first check that failed, with the event that broke it

    bool Run()
    {
        if (!AtStartUp())
            return false;
        while (Figures.Starts < FGames) {
            if (!OneRound())
                return false;
            F.Settle();
            if (Figures.Starts == EarlyGames && Early.PeakKiB == 0)
                Early = MemoryNow();
        }
        if (!CloseWindow())
            return false;
        Late = MemoryNow();
        return true;
    }

private:
    TLongPlayFront& F;
    TStandInAnswers& P;
    const int FGames;
    std::mt19937 R{Seed};

    // What the window must hold.
    std::optional<TCells> FCells; // the board, none without one
    std::optional<TCells> FUndo;  // the undo copy
    std::optional<TXYZ> FSel;
    bool FPlayed = false;
    bool FStarted = false;
    int32_t FNumber = 0;
    int32_t FHover = 0;
    int32_t FHover2 = 0;
    TDealTrace FTrace;
    std::string FEvent; // the event last made, for the failure text

    bool Chance(double Probability)
    {
        return std::uniform_real_distribution<>(0, 1)(R) < Probability;
    }
    int Below(int N) { return static_cast<int>(R() % static_cast<uint32_t>(N)); }

    bool Fail(const std::string& What)
    {
        if (Failure.empty())
            Failure = "event " + std::to_string(Figures.Events) + " (" + FEvent + ", game " +
                      std::to_string(Figures.Starts) + ", number " + std::to_string(FNumber) +
                      "): " + What;
        return false;
    }

    static std::string Name(const TXYZ& P)
    {
        return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + "," + std::to_string(P.Z) +
               ")";
    }

    static std::string Boxes(const std::vector<TSeenRequest>& Requests)
    {
        std::string out;
        for (const TSeenRequest& r : Requests)
            out += "[" + r.Caption + ": " + r.Text + "]";
        return out.empty() ? "nothing" : out;
    }

    // After every event: the boxes and dialogs it brought up, then the window's state.
    bool Check(const std::vector<TSeenRequest>& ExpectedBoxes = {})
    {
        ++Figures.Events;
        const TGame& game = F.Game();
        const std::vector<TSeenRequest> seen = P.Take();
        if (seen != ExpectedBoxes)
            return Fail("boxes " + Boxes(seen) + ", expected " + Boxes(ExpectedBoxes));

        // FSelecting is 1 exactly when FSelected is set.
        if (game.Selecting() != (game.Selected() ? 1 : 0))
            return Fail("FSelecting " + std::to_string(game.Selecting()) + " with FSelected " +
                        (game.Selected() ? "set" : "none"));
        if (game.Selected() != FSel)
            return Fail("selection " + (game.Selected() ? Name(*game.Selected()) : "none") +
                        ", expected " + (FSel ? Name(*FSel) : "none"));
        // U1 is enabled exactly while an undo copy exists.
        if (F.Enabled(TItem::U1) != (game.UndoBoard() != nullptr))
            return Fail("U1 enabled " + std::to_string(F.Enabled(TItem::U1)) + " with undo copy " +
                        (game.UndoBoard() ? "set" : "none"));
        // R1 from the first game on; N1, S1, T1, X1 always; O1 and H1 never.
        if (F.Enabled(TItem::R1) != FStarted)
            return Fail("R1 enabled " + std::to_string(F.Enabled(TItem::R1)));
        if (!F.Enabled(TItem::N1) || !F.Enabled(TItem::S1) || !F.Enabled(TItem::T1) ||
            !F.Enabled(TItem::X1) || F.Enabled(TItem::O1) || F.Enabled(TItem::H1))
            return Fail("a menu item that never changes has changed");
        if (game.Played() != FPlayed)
            return Fail("FPlayed " + std::to_string(game.Played()));
        if (game.HoverKind() != FHover || game.HoverKind2() != FHover2)
            return Fail("preview kinds " + std::to_string(game.HoverKind()) + "/" +
                        std::to_string(game.HoverKind2()) + ", expected " + std::to_string(FHover) +
                        "/" + std::to_string(FHover2));

        if ((game.Board() != nullptr) != FCells.has_value())
            return Fail(std::string("board ") + (game.Board() ? "set" : "none"));
        if (game.Board()) {
            const TBoard& board = *game.Board();
            if (board.Cells() != *FCells)
                return Fail("the board's cells are not what the play made them");
            if (!CheckBoard(board, "board"))
                return false;
            // A set selection names a free tile of the board.
            if (FSel &&
                (!FreeByRule(board.Cells(), *FSel) || !board.IsFree(FSel->X, FSel->Y, FSel->Z)))
                return Fail("the selection " + Name(*FSel) + " is not a free tile");
        }
        if ((game.UndoBoard() != nullptr) != FUndo.has_value())
            return Fail(std::string("undo copy ") + (game.UndoBoard() ? "set" : "none"));
        if (game.UndoBoard()) {
            const TBoard& undo = *game.UndoBoard();
            if (undo.Cells() != *FUndo)
                return Fail("the undo copy is not the board before the last removal");
            if (!CheckBoard(undo, "undo copy"))
                return false;
            if (const TBoard* board = game.Board()) {
                // Separate objects that share nothing: not the cells, not the free list.
                const auto* a = board->Cells().data();
                const auto* b = undo.Cells().data();
                if (board == &undo || (a < b + CellCount && b < a + CellCount))
                    return Fail("the undo copy shares cells with the board");
                if (board->FreeList() && board->FreeList() == undo.FreeList())
                    return Fail("the undo copy shares the free list with the board");
            }
        }
        if (game.Score().SinceStartWins != Wins || game.Score().SinceStartLosses != Losses)
            return Fail("the record counts " + std::to_string(game.Score().SinceStartWins) +
                        " wins, " + std::to_string(game.Score().SinceStartLosses) +
                        " losses since start; " + "counted " + std::to_string(Wins) + ", " +
                        std::to_string(Losses));
        const TStored inMemory{game.Score().Wins, game.Score().Losses, game.Score().MaxWinStreak,
                               game.Score().MaxLoseStreak, game.Score().Streak};
        if (!(inMemory == Stored))
            return Fail("the record holds " + Describe(inMemory) + ", expected " +
                        Describe(Stored));
        return true;
    }

    // The count is the number of nonzero cells, even, and the free list holds exactly the tiles
    // that are free by the rule.
    bool CheckBoard(const TBoard& Board, const char* Which)
    {
        const int32_t nonzero = NonzeroCells(Board.Cells());
        if (Board.Count() != nonzero || Board.Count() % 2 != 0 || Board.Count() > TileCount)
            return Fail(std::string(Which) + " count " + std::to_string(Board.Count()) + " with " +
                        std::to_string(nonzero) + " nonzero cells");
        if (!Board.FreeList())
            return Fail(std::string(Which) + " has no free list");
        const std::vector<TXYZ> free = FreeTilesByRule(Board.Cells());
        const std::vector<TXYZ> listed(Board.FreeList()->begin(), Board.FreeList()->end());
        if (free != listed)
            return Fail(std::string(Which) + " free list has " + std::to_string(listed.size()) +
                        " tiles, the rule finds " + std::to_string(free.size()));
        return true;
    }

    // --- start-up and the menu --------------------------------------------------------------

    // Before any game: greyed items do nothing, the play area ignores the mouse.
    bool AtStartUp()
    {
        FEvent = "start-up";
        if (!Check())
            return false;
        FEvent = "Undo and Retry while greyed";
        F.Trigger(TItem::U1);
        F.Trigger(TItem::R1);
        if (!Check())
            return false;
        FEvent = "mouse without a board";
        F.MouseMove(100, 200);
        F.MouseDown(TMouseButton::Left, 100, 200);
        F.MouseUp(TMouseButton::Left, 100, 200);
        F.MouseDown(TMouseButton::Right, 100, 200);
        F.MouseUp(TMouseButton::Right, 100, 200);
        if (F.AreaCursor() != TCursor::Arrow)
            return Fail("the cursor is not the arrow");
        return Check();
    }

    // The end-of-game question, where a board exists, answered Yes.
    void ExpectQuestion(std::vector<TSeenRequest>& Boxes)
    {
        if (!FCells)
            return;
        Boxes.push_back(EndQuestion);
        if (FPlayed) {
            ++Figures.AbandonedWithLoss;
            Lose();
        } else {
            ++Figures.AbandonedWithoutLoss;
        }
        FCells.reset();
    }

    void Win()
    {
        ++Wins;
        Stored = AfterWin(Stored);
    }

    void Lose()
    {
        ++Losses;
        Stored = AfterLoss(Stored);
    }

    struct TSnapshot
    {
        const TBoard* Board;
        const TBoard* Undo;
        std::optional<TCells> Cells;
        std::optional<TXYZ> Selected;
        bool Played;
        int32_t Number;
        std::string Caption;
        bool operator==(const TSnapshot&) const = default;
    };

    TSnapshot Snapshot() const
    {
        const TGame& game = F.Game();
        return {game.Board(),
                game.UndoBoard(),
                game.Board() ? std::optional(game.Board()->Cells()) : std::nullopt,
                game.Selected(),
                game.Played(),
                game.GameNumber(),
                F.Caption()};
    }

    void Command(TStart Kind)
    {
        switch (Kind) {
        case TStart::Start:
            F.Handle(TItem::N1);
            break;
        case TStart::Select:
            F.Handle(TItem::S1);
            break;
        case TStart::Retry:
            F.Handle(TItem::R1);
            break;
        }
    }

    // Answering No leaves everything as it was, the selection and the undo copy included.
    bool AnswerNo(TStart Kind)
    {
        FEvent = "end-of-game question answered No";
        const TSnapshot before = Snapshot();
        P.Answers = {mrNo};
        P.NumberEntries = {"1"};
        Command(Kind);
        P.NumberEntries.clear();
        ++Figures.AnsweredNo;
        if (!Check({EndQuestion}))
            return false;
        if (!(Snapshot() == before))
            return Fail("answering No changed the game");
        return true;
    }

    // A number as the player may type it by the integer text rule.
    std::string Typed(int32_t Number)
    {
        switch (Below(6)) {
        case 0:
            return "  " + std::to_string(Number);
        case 1:
            return "+" + std::to_string(Number);
        case 2:
            return "0x" + Hex(Number, true);
        case 3:
            return "$" + Hex(Number, false);
        case 4:
            return "X" + Hex(Number, false);
        default:
            return std::to_string(Number);
        }
    }

    static std::string Hex(int32_t Number, bool Upper)
    {
        std::ostringstream out;
        out << std::hex << (Upper ? std::uppercase : std::nouppercase) << Number;
        return out.str();
    }

    std::string BadNumber()
    {
        static const char* const bad[] = {"0", "1000001", "-5", "abc", "12 ", "\t7", "0x", "1e3"};
        ++Figures.BadNumbers;
        return bad[Below(static_cast<int>(std::size(bad)))];
    }

    // Start, Select or Retry; false when a check failed. Sets Started when a game began.
    bool StartCommand(TStart Kind, bool& Started)
    {
        Started = false;
        if (FCells && Chance(0.04) && !AnswerNo(Kind))
            return false;

        std::vector<TSeenRequest> boxes;
        ExpectQuestion(boxes);
        std::optional<int32_t> chosen;
        bool closeDialog = false;
        if (Kind == TStart::Select) {
            boxes.push_back(NumberDialogSeen);
            const int way = Below(10);
            if (way == 0) {
                closeDialog = true; // closed at once
            } else if (way == 1) {
                P.NumberEntries = {BadNumber()};
                closeDialog = true;
            } else if (way <= 3) {
                P.NumberEntries = {BadNumber(), ""}; // then OK on the number it offers
            } else {
                const int32_t number = 1 + Below(1000000);
                P.NumberEntries = {Typed(number)};
                chosen = number;
            }
        }
        FEvent = Kind == TStart::Start    ? "Start"
                 : Kind == TStart::Select ? (closeDialog ? "Select, closed" : "Select")
                                          : "Retry";
        Command(Kind);

        if (closeDialog) {
            // The selection, the undo copy, FPlayed and the number stay as they were.
            ++Figures.SelectClosed;
            if (!Check(boxes))
                return false;
            if (F.Caption() != CaptionBase)
                return Fail("the caption is not bare after Select was closed");
            return true;
        }
        const int32_t number = F.Game().GameNumber();
        if (Kind == TStart::Retry && number != FNumber)
            return Fail("Retry started " + std::to_string(number) + " instead of " +
                        std::to_string(FNumber));
        if (chosen && number != *chosen)
            return Fail("Select started " + std::to_string(number) + " instead of " +
                        std::to_string(*chosen));
        if (number < 1 || number > 1000000)
            return Fail("game number " + std::to_string(number));
        TBoard dealt;
        dealt.LoadFromFile("dragon.pzl");
        FTrace = {};
        dealt.Deal(number, &FTrace);
        FCells = dealt.Cells();
        FUndo.reset();
        FSel.reset();
        FPlayed = false;
        FStarted = true;
        FNumber = number;
        FHover = FHover2 = 0;
        Started = true;
        ++Figures.Starts;
        ++(Kind == TStart::Start    ? Figures.ByStart
           : Kind == TStart::Select ? Figures.BySelect
                                    : Figures.ByRetry);
        if (!Check(boxes))
            return false;
        const std::string caption = std::string(CaptionBase) + " #" + std::to_string(number);
        if (F.Caption() != caption)
            return Fail("caption " + F.Caption());
        return true;
    }

    bool Results()
    {
        FEvent = "Results";
        P.EraseResults = false;
        F.Handle(TItem::T1);
        ++Figures.ResultsShown;
        return Check({ResultsDialogSeen});
    }

    bool Undo()
    {
        if (!F.Enabled(TItem::U1)) {
            FEvent = "Undo while greyed";
            F.Trigger(TItem::U1);
            ++Figures.UndosWhileGreyed;
            return Check();
        }
        FEvent = "Undo";
        F.Handle(TItem::U1);
        FCells = FUndo;
        FUndo.reset();
        FSel.reset();
        ++Figures.Undos;
        return Check();
    }

    bool CloseWindow()
    {
        FEvent = "close";
        std::vector<TSeenRequest> boxes;
        ExpectQuestion(boxes);
        const bool closed = F.Close();
        if (!Check(boxes))
            return false;
        if (!closed)
            return Fail("the window did not close");
        return true;
    }

    // --- the mouse --------------------------------------------------------------------------

    std::optional<TAreaPoint> PointOn(const TXYZ& Tile)
    {
        auto point = PointOnTile(*FCells, Tile, R);
        if (!point)
            Fail("no pixel shows the tile " + Name(Tile));
        return point;
    }

    // What a left press on a tile does by the rules, applied to the model; the boxes it brings up.
    TClick Predict(const TXYZ& Tile, std::vector<TSeenRequest>& Boxes)
    {
        const TCells& cells = *FCells;
        const bool free = FreeByRule(cells, Tile);
        if (!FSel) {
            if (!free)
                return TClick::Nothing;
            FSel = Tile;
            return TClick::Selected;
        }
        if (!free || Tile == *FSel || CellAt(cells, Tile) != CellAt(cells, *FSel))
            return TClick::Nothing;
        FUndo = FCells;
        (*FCells)[CellIndex(Tile.X, Tile.Y, Tile.Z)] = 0;
        (*FCells)[CellIndex(FSel->X, FSel->Y, FSel->Z)] = 0;
        FSel.reset();
        FHover = 0;
        FPlayed = true;
        if (NonzeroCells(*FCells) == 0) {
            Boxes.push_back(WinBox);
            FCells.reset();
            Win();
            return TClick::Won;
        }
        if (FreePairs(*FCells).empty()) {
            Boxes.push_back(DeadEndBox);
            FPlayed = false;
            Lose();
            return TClick::DeadEnd;
        }
        return TClick::Removed;
    }

    // A left click on a tile: press and release on a pixel of its top surface.
    bool Click(const TXYZ& Tile, TClick& Outcome)
    {
        const auto point = PointOn(Tile);
        if (!point)
            return false;
        FEvent = "left press on " + Name(Tile);
        std::vector<TSeenRequest> boxes;
        Outcome = Predict(Tile, boxes);
        F.MouseDown(TMouseButton::Left, point->X, point->Y);
        if (!Check(boxes))
            return false;
        if (!F.Game().LeftDown())
            return Fail("the left button is not down after its press");
        FEvent = "left release";
        F.MouseUp(TMouseButton::Left, point->X, point->Y);
        if (F.Game().LeftDown())
            return Fail("the left button is still down after its release");
        return Check();
    }

    bool ClickExpecting(const TXYZ& Tile, TClick Expected)
    {
        TClick outcome = TClick::Nothing;
        if (!Click(Tile, outcome))
            return false;
        if (outcome != Expected)
            return Fail("the click on " + Name(Tile) + " went otherwise than planned");
        return true;
    }

    // A press that arrives while the left button still counts as down does nothing.
    bool StalePress(const TXYZ& First, const TXYZ& Second)
    {
        const auto p1 = PointOn(First);
        const auto p2 = PointOn(Second);
        if (!p1 || !p2)
            return false;
        FEvent = "left press, not released, on " + Name(First);
        std::vector<TSeenRequest> boxes;
        Predict(First, boxes);
        F.MouseDown(TMouseButton::Left, p1->X, p1->Y);
        if (!Check(boxes))
            return false;
        FEvent = "second left press on " + Name(Second);
        F.MouseDown(TMouseButton::Left, p2->X, p2->Y);
        ++Figures.StalePresses;
        if (!Check())
            return false;
        FEvent = "left release";
        F.MouseUp(TMouseButton::Left, p2->X, p2->Y);
        return Check();
    }

    bool RightClick()
    {
        const auto point = Chance(0.5) && FSel ? PointOn(*FSel) : PointBesideTiles(*FCells, R);
        if (!point)
            return true;
        FEvent = "right press";
        if (FSel)
            ++Figures.RightDrops;
        FSel.reset();
        F.MouseDown(TMouseButton::Right, point->X, point->Y);
        if (!Check())
            return false;
        FEvent = "right release";
        F.MouseUp(TMouseButton::Right, point->X, point->Y);
        return Check();
    }

    // The pointer over a tile (free or not) or over the background.
    bool Move()
    {
        const std::vector<TXYZ> tiles = TilesOf(*FCells);
        std::optional<TXYZ> over;
        std::optional<TAreaPoint> point;
        if (Chance(0.85)) {
            const TXYZ tile = tiles[static_cast<size_t>(Below(static_cast<int>(tiles.size())))];
            point = PointOnTile(*FCells, tile, R);
            if (point)
                over = tile;
        }
        if (!point)
            point = PointBesideTiles(*FCells, R);
        if (!point)
            return true;
        FEvent = "move over " + (over ? Name(*over) : std::string("the background"));
        bool hand = false;
        if (over) {
            const bool free = FreeByRule(*FCells, *over);
            (FSel ? FHover2 : FHover) = free ? CellAt(*FCells, *over) : 0;
            hand = free;
        }
        F.MouseMove(point->X, point->Y);
        ++Figures.Moves;
        if ((F.AreaCursor() == TCursor::Hand) != hand)
            return Fail("the cursor does not show whether the tile is free");
        return Check();
    }

    // --- plays ------------------------------------------------------------------------------

    // Clicks that must change nothing while a tile is selected: itself again, a free tile of
    // another kind, a tile that is not free.
    bool IgnoredClick()
    {
        const TCells& cells = *FCells;
        std::optional<TXYZ> target;
        const int way = Below(3);
        if (way == 0) {
            target = FSel;
        } else {
            for (const TXYZ& t : way == 1 ? FreeTilesByRule(cells) : TilesOf(cells)) {
                const bool wanted =
                    way == 1 ? CellAt(cells, t) != CellAt(cells, *FSel) : !FreeByRule(cells, t);
                if (wanted && PointOnTile(cells, t, R) && Chance(0.3)) {
                    target = t;
                    break;
                }
            }
        }
        if (!target)
            return true;
        ++Figures.IgnoredClicks;
        return ClickExpecting(*target, TClick::Nothing);
    }

    // Removes one pair with the odd detour a player makes on the way.
    bool RemoveWithDetours(const TXYZ& A, const TXYZ& B, TClick& Outcome)
    {
        if (Chance(0.2) && !Move())
            return false;
        if (Chance(0.02))
            return StalePress(A, B) && Click(B, Outcome);
        if (!ClickExpecting(A, TClick::Selected))
            return false;
        if (Chance(0.06) && !IgnoredClick())
            return false;
        if (Chance(0.1) && !Move())
            return false;
        if (Chance(0.04)) {
            if (!RightClick() || !ClickExpecting(A, TClick::Selected))
                return false;
        }
        return Click(B, Outcome);
    }

    // The deal order clears the board; now and then a removal is undone and made again, and
    // some games are given up on the way.
    bool PlayDealOrder()
    {
        const int giveUpAt = Chance(0.1) ? Below(static_cast<int>(FTrace.Pairs.size())) : -1;
        for (size_t i = 0; i < FTrace.Pairs.size(); ++i) {
            if (static_cast<int>(i) == giveUpAt)
                return true;
            const TDealtPair& pair = FTrace.Pairs[i];
            TClick outcome = TClick::Nothing;
            if (!RemoveWithDetours(pair.First, pair.Second, outcome))
                return false;
            const bool last = i + 1 == FTrace.Pairs.size();
            if (outcome != (last ? TClick::Won : TClick::Removed))
                return Fail("the deal order did not play out at pair " + std::to_string(i));
            if (!last && Chance(0.04)) {
                if (!Undo() || (Chance(0.3) && !Undo()))
                    return false;
                if (!RemoveWithDetours(pair.First, pair.Second, outcome))
                    return false;
                if (outcome != TClick::Removed)
                    return Fail("the pair did not go again after undo");
            }
        }
        ++Figures.WinsInDealOrder;
        // After a win, undo brings the last pair back; clearing it again is another win.
        if (Chance(0.08)) {
            if (!Undo())
                return false;
            if (Chance(0.5)) {
                const TDealtPair& pair = FTrace.Pairs.back();
                if (!ClickExpecting(pair.First, TClick::Selected) ||
                    !ClickExpecting(pair.Second, TClick::Won))
                    return false;
                ++Figures.WinsAgainAfterUndo;
            }
        }
        return true;
    }

    // Free pairs in random order, which mostly ends in a dead end; after one, play sometimes
    // goes back a pair and on, which can end in another.
    bool PlayRandomPairs()
    {
        while (FCells) {
            const auto pairs = FreePairs(*FCells);
            if (pairs.empty())
                return true; // a dead end that stays on the board
            if (Chance(0.01))
                return true; // given up
            const auto& [a, b] = pairs[static_cast<size_t>(Below(static_cast<int>(pairs.size())))];
            TClick outcome = TClick::Nothing;
            if (!RemoveWithDetours(a, b, outcome))
                return false;
            if (outcome == TClick::Won) {
                ++Figures.WinsByChance;
                return true;
            }
            if (outcome == TClick::DeadEnd) {
                ++Figures.DeadEnds;
                if (!Chance(0.35))
                    return true;
                if (!Undo())
                    return false;
            } else if (outcome != TClick::Removed) {
                return Fail("a free pair was not removed");
            }
        }
        return true;
    }

    // A few pairs in the deal order, then given up; none at all records no loss.
    bool PlayAFewPairs()
    {
        const int pairs = Below(4);
        for (int i = 0; i < pairs; ++i)
            if (!ClickExpecting(FTrace.Pairs[static_cast<size_t>(i)].First, TClick::Selected) ||
                !ClickExpecting(FTrace.Pairs[static_cast<size_t>(i)].Second, TClick::Removed))
                return false;
        return true;
    }

    bool OneRound()
    {
        const int draw = Below(100);
        const TStart kind = FStarted && draw < 20 ? TStart::Retry
                            : draw < 60           ? TStart::Start
                                                  : TStart::Select;
        bool started = false;
        if (!StartCommand(kind, started))
            return false;
        if (!started) {
            // Select closed: Undo brings back the board given up, FPlayed as it was.
            if (FUndo && Chance(0.5))
                return Undo() && PlayRandomPairs();
            return true;
        }
        if (Chance(0.01) && !Results())
            return false;
        const int plan = Below(100);
        if (plan < 45)
            return PlayDealOrder();
        if (plan < 90)
            return PlayRandomPairs();
        return PlayAFewPairs();
    }
};
