// The menu table and its rule: the items as every front end shows them, the states in which each
// is greyed, and that a command whose item is greyed changes nothing at all.

#include "Menu.h"
#include "PlaySession.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The table's position, the Item value and both lookups must agree: the two lookups are checked by
// address, so each must hand back the very table entry, and an unknown name such as Z1 gives null.
TEST(MenuTable, HoldsTheItemsInTheirOrder)
{
    struct TRow
    {
        const char* Name;
        const char* Caption;
        const char* Shortcut;
        bool OnBar;
        bool EnabledAtStart;
    };
    // N2, N3 and N4 are the separators, with neither caption nor shortcut; G1 and H1 sit on the
    // bar, and R1, O1, U1, H1 and the separators start greyed.
    const TRow expected[] = {
        {"G1", "ゲーム(&G)", "", true, true},
        {"N1", "スタート(&N)", "F2", false, true},
        {"S1", "選択(&S)", "F3", false, true},
        {"R1", "やり直し(&R)", "", false, false},
        {"N2", "", "", false, false},
        {"T1", "成績表(&T)", "F4", false, true},
        {"O1", "オプション(&O)", "F5", false, false},
        {"N3", "", "", false, false},
        {"U1", "元に戻す(&U)", "F10", false, false},
        {"N4", "", "", false, false},
        {"X1", "終了(&X)", "", false, true},
        {"H1", "ヘルプ(&H)", "", true, false},
    };
    const auto menu = MainMenu();
    ASSERT_EQ(menu.size(), std::size(expected));
    for (size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(menu[i].Name, expected[i].Name);
        // Each item's value equals its row, so U1, the ninth row, has the value 8.
        EXPECT_EQ(static_cast<size_t>(menu[i].Item), i);
        EXPECT_EQ(menu[i].Caption, expected[i].Caption);
        EXPECT_EQ(menu[i].Shortcut, expected[i].Shortcut);
        EXPECT_EQ(menu[i].OnBar, expected[i].OnBar);
        EXPECT_EQ(EnabledAtStartUp(menu[i]), expected[i].EnabledAtStart);
        EXPECT_EQ(&MenuEntry(menu[i].Item), &menu[i]);
        EXPECT_EQ(MenuEntryNamed(expected[i].Name), &menu[i]);
    }
    EXPECT_EQ(MenuEntryNamed("Z1"), nullptr);
}

TEST(MenuTable, SpellsAccessKeysAndShortcuts)
{
    // A Key of 0 marks a separator and a FunctionKey of 0 means no shortcut: G1 has none and gives
    // 0, while "F10" on U1 gives 10.
    struct TCase
    {
        TMenuItem Item;
        char Key;
        const char* Plain;
        int FunctionKey;
    } cases[] = {
        {TMenuItem::G1, 'G', "ゲーム(G)", 0},     {TMenuItem::N1, 'N', "スタート(N)", 2},
        {TMenuItem::O1, 'O', "オプション(O)", 5}, {TMenuItem::U1, 'U', "元に戻す(U)", 10},
        {TMenuItem::X1, 'X', "終了(X)", 0},       {TMenuItem::N2, 0, "", 0},
    };
    for (const TCase& c : cases) {
        const TMenuEntry& entry = MenuEntry(c.Item);
        SCOPED_TRACE(std::string(entry.Name));
        EXPECT_EQ(AccessKey(entry), c.Key);
        // The plain caption only drops the ampersand, so "ゲーム(&G)" becomes "ゲーム(G)".
        EXPECT_EQ(PlainCaption(entry), c.Plain);
        EXPECT_EQ(FunctionKey(entry), c.FunctionKey);
        EXPECT_EQ(IsSeparator(entry), c.Key == 0);
    }
}

// What a command could change: the game, the record, the results file, and what the window was
// told or asked.
struct TSnapshot
{
    // Board and UndoBoard are empty when the game has no such board, so a board that appears or
    // goes away counts as a change; the defaulted == compares every field.
    std::optional<TCells> Board, UndoBoard;
    std::optional<TXYZ> Selected;
    int32_t Selecting, GameNumber;
    bool Played;
    std::vector<int32_t> Score;
    std::string File;
    // Only the number of requests is kept, which is enough to show that a command asked nothing
    // new.
    size_t Requests;
    std::string Caption;
    bool R1Enabled, U1Enabled, Closed;
    int Pictures;
    bool operator==(const TSnapshot&) const = default;
};

std::optional<TCells> CellsOf(const TBoard* Board)
{
    return Board ? std::optional(Board->Cells()) : std::nullopt;
}

// File holds the results file's bytes, or "(none)" when it does not exist, so a command that only
// creates the file still differs.
TSnapshot Take(const TPlaySession& S)
{
    const TGame& g = S.Game;
    const TScore& r = g.Score();
    const bool stored = std::filesystem::exists(S.ScorePath());
    return {CellsOf(g.Board()),
            CellsOf(g.UndoBoard()),
            g.Selected(),
            g.Selecting(),
            g.GameNumber(),
            g.Played(),
            {r.SinceStartWins, r.SinceStartLosses, r.Wins, r.Losses, r.MaxWinStreak,
             r.MaxLoseStreak, r.Streak},
            stored ? ReadBytes(S.ScorePath()) : "(none)",
            S.Window.Requests.size(),
            S.Window.Caption,
            S.Window.R1Enabled,
            S.Window.U1Enabled,
            S.Window.Closed,
            S.Window.PicturesShown};
}

// The game number that every state below deals.
constexpr int32_t Game = 90;

// Takes the first K pairs of game Game away in the deal's order; true when all went.
bool RemovePairs(TPlaySession& S, size_t K)
{
    TDealTrace trace;
    DealtBoard(Game, &trace);
    for (size_t i = 0; i < K; ++i) {
        // Before the last pair of the deal the win box comes up, so its Ok is queued first; with K
        // of TileCount / 2 that is the final pair.
        if (i + 1 == trace.Pairs.size())
            S.Window.BoxAnswers.push_back(mrOk);
        // Stops at the first pair that will not go, leaving the pairs before it removed.
        if (!S.Remove(trace.Pairs[i].First, trace.Pairs[i].Second))
            return false;
    }
    return true;
}

// Reach brings a fresh session into the state; every item not in Greyed, separators aside, must be
// live there.
struct TState
{
    const char* What;
    std::function<void(TPlaySession&)> Reach;
    std::vector<TMenuItem> Greyed;
};

// U1 is live only after a removal or a win: after two removals and one undo it is greyed again, so
// the undo copy does not stack.
const TState States[] = {
    {"at start-up",
     [](TPlaySession&) {},
     {TMenuItem::R1, TMenuItem::O1, TMenuItem::U1, TMenuItem::H1}},
    {"in a fresh game",
     [](TPlaySession& S) { ASSERT_TRUE(S.Select(Game)); },
     {TMenuItem::O1, TMenuItem::U1, TMenuItem::H1}},
    {"with a tile selected",
     [](TPlaySession& S) {
         ASSERT_TRUE(S.Select(Game));
         ASSERT_TRUE(S.Click(FreeTiles(*S.Game.Board()).front()));
     },
     {TMenuItem::O1, TMenuItem::U1, TMenuItem::H1}},
    {"after a removal",
     [](TPlaySession& S) {
         ASSERT_TRUE(S.Select(Game));
         ASSERT_TRUE(RemovePairs(S, 1));
     },
     {TMenuItem::O1, TMenuItem::H1}},
    {"after an undo",
     [](TPlaySession& S) {
         ASSERT_TRUE(S.Select(Game));
         ASSERT_TRUE(RemovePairs(S, 2));
         S.Game.U1Click();
     },
     {TMenuItem::O1, TMenuItem::U1, TMenuItem::H1}},
    {"after a win",
     [](TPlaySession& S) {
         ASSERT_TRUE(S.Select(Game));
         ASSERT_TRUE(RemovePairs(S, TileCount / 2));
         ASSERT_EQ(S.Game.Board(), nullptr);
     },
     {TMenuItem::O1, TMenuItem::H1}},
};

void PrintTo(const TState& State, std::ostream* Out)
{
    *Out << State.What;
}

class MenuRule : public testing::TestWithParam<TState>
{
};

// The rule is checked item by item, then the window's R1 and U1 flags must mirror it.
TEST_P(MenuRule, TheWindowShowsTheRule)
{
    TPlaySession S;
    GetParam().Reach(S);
    for (const TMenuEntry& entry : MainMenu()) {
        if (IsSeparator(entry))
            continue;
        SCOPED_TRACE(std::string(entry.Name));
        const auto& greyed = GetParam().Greyed;
        EXPECT_EQ(S.Game.ItemEnabled(entry.Item),
                  std::find(greyed.begin(), greyed.end(), entry.Item) == greyed.end());
    }
    EXPECT_EQ(S.Window.R1Enabled, S.Game.ItemEnabled(TMenuItem::R1));
    EXPECT_EQ(S.Window.U1Enabled, S.Game.ItemEnabled(TMenuItem::U1));
}

TEST_P(MenuRule, AGreyedCommandDoesNothing)
{
    // Each greyed item gets its own fresh session, so one command cannot disturb the check of the
    // next.
    for (TMenuItem item : GetParam().Greyed) {
        SCOPED_TRACE(std::string(MenuEntry(item).Name));
        TPlaySession S;
        GetParam().Reach(S);
        ASSERT_FALSE(S.Game.ItemEnabled(item));
        const TSnapshot before = Take(S);
        // Whatever it might ask would be answered so as to change the most.
        S.Window.BoxAnswers.push_back(mrYes);
        S.Window.NumberAnswers.push_back(Game + 1);
        S.Window.ScoreAnswers.push_back(mrNo);
        (S.Game.*MenuEntry(item).Click)();
        EXPECT_TRUE(Take(S) == before);
        // A queue still holding its one answer shows that the command opened no question box, no
        // number dialog and no results dialog.
        EXPECT_EQ(S.Window.BoxAnswers.size(), 1u);
        EXPECT_EQ(S.Window.NumberAnswers.size(), 1u);
        EXPECT_EQ(S.Window.ScoreAnswers.size(), 1u);
    }
}

// Test names may hold only letters, digits and underscores, so "at start-up" becomes "at_startup".
INSTANTIATE_TEST_SUITE_P(States, MenuRule, testing::ValuesIn(States), [](const auto& info) {
    std::string name = info.param.What;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::erase(name, '-');
    return name;
});

// Every item that is not always live is greyed in some state above, so each greyed command is
// tried; every item but G1 and the separators runs a command.
TEST(MenuRuleCases, CoverEveryGreyedItem)
{
    for (const TMenuEntry& entry : MainMenu()) {
        if (IsSeparator(entry) || entry.Item == TMenuItem::G1)
            continue;
        SCOPED_TRACE(std::string(entry.Name));
        EXPECT_NE(entry.Click, nullptr);
        // An item counts as tried when some state greys it, and that must hold exactly for items
        // not enabled Always; N1 and T1 are greyed in no state, so they must be Always.
        const bool tried =
            std::any_of(std::begin(States), std::end(States), [&](const TState& state) {
                return std::find(state.Greyed.begin(), state.Greyed.end(), entry.Item) !=
                       state.Greyed.end();
            });
        EXPECT_EQ(tried, entry.Enabled != TWhenEnabled::Always);
    }
}

} // namespace
