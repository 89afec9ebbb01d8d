// What the boxes and dialogs show and what their answers mean, with no window: the boxes' texts
// and the answers that go ahead, the game number entry's offers and checks, and the texts of the
// results dialog.

#include "Boxes.h"
#include "GameNumberEntry.h"
#include "Score.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {
// Flattens a box into "text|caption|buttons|icon|default button", for example
// "成績を消去します|警告|OkCancel|None|1" for EraseQuestion.
std::string Described(const TBox& Box)
{
    // These names are indexed by the enum's underlying value, so they must follow the enumerators'
    // order.
    const char* buttons[] = {"Ok", "OkCancel", "YesNo"};
    const char* icons[] = {"None", "Stop"};
    return Box.Text + "|" + Box.Caption + "|" + buttons[static_cast<int>(Box.Buttons)] + "|" +
           icons[static_cast<int>(Box.Icon)] + "|" + std::to_string(Box.DefaultButton);
}

// Accepts plain decimal text only: one to seven digits, no sign, no leading zero, and at most
// HighestGameNumber. A leading '0' also rules out "0" itself.
bool IsOfferedNumber(const std::string& Text)
{
    if (Text.empty() || Text.size() > 7 || Text[0] == '0' ||
        Text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Seven digits are at most 9999999, so stoi cannot overflow here.
    return std::stoi(Text) <= HighestGameNumber;
}
} // namespace

TEST(Boxes, ShowTheirTexts)
{
    EXPECT_EQ(Described(EndOfGameQuestion()), "このゲームを終了しますか？|確認|YesNo|None|0");
    EXPECT_EQ(Described(WonGameBox()), "あなたの勝ちです！|ゲームオーバー|Ok|None|0");
    EXPECT_EQ(Described(NoPairsLeftBox()), "手詰まりです|警告|Ok|None|0");
    EXPECT_EQ(Described(EraseQuestion()), "成績を消去します|警告|OkCancel|None|1");
    EXPECT_EQ(Described(ErrorMessageBox("Stream read error")),
              "Stream read error.|poramina|Ok|Stop|0");
}

struct TAnswerCase
{
    TButtons Buttons;
    int Answer;
    bool GoesAhead;
};

// Builds names such as "YesNoAnswered" followed by the answer's number.
std::string AnswerCaseName(const testing::TestParamInfo<TAnswerCase>& Info)
{
    const char* buttons[] = {"Ok", "OkCancel", "YesNo"};
    return std::string(buttons[static_cast<int>(Info.param.Buttons)]) + "Answered" +
           std::to_string(Info.param.Answer);
}

class BoxAnswers : public testing::TestWithParam<TAnswerCase>
{
};

// Only the button that agrees goes ahead; Cancel is what Esc and the close box report.
TEST_P(BoxAnswers, OnlyTheAgreeingButtonGoesAhead)
{
    const TAnswerCase c = GetParam();
    EXPECT_EQ(Confirms(TBox{"?", "?", c.Buttons}, c.Answer), c.GoesAhead);
}

// An Ok box has only one button, so even Cancel counts as going ahead. For the other boxes, every
// answer except the agreeing button is refused, including mrNone.
INSTANTIATE_TEST_SUITE_P(EveryAnswer, BoxAnswers,
                         testing::Values(TAnswerCase{TButtons::YesNo, mrYes, true},
                                         TAnswerCase{TButtons::YesNo, mrNo, false},
                                         TAnswerCase{TButtons::YesNo, mrCancel, false},
                                         TAnswerCase{TButtons::YesNo, mrOk, false},
                                         TAnswerCase{TButtons::YesNo, mrNone, false},
                                         TAnswerCase{TButtons::OkCancel, mrOk, true},
                                         TAnswerCase{TButtons::OkCancel, mrCancel, false},
                                         TAnswerCase{TButtons::OkCancel, mrYes, false},
                                         TAnswerCase{TButtons::OkCancel, mrNo, false},
                                         TAnswerCase{TButtons::OkCancel, mrNone, false},
                                         TAnswerCase{TButtons::Ok, mrOk, true},
                                         TAnswerCase{TButtons::Ok, mrCancel, true}),
                         AnswerCaseName);

struct TEntryCase
{
    const char* Entry;
    std::optional<int32_t> Number;
};

class GameNumberEntries : public testing::TestWithParam<TEntryCase>
{
};

// The free check, Accept's result and the remembered Accepted value must all agree for each entry.
TEST_P(GameNumberEntries, CheckByTheIntegerTextRule)
{
    const TEntryCase c = GetParam();
    EXPECT_EQ(CheckGameNumber(c.Entry), c.Number);
    TGameNumberEntry entry;
    EXPECT_EQ(entry.Accept(c.Entry), c.Number);
    EXPECT_EQ(entry.Accepted(), c.Number);
    // In every case a new number is offered.
    EXPECT_TRUE(IsOfferedNumber(entry.Offered())) << entry.Offered();
}

// The cases trace the rule. Leading spaces are skipped, but a trailing space or a tab is refused.
// "$", "0x" and "X" mark hex, so "$2A" is 42. "$F4240" is 1000000, the highest accepted.
// "4294967338" is 2^32 + 42, and "$10000002A" likewise does not fit in 32 bits, so both are
// refused instead of wrapping to 42. A sign before "$" and a full-width digit are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, GameNumberEntries,
    testing::Values(TEntryCase{"1", 1}, TEntryCase{"1000000", 1000000},
                    TEntryCase{"0", std::nullopt}, TEntryCase{"1000001", std::nullopt},
                    TEntryCase{"-5", std::nullopt}, TEntryCase{"", std::nullopt},
                    TEntryCase{"12a", std::nullopt}, TEntryCase{"1,000", std::nullopt},
                    TEntryCase{"42 ", std::nullopt}, TEntryCase{"  42", 42}, TEntryCase{"+42", 42},
                    TEntryCase{"042", 42}, TEntryCase{"$2A", 42}, TEntryCase{"0x2a", 42},
                    TEntryCase{"X2A", 42}, TEntryCase{"$F4240", 1000000},
                    TEntryCase{"$F4241", std::nullopt}, TEntryCase{"$000000002A", 42},
                    TEntryCase{"$10000002A", std::nullopt}, TEntryCase{"4294967338", std::nullopt},
                    TEntryCase{"0x", std::nullopt}, TEntryCase{"-$2A", std::nullopt},
                    TEntryCase{"\t42", std::nullopt}, TEntryCase{"７", std::nullopt}),
    [](const testing::TestParamInfo<TEntryCase>& Info) {
        // Names use the index because entries hold characters that a test name cannot.
        return "Entry" + std::to_string(Info.index);
    });

TEST(GameNumberEntry, OffersNumbersFromOneToTheHighest)
{
    // Each fresh entry offers a valid number and has accepted nothing yet.
    for (int i = 0; i < 200; ++i) {
        TGameNumberEntry entry;
        ASSERT_TRUE(IsOfferedNumber(entry.Offered())) << entry.Offered();
        ASSERT_FALSE(entry.Accepted());
    }
}

// A refused entry leaves nothing accepted and a new offer, which OK then takes as it stands.
TEST(GameNumberEntry, TakesItsOwnOfferAfterARefusal)
{
    TGameNumberEntry entry;
    std::vector<std::string> offers{entry.Offered()};
    for (int i = 0; i < 20; ++i) {
        // "0" is outside the range, so every Accept here refuses and draws a new offer.
        ASSERT_EQ(entry.Accept("0"), std::nullopt);
        offers.push_back(entry.Offered());
    }
    EXPECT_FALSE(entry.Accepted());
    // Twenty-one draws from a million are not all the same number.
    EXPECT_NE(std::count(offers.begin(), offers.end(), offers.front()), 21);
    const std::string offered = entry.Offered();
    // OK with the offer untouched accepts exactly the offered number.
    EXPECT_EQ(entry.Accept(offered), std::stoi(offered));
    EXPECT_EQ(entry.Accepted(), std::stoi(offered));
}

struct TScoreCase
{
    const char* Name;
    TScore Record; // since-start wins and losses, wins, losses, longest runs, current run
    std::vector<std::string> Texts;
};

class ScoreTextsOf : public testing::TestWithParam<TScoreCase>
{
};

TEST_P(ScoreTextsOf, TheRecord)
{
    // ScoreTexts is compared field by field, in the order of the Texts column.
    const TScoreTexts t = ScoreTexts(GetParam().Record);
    EXPECT_EQ((std::vector<std::string>{t.Wins, t.Losses, t.Rate, t.TotalWins, t.TotalLosses,
                                        t.TotalRate, t.LongestWins, t.LongestLosses, t.CurrentRun}),
              GetParam().Texts);
}

// Sets each field by name, so the table's argument order follows the comment on TScoreCase.
TScore Record(int32_t SinceStartWins, int32_t SinceStartLosses, int32_t Wins, int32_t Losses,
              int32_t MaxWinStreak, int32_t MaxLoseStreak, int32_t Streak)
{
    TScore score;
    score.SinceStartWins = SinceStartWins;
    score.SinceStartLosses = SinceStartLosses;
    score.Wins = Wins;
    score.Losses = Losses;
    score.MaxWinStreak = MaxWinStreak;
    score.MaxLoseStreak = MaxLoseStreak;
    score.Streak = Streak;
    return score;
}

// Rates are truncated toward zero: 2 of 3 gives 66, 10 of 17 gives 58 and -1 of 3 gives -33. When
// wins plus losses is 0, even with 3 and -3, the rate shows "0 %". With 21474836 wins, times 100
// is 2147483600, which still fits in 32 bits, so 99 % stays exact. A positive run shows as 連勝中, a
// negative one as 連敗中 with its size (INT32_MIN prints 2147483648), and 0 shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ScoreTextsOf,
    testing::Values(
        TScoreCase{"NothingPlayed",
                   Record(0, 0, 0, 0, 0, 0, 0),
                   {"0", "0", "0 %", "0", "0", "0 %", "0 連勝", "0 連敗", ""}},
        TScoreCase{"TwoWinsOneLossTruncated",
                   Record(2, 1, 2, 1, 2, 1, -1),
                   {"2", "1", "66 %", "2", "1", "66 %", "2 連勝", "1 連敗", "1 連敗中"}},
        TScoreCase{"AWinAfterThreeLosses",
                   Record(1, 3, 10, 7, 4, 3, 1),
                   {"1", "3", "25 %", "10", "7", "58 %", "4 連勝", "3 連敗", "1 連勝中"}},
        TScoreCase{"ThreeLossesInARow",
                   Record(0, 3, 0, 3, 0, 3, -3),
                   {"0", "3", "0 %", "0", "3", "0 %", "0 連勝", "3 連敗", "3 連敗中"}},
        TScoreCase{"AllWonSinceStartUp",
                   Record(5, 0, 7, 13, 1000, 250, 1000),
                   {"5", "0", "100 %", "7", "13", "35 %", "1000 連勝", "250 連敗", "1000 連勝中"}},
        TScoreCase{"NegativeValuesTruncateTowardZero",
                   Record(-1, 4, 3, -3, -2, -5, 0),
                   {"-1", "4", "-33 %", "3", "-3", "0 %", "-2 連勝", "-5 連敗", ""}},
        TScoreCase{"LargestExactRate",
                   Record(21474836, 1, 21474836, 0, 0, 0, 0),
                   {"21474836", "1", "99 %", "21474836", "0", "100 %", "0 連勝", "0 連敗", ""}},
        TScoreCase{
            "SmallestValues",
            Record(0, 0, 0, 0, 0, INT32_MIN, INT32_MIN),
            {"0", "0", "0 %", "0", "0", "0 %", "0 連勝", "-2147483648 連敗", "2147483648 連敗中"}}),
    [](const testing::TestParamInfo<TScoreCase>& Info) { return Info.param.Name; });

struct TErrorTextCase
{
    const char* Message;
    const char* Shown;
};

class ErrorBoxTexts : public testing::TestWithParam<TErrorTextCase>
{
};

// A stop is added after a last character that sorts after ".".
TEST_P(ErrorBoxTexts, EndInAStopWhereTheMessageNeedsOne)
{
    // Only the Text field is checked here; caption and buttons are covered in ShowTheirTexts.
    EXPECT_EQ(ErrorMessageBox(GetParam().Message).Text, GetParam().Shown);
}

// The table shows how the last byte is compared. ')' and ',' sort before '.', so they get no stop,
// and '.' itself gets none. '/' sorts after '.', so it gains one. Both 手詰まり and えー。 end in a byte
// that sorts after '.', so each gains one. Empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Table, ErrorBoxTexts,
                         testing::Values(TErrorTextCase{"abc", "abc."}, TErrorTextCase{"x)", "x)"},
                                         TErrorTextCase{"", ""},
                                         TErrorTextCase{"手詰まり", "手詰まり."},
                                         TErrorTextCase{"done.", "done."},
                                         TErrorTextCase{"a,", "a,"}, TErrorTextCase{"a/", "a/."},
                                         TErrorTextCase{"えー。", "えー。."}),
                         [](const testing::TestParamInfo<TErrorTextCase>& Info) {
                             return "Message" + std::to_string(Info.index);
                         });
