// The game flow without a toolkit: start-up, the commands, the mouse protocol, whole games to a
// win, to a dead end and to abandonment, and what each of them writes to the results file.

#include "GameNumberEntry.h"
#include "LayoutCheck.h"
#include "LayoutFile.h"
#include "Layouts.h"
#include "PlaySession.h"
#include "Texts.h"
#include "platform/Errors.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class GameFlow : public testing::Test
{
protected:
    TPlaySession S;
    TGame& Game = S.Game;
    TFakeWindow& Window = S.Window;

    void TearDown() override
    {
        EXPECT_TRUE(Window.Unexpected.empty()) << Window.Unexpected.front();
        EXPECT_TRUE(Window.BoxAnswers.empty());
        EXPECT_TRUE(Window.NumberAnswers.empty());
    }

    // Plays game Number to a win in the deal's own order.
    void PlayToWin(int32_t Number, TDealTrace& Trace)
    {
        DealtBoard(Number, &Trace);
        ASSERT_TRUE(S.Select(Number));
        for (size_t i = 0; i < Trace.Pairs.size(); ++i) {
            if (i + 1 == Trace.Pairs.size())
                Window.BoxAnswers.push_back(mrOk);
            ASSERT_TRUE(S.Remove(Trace.Pairs[i].First, Trace.Pairs[i].Second)) << i;
        }
        ASSERT_EQ(Game.Board(), nullptr);
    }
};

TEST_F(GameFlow, StartsWithoutAGame)
{
    EXPECT_EQ(Game.Board(), nullptr);
    EXPECT_EQ(Window.Caption, "ポラミナ");
    EXPECT_FALSE(Window.R1Enabled);
    EXPECT_FALSE(Window.U1Enabled);
    ASSERT_EQ(Window.Shown, &Game.Picture());
    EXPECT_EQ(Game.Picture(), TPicture(AreaWidth, AreaHeight, Rgb(0, 128, 0)));
    EXPECT_EQ(Game.AppDir(), S.ScorePath().parent_path().string() + "/");
    // Without a board the mouse changes nothing and asks nothing.
    const int shown = Window.PicturesShown;
    Game.AreaImageMouseMove(300, 200);
    S.ClickAt({300, 200});
    S.ClickAt({300, 200}, TMouseButton::Right);
    EXPECT_EQ(Window.Cursor, TCursor::Arrow);
    EXPECT_EQ(Window.PicturesShown, shown);
    EXPECT_FALSE(Game.LeftDown());
    EXPECT_FALSE(std::filesystem::exists(S.ScorePath()));
}

TEST_F(GameFlow, StartDealsARandomGameWithoutAsking)
{
    Game.N1Click();
    ASSERT_NE(Game.Board(), nullptr);
    EXPECT_GE(Game.GameNumber(), 1);
    EXPECT_LE(Game.GameNumber(), HighestGameNumber);
    EXPECT_EQ(Game.Board()->Cells(), DealtBoard(Game.GameNumber())->Cells());
    EXPECT_EQ(Window.Caption, GameCaption(Game.GameNumber()));
    EXPECT_TRUE(Window.R1Enabled);
    EXPECT_FALSE(Window.U1Enabled);
    EXPECT_TRUE(Window.Requests.empty());
}

TEST_F(GameFlow, CaptionShowsTheNumberInPlainDecimal)
{
    for (const auto& [number, caption] :
         {std::pair{1, "ポラミナ #1"}, {1000000, "ポラミナ #1000000"}, {123, "ポラミナ #123"}}) {
        ASSERT_TRUE(S.Select(number));
        EXPECT_EQ(Window.Caption, caption);
    }
}

TEST_F(GameFlow, WinCountsOnceTheBoxHasClosed)
{
    TDealTrace trace;
    bool boxCameFirst = false;
    Window.WhileBoxUp = [&](const std::string& text) {
        if (text == "あなたの勝ちです！")
            boxCameFirst = Game.Board() && Game.Board()->Count() == 0 && Game.Score().Wins == 0;
    };
    PlayToWin(4242, trace);
    EXPECT_TRUE(boxCameFirst);
    EXPECT_EQ(Window.Requests, (std::vector<std::string>{"numbers", WinBox}));
    EXPECT_EQ(S.Keys(),
              (TPlaySession::TKeys{1, TPlaySession::Missing, 1, TPlaySession::Missing, 1}));
    EXPECT_EQ(Game.Score().SinceStartWins, 1);
    EXPECT_EQ(Game.Picture(), TPicture(AreaWidth, AreaHeight, Rgb(0, 128, 0)));
    EXPECT_EQ(Window.Caption, "ポラミナ #4242");
    EXPECT_TRUE(Window.U1Enabled);

    // Undo brings the last pair back; clearing it again is a second win.
    Game.U1Click();
    ASSERT_NE(Game.Board(), nullptr);
    EXPECT_EQ(Game.Board()->Count(), 2);
    EXPECT_TRUE(Game.Played());
    EXPECT_FALSE(Window.U1Enabled);
    Window.BoxAnswers.push_back(mrOk);
    ASSERT_TRUE(S.Remove(trace.Pairs.back().First, trace.Pairs.back().Second));
    EXPECT_EQ(S.Keys(),
              (TPlaySession::TKeys{2, TPlaySession::Missing, 2, TPlaySession::Missing, 2}));
    // Retry after a win asks nothing.
    Window.Requests.clear();
    Game.R1Click();
    EXPECT_TRUE(Window.Requests.empty());
    EXPECT_EQ(Game.Board()->Cells(), DealtBoard(4242)->Cells());
}

TEST_F(GameFlow, DeadEndCountsALossAndKeepsTheBoard)
{
    const auto game = FindDeadEnd();
    ASSERT_TRUE(game) << "no dead end among the games tried";
    const auto& [number, moves] = *game;
    ASSERT_TRUE(S.Select(number));
    for (size_t i = 0; i + 1 < moves.size(); ++i)
        ASSERT_TRUE(S.Remove(moves[i].First, moves[i].Second));
    bool boxCameFirst = false;
    Window.WhileBoxUp = [&](const std::string&) {
        boxCameFirst = Game.Played() && !std::filesystem::exists(S.ScorePath());
    };
    Window.BoxAnswers.push_back(mrOk);
    ASSERT_TRUE(S.Remove(moves.back().First, moves.back().Second));
    Window.WhileBoxUp = nullptr;
    EXPECT_TRUE(boxCameFirst);
    EXPECT_EQ(Window.Requests.back(), DeadEndBox);
    ASSERT_NE(Game.Board(), nullptr);
    EXPECT_FALSE(Game.Played());
    EXPECT_EQ(S.Keys(),
              (TPlaySession::TKeys{TPlaySession::Missing, 1, TPlaySession::Missing, 1, -1}));
    // Undo and the same pair again: a second dead end, a second loss; abandoning then adds none.
    Game.U1Click();
    Window.BoxAnswers.push_back(mrOk);
    ASSERT_TRUE(S.Remove(moves.back().First, moves.back().Second));
    EXPECT_EQ(S.Keys().Lose, 2);
    EXPECT_EQ(S.Keys().Now, -2);
    Window.BoxAnswers.push_back(mrYes);
    Game.N1Click();
    EXPECT_EQ(Window.Requests.back(), EndQuestion);
    EXPECT_EQ(S.Keys().Lose, 2);
    EXPECT_EQ(Game.Score().SinceStartLosses, 2);
}

enum class TCommand { Start, Select, Retry, Exit };

void RunCommand(TGame& Game, TFakeWindow& Window, TCommand Command)
{
    switch (Command) {
    case TCommand::Start:
        return Game.N1Click();
    case TCommand::Select:
        Window.NumberAnswers.push_back(61);
        return Game.S1Click();
    case TCommand::Retry:
        return Game.R1Click();
    case TCommand::Exit:
        return Game.X1Click();
    }
}

class Abandoning : public GameFlow, public testing::WithParamInterface<std::tuple<TCommand, bool>>
{
};

TEST_P(Abandoning, CountsALossOnlyAfterARemoval)
{
    const auto [command, removed] = GetParam();
    TDealTrace trace;
    DealtBoard(60, &trace);
    ASSERT_TRUE(S.Select(60));
    if (removed) {
        ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    }
    Window.Requests.clear();
    Window.BoxAnswers.push_back(mrYes);
    RunCommand(Game, Window, command);
    ASSERT_FALSE(Window.Requests.empty());
    EXPECT_EQ(Window.Requests.front(), EndQuestion);
    if (removed) {
        EXPECT_EQ(S.Keys(),
                  (TPlaySession::TKeys{TPlaySession::Missing, 1, TPlaySession::Missing, 1, -1}));
    } else {
        EXPECT_FALSE(std::filesystem::exists(S.ScorePath()));
    }
    if (command == TCommand::Exit) {
        EXPECT_TRUE(Window.Closed);
        EXPECT_EQ(Game.Board(), nullptr);
        return;
    }
    EXPECT_EQ(Game.GameNumber(), command == TCommand::Select  ? 61
                                 : command == TCommand::Retry ? 60
                                                              : Game.GameNumber());
    EXPECT_EQ(Game.Board()->Cells(), DealtBoard(Game.GameNumber())->Cells());
    EXPECT_FALSE(Game.Played());
    EXPECT_EQ(Game.UndoBoard(), nullptr);
    EXPECT_FALSE(Window.U1Enabled);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, Abandoning,
                         testing::Combine(testing::Values(TCommand::Start, TCommand::Select,
                                                          TCommand::Retry, TCommand::Exit),
                                          testing::Bool()));

// Only Yes ends the game: No, and Cancel, which a box closed by Esc or its close box reports,
// leave it as it was, as does an answer that is no button of the box.
class AnsweringNo : public GameFlow, public testing::WithParamInterface<std::tuple<TCommand, int>>
{
};

TEST_P(AnsweringNo, LeavesEverythingAsItWas)
{
    const auto [command, answer] = GetParam();
    TDealTrace trace;
    DealtBoard(62, &trace);
    ASSERT_TRUE(S.Select(62));
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    ASSERT_TRUE(S.Click(trace.Pairs[1].First));
    const TCells cells = Game.Board()->Cells();
    const TCells undoCells = Game.UndoBoard()->Cells();
    const TPicture picture = Game.Picture();
    const std::string caption = Window.Caption;
    Window.Requests.clear();
    Window.BoxAnswers.push_back(answer);
    RunCommand(Game, Window, command);
    Window.NumberAnswers.clear(); // the dialog never opened
    EXPECT_EQ(Window.Requests, std::vector<std::string>{EndQuestion});
    EXPECT_FALSE(Window.Closed);
    EXPECT_EQ(Game.Board()->Cells(), cells);
    EXPECT_EQ(Game.UndoBoard()->Cells(), undoCells);
    EXPECT_EQ(Game.Selected(), trace.Pairs[1].First);
    EXPECT_TRUE(Game.Played());
    EXPECT_EQ(Game.Picture(), picture);
    EXPECT_EQ(Window.Caption, caption);
    EXPECT_FALSE(std::filesystem::exists(S.ScorePath()));
    // The selection still works: its partner removes the pair.
    ASSERT_TRUE(S.Click(trace.Pairs[1].Second));
    EXPECT_EQ(Game.Board()->Count(), TileCount - 4);
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, AnsweringNo,
                         testing::Combine(testing::Values(TCommand::Start, TCommand::Select,
                                                          TCommand::Retry, TCommand::Exit),
                                          testing::Values(mrNo, mrCancel, mrNone, mrOk)));

// A link to a game: the entry goes through the game number rule; one it refuses asks and starts
// nothing, one it takes is 選択 with that number, the end-of-game question first.
TEST_F(GameFlow, SelectEntryTakesOnlyWhatTheRuleAccepts)
{
    for (const char* refused : {"0", "1000001", "abc", "", "７", "-5"}) {
        EXPECT_FALSE(Game.SelectEntry(refused)) << refused;
        EXPECT_EQ(Game.Board(), nullptr) << refused;
    }
    EXPECT_TRUE(Window.Requests.empty());

    ASSERT_TRUE(Game.SelectEntry("7"));
    EXPECT_EQ(Game.GameNumber(), 7);
    EXPECT_EQ(Game.Board()->Cells(), DealtBoard(7)->Cells());
    EXPECT_TRUE(Window.Requests.empty()); // no question without a removal, no number dialog

    TDealTrace trace;
    DealtBoard(7, &trace);
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    Window.BoxAnswers.push_back(mrNo);
    EXPECT_TRUE(Game.SelectEntry("9"));
    EXPECT_EQ(Game.GameNumber(), 7);
    EXPECT_FALSE(Game.SelectEntry("0"));
    EXPECT_EQ(Window.Requests, std::vector<std::string>{EndQuestion});
    Window.BoxAnswers.push_back(mrYes);
    EXPECT_TRUE(Game.SelectEntry("9"));
    EXPECT_EQ(Game.GameNumber(), 9);
    EXPECT_EQ(S.Keys().Lose, 1);
}

TEST_F(GameFlow, SelectClosedWithoutOkAfterARemoval)
{
    TDealTrace trace;
    DealtBoard(70, &trace);
    ASSERT_TRUE(S.Select(70));
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    Window.BoxAnswers.push_back(mrYes);
    Window.NumberAnswers.push_back(std::nullopt);
    Game.S1Click();
    EXPECT_EQ(Game.Board(), nullptr);
    EXPECT_EQ(Window.Caption, "ポラミナ");
    EXPECT_EQ(Game.Picture(), TPicture(AreaWidth, AreaHeight, Rgb(0, 128, 0)));
    EXPECT_EQ(S.Keys().Lose, 1);
    // The undo copy stays: Undo brings the abandoned game back, still counted as played.
    EXPECT_TRUE(Window.U1Enabled);
    Game.U1Click();
    ASSERT_NE(Game.Board(), nullptr);
    EXPECT_EQ(Game.Board()->Cells(), DealtBoard(70)->Cells());
    EXPECT_TRUE(Game.Played());
    Window.BoxAnswers.push_back(mrYes);
    Game.N1Click();
    EXPECT_EQ(S.Keys().Lose, 2);
}

TEST_F(GameFlow, ClicksThatChangeNothing)
{
    TDealTrace trace;
    auto board = DealtBoard(80, &trace);
    ASSERT_TRUE(S.Select(80));
    const TXYZ a = trace.Pairs[0].First;
    // A first click on a tile that is not free selects nothing and does not repaint.
    std::optional<TXYZ> blocked;
    for (int32_t z = 0; z < GridZ && !blocked; ++z)
        for (int32_t y = 0; y < GridY && !blocked; ++y)
            for (int32_t x = 0; x < GridX && !blocked; ++x)
                if (board->GetCell(x, y, z) > 0 && !board->IsFree(x, y, z) &&
                    S.PointOn(TXYZ(x, y, z)))
                    blocked = TXYZ(x, y, z);
    ASSERT_TRUE(blocked);
    const int shown = Window.PicturesShown;
    ASSERT_TRUE(S.Click(*blocked));
    EXPECT_FALSE(Game.Selected());
    EXPECT_EQ(Window.PicturesShown, shown);

    ASSERT_TRUE(S.Click(a));
    std::optional<TXYZ> otherKind;
    for (const TXYZ& p : FreeTiles(*board))
        if (KindAt(*board, p) != KindAt(*board, a) && S.PointOn(p))
            otherKind = p;
    ASSERT_TRUE(otherKind);
    for (const TXYZ& target : {a, *otherKind, *blocked}) {
        ASSERT_TRUE(S.Click(target));
        EXPECT_EQ(Game.Selected(), a);
        EXPECT_EQ(Game.Board()->Count(), TileCount);
        EXPECT_EQ(Game.UndoBoard(), nullptr);
    }
    S.ClickAt(S.BlankPoint());
    EXPECT_EQ(Game.Selected(), a);
    S.ClickAt(S.BlankPoint(), TMouseButton::Middle);
    EXPECT_EQ(Game.Selected(), a);
    // Only the right button drops the selection.
    S.ClickAt(S.BlankPoint(), TMouseButton::Right);
    EXPECT_FALSE(Game.Selected());
    EXPECT_EQ(Game.Selecting(), 0);
}

TEST_F(GameFlow, APressWhileTheButtonIsHeldDoesNothing)
{
    TDealTrace trace;
    DealtBoard(81, &trace);
    ASSERT_TRUE(S.Select(81));
    const TXYZ a = trace.Pairs[0].First, b = trace.Pairs[0].Second;
    const TPoint pa = *S.PointOn(a), pb = *S.PointOn(b);
    Game.AreaImageMouseDown(TMouseButton::Left, pa.X, pa.Y);
    EXPECT_EQ(Game.Selected(), a);
    // The release never arrived: the next press neither removes nor selects.
    Game.AreaImageMouseDown(TMouseButton::Left, pb.X, pb.Y);
    EXPECT_TRUE(Game.LeftDown());
    EXPECT_EQ(Game.Board()->Count(), TileCount);
    Game.AreaImageMouseUp(TMouseButton::Left, pb.X, pb.Y);
    EXPECT_FALSE(Game.LeftDown());
    // The same for the right button and the selection.
    Game.AreaImageMouseDown(TMouseButton::Right, 0, 0);
    Game.AreaImageMouseUp(TMouseButton::Left, 0, 0); // the other button's release
    EXPECT_TRUE(Game.RightDown());
    EXPECT_FALSE(Game.Selected());
    S.ClickAt(pa);
    Game.AreaImageMouseDown(TMouseButton::Right, 0, 0);
    EXPECT_EQ(Game.Selected(), a);
    Game.AreaImageMouseUp(TMouseButton::Right, 0, 0);
    S.ClickAt(pb);
    EXPECT_EQ(Game.Board()->Count(), TileCount - 2);
}

TEST_F(GameFlow, PointerShowsKindsInThePreviewSlots)
{
    TDealTrace trace;
    auto board = DealtBoard(77, &trace);
    ASSERT_TRUE(S.Select(77));
    const TXYZ a = trace.Pairs[0].First, b = trace.Pairs[0].Second;
    std::optional<TXYZ> c;
    for (const TXYZ& p : FreeTiles(*board))
        if (KindAt(*board, p) != KindAt(*board, a) && S.PointOn(p))
            c = p;
    ASSERT_TRUE(c);
    ASSERT_TRUE(S.MoveOnto(a));
    EXPECT_EQ(Window.Cursor, TCursor::Hand);
    EXPECT_EQ(Game.HoverKind(), KindAt(*board, a));
    ASSERT_TRUE(S.Click(a));
    ASSERT_TRUE(S.MoveOnto(*c));
    EXPECT_EQ(Game.HoverKind(), KindAt(*board, a));
    EXPECT_EQ(Game.HoverKind2(), KindAt(*board, *c));
    // Beside all tiles: the arrow, no repaint, the kinds stay.
    const int shown = Window.PicturesShown;
    const TPoint blank = S.BlankPoint();
    Game.AreaImageMouseMove(blank.X, blank.Y);
    EXPECT_EQ(Window.Cursor, TCursor::Arrow);
    EXPECT_EQ(Window.PicturesShown, shown);
    EXPECT_EQ(Game.HoverKind2(), KindAt(*board, *c));
    // A removal empties the first slot only.
    ASSERT_TRUE(S.Click(b));
    EXPECT_EQ(Game.HoverKind(), 0);
    EXPECT_EQ(Game.HoverKind2(), KindAt(*board, *c));
}

TEST_F(GameFlow, MissingLayoutStopsTheStartAtTheLoad)
{
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(S.ScorePath().parent_path());
    Window.NumberAnswers.push_back(5);
    try {
        Game.S1Click();
        ADD_FAILURE() << "nothing thrown";
    } catch (const EAssertionFailed& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("ファイル確認してから呼び出してね"));
    }
    std::filesystem::current_path(home);
    // The new board stays, empty, and the window was not told of a game.
    ASSERT_NE(Game.Board(), nullptr);
    EXPECT_EQ(Game.Board()->Count(), 0);
    EXPECT_EQ(Game.GameNumber(), 5);
    EXPECT_EQ(Window.Caption, "ポラミナ");
    EXPECT_FALSE(Window.R1Enabled);
    // The next command asks about that board and counts no loss.
    Window.BoxAnswers.push_back(mrYes);
    Game.N1Click();
    EXPECT_EQ(Window.Requests.back(), EndQuestion);
    EXPECT_FALSE(std::filesystem::exists(S.ScorePath()));
}

TEST_F(GameFlow, ResultsDialogShowsTheRecordAndErasesIt)
{
    TDealTrace trace;
    PlayToWin(90, trace);
    Window.ScoreAnswers.push_back(mrOk);
    Game.T1Click();
    ASSERT_TRUE(Window.ScoreShown);
    EXPECT_EQ(Window.ScoreShown->TotalWins, "1");
    EXPECT_EQ(Window.ScoreShown->Wins, "1");
    EXPECT_EQ(S.Keys().Win, 1);
    Window.ScoreAnswers.push_back(mrCancel);
    Game.T1Click();
    EXPECT_EQ(Game.Score().Wins, 1);
    Window.ScoreAnswers.push_back(mrNo);
    Game.T1Click();
    EXPECT_EQ(Game.Score().Wins, 0);
    EXPECT_EQ(Game.Score().SinceStartWins, 0);
    EXPECT_EQ(S.Keys(), (TPlaySession::TKeys{0, 0, 0, 0, 0}));
}

TEST_F(GameFlow, AssertionsGuardTheirPreconditions)
{
    EXPECT_THROW(Game.TileAt(0, 0, 0), EAssertionFailed);
}

} // namespace

namespace {
uint32_t CountColour(const TPicture& Picture, const TRect& Area, uint32_t Colour)
{
    uint32_t n = 0;
    for (int32_t y = std::max(Area.Top, 0); y < std::min(Area.Bottom, Picture.Height()); ++y)
        for (int32_t x = std::max(Area.Left, 0); x < std::min(Area.Right, Picture.Width()); ++x)
            n += Picture.Pixel(x, y) == Colour ? 1 : 0;
    return n;
}

TEST_F(GameFlow, RepaintsLeaveNothingOfEarlierFramesAndPreviews)
{
    TDealTrace trace;
    auto board = DealtBoard(77, &trace);
    ASSERT_TRUE(S.Select(77));
    TPicture tilesOnly(AreaWidth, AreaHeight);
    DrawTiles(tilesOnly, *board, ShippedTileSheet().Doubled());
    constexpr uint32_t blue = Rgb(0, 0, 255);
    const TRect whole{0, 0, AreaWidth, AreaHeight};
    ASSERT_EQ(CountColour(tilesOnly, whole, blue), 0u);
    // Select each free tile in turn, dropping the one before; then none.
    const std::vector<TXYZ> free = FreeTiles(*board);
    for (const TXYZ& tile : free) {
        if (!S.Click(tile))
            continue;
        ASSERT_EQ(Game.Selected(), tile);
        const TRect r = TileRect(tile.X, tile.Y, tile.Z);
        const TRect frame{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom - EdgeHeight + 2};
        EXPECT_EQ(CountColour(Game.Picture(), whole, blue),
                  CountColour(Game.Picture(), frame, blue));
        S.ClickAt(S.BlankPoint(), TMouseButton::Right);
    }
    ASSERT_FALSE(Game.Selected());
    // With nothing selected and the first slot emptied by a removal, the picture is the tiles.
    ASSERT_TRUE(S.MoveOnto(trace.Pairs[0].First));
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    Game.U1Click();
    EXPECT_EQ(Game.HoverKind(), 0);
    EXPECT_TRUE(Game.Picture() == tilesOnly);
}
} // namespace

namespace {
struct TRefusedLayout
{
    const char* What;
    TCells Cells;
    std::string Message;
};

void PrintTo(const TRefusedLayout& Layout, std::ostream* Out)
{
    *Out << Layout.What;
}

// A layout whose slots can each be taken away one at a time but never dealt in pairs, and one
// with a tile already on it beside its 144 open slots.
std::vector<TRefusedLayout> RefusedLayouts()
{
    TCells tileBeside = SlotCells(FlatAnchors());
    tileBeside[CellIndex(0, 0, 5)] = 7;
    return {{"pairless", SlotCells(PairlessAnchors()), UnfinishedDealText()},
            {"tile beside", tileBeside, LayoutProblemText(TLayoutProblem::TilesBesideSlots)}};
}

class RefusedLayout : public GameFlow, public testing::WithParamInterface<TRefusedLayout>
{
protected:
    void SetUp() override
    {
        Home = std::filesystem::current_path();
        Folder = S.ScorePath().parent_path() / "refused";
        std::filesystem::create_directory(Folder);
        ASSERT_TRUE(WriteLayoutFile((Folder / "dragon.pzl").string(), GetParam().Cells, TileCount));
        std::filesystem::current_path(Folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(Home);
        GameFlow::TearDown();
    }
    std::filesystem::path Home, Folder;
};

TEST_P(RefusedLayout, TheDealIsRefusedAndTheGameGoesOn)
{
    Window.NumberAnswers.push_back(7);
    try {
        Game.S1Click();
        ADD_FAILURE() << "dealt";
    } catch (const EDealRefused& error) {
        EXPECT_EQ(error.what(), GetParam().Message);
    }
    // The board made for the game stays, without tiles, as after a layout that won't load; the
    // window was told of no game.
    ASSERT_NE(Game.Board(), nullptr);
    EXPECT_EQ(Game.Board()->Cells(), TCells{});
    EXPECT_EQ(Window.Caption, "ポラミナ");
    EXPECT_FALSE(Window.R1Enabled);
    // Nothing is left to point at or to pick, not even a tile the layout held.
    const TRect tile = TileRect(0, 0, 5);
    const TPoint onTile{(tile.Left + tile.Right) / 2, (tile.Top + tile.Bottom) / 2};
    Game.AreaImageMouseMove(onTile.X, onTile.Y);
    S.ClickAt(onTile);
    EXPECT_EQ(Window.Cursor, TCursor::Arrow);
    EXPECT_FALSE(Game.Selected());
    // With the shipped layout back the next game is dealt; the refused one counts no loss.
    std::filesystem::current_path(Home);
    Window.BoxAnswers.push_back(mrYes);
    Game.N1Click();
    EXPECT_EQ(Window.Requests.back(), EndQuestion);
    EXPECT_EQ(Game.Board()->Count(), TileCount);
    EXPECT_FALSE(std::filesystem::exists(S.ScorePath()));
}

// The deal that raised has dropped the undo copy and left the menu as it was: Undo is still
// live, and its assertion shows that the copy has gone.
TEST_P(RefusedLayout, UndoAfterARefusedDealFindsNoCopy)
{
    std::filesystem::current_path(Home);
    TDealTrace trace;
    DealtBoard(90, &trace);
    ASSERT_TRUE(S.Select(90));
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    std::filesystem::current_path(Folder);
    EXPECT_THROW(S.Select(7), EDealRefused);
    EXPECT_EQ(Game.UndoBoard(), nullptr);
    EXPECT_TRUE(Window.U1Enabled);
    try {
        Game.U1Click();
        ADD_FAILURE() << "nothing thrown";
    } catch (const EAssertionFailed& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Assertion failure (Game.cpp, "));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLayout, testing::ValuesIn(RefusedLayouts()),
                         [](const auto& info) {
                             std::string name = info.param.What;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
} // namespace
