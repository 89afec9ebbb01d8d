/*
 * Builds the texts the windows show from numbers: the game caption, the error box text, plain
 * decimals, win rates and run labels. ScoreTexts gathers them into the nine value labels of the
 * results dialog. Rates and runs are worked out so that the extremes of 32-bit values neither
 * overflow nor lose their sign.
 */
#include "Texts.h"

#include "Score.h"

#include <climits>

const char* const ApplicationTitle = "poramina";
const char* const CaptionBase = "ポラミナ";

std::string GameCaption(int32_t Number)
{
    return std::string(CaptionBase) + " #" + Decimal(Number);
}

std::string ErrorBoxText(std::string_view Message)
{
    // In UTF-8 every character beyond ASCII ends in a byte above 0x7f, so the last byte decides.
    std::string text(Message);
    // An empty message stays empty. One ending in a letter, such as "no file", becomes "no file.",
    // while one ending in "!" or "." is left as it is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += ".";
    return text;
}

std::string Decimal(int32_t Value)
{
    return std::to_string(Value);
}

std::string RateText(int32_t Wins, int32_t Losses)
{
    // 32-bit arithmetic, wrapping as the record's range allows, without overflow in C++ terms.
    const auto games =
        static_cast<int32_t>(static_cast<uint32_t>(Wins) + static_cast<uint32_t>(Losses));
    if (games == 0)
        return "0 %";
    // For example, 3 wins and 1 loss give games 4 and scaled 300, so 300 / 4 shows "75 %".
    const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(Wins) * 100U);
    // INT32_MIN divided by -1 does not fit an int32_t and is undefined in C++, so that one case
    // returns its wrapped quotient, INT32_MIN, directly.
    if (games == -1 && scaled == INT32_MIN)
        return Decimal(INT32_MIN) + " %";
    return Decimal(scaled / games) + " %";
}

std::string CurrentRunText(int32_t Streak)
{
    if (Streak > 0)
        return Decimal(Streak) + " 連勝中";
    // Widening to 64 bits lets the smallest streak be negated: INT32_MIN shows as "2147483648
    // 連敗中".
    if (Streak < 0)
        return std::to_string(-static_cast<int64_t>(Streak)) + " 連敗中";
    return {};
}

TScoreTexts ScoreTexts(const TScore& Score)
{
    return {Decimal(Score.SinceStartWins),
            Decimal(Score.SinceStartLosses),
            RateText(Score.SinceStartWins, Score.SinceStartLosses),
            Decimal(Score.Wins),
            Decimal(Score.Losses),
            RateText(Score.Wins, Score.Losses),
            Decimal(Score.MaxWinStreak) + " 連勝",
            Decimal(Score.MaxLoseStreak) + " 連敗",
            CurrentRunText(Score.Streak)};
}
