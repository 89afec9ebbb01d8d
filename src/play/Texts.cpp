#include "Texts.h"

#include "platform/IntText.h"
#include "platform/Random.h"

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
    const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(Wins) * 100U);
    if (games == -1 && scaled == INT32_MIN)
        return Decimal(INT32_MIN) + " %";
    return Decimal(scaled / games) + " %";
}

std::string CurrentRunText(int32_t Streak)
{
    if (Streak > 0)
        return Decimal(Streak) + " 連勝中";
    if (Streak < 0)
        return std::to_string(-static_cast<int64_t>(Streak)) + " 連敗中";
    return {};
}

TScoreTexts ScoreTexts(int32_t SinceStartWins, int32_t SinceStartLosses, int32_t Wins,
                       int32_t Losses, int32_t MaxWinStreak, int32_t MaxLoseStreak, int32_t Streak)
{
    return {Decimal(SinceStartWins),
            Decimal(SinceStartLosses),
            RateText(SinceStartWins, SinceStartLosses),
            Decimal(Wins),
            Decimal(Losses),
            RateText(Wins, Losses),
            Decimal(MaxWinStreak) + " 連勝",
            Decimal(MaxLoseStreak) + " 連敗",
            CurrentRunText(Streak)};
}

std::string OfferedGameNumber()
{
    return Decimal(Random(HighestGameNumber) + 1);
}

bool CheckGameNumber(std::string_view Entry, int32_t& Number)
{
    const auto number = TryStrToInt(Entry);
    Number = number.value_or(0);
    return number && *number >= 1 && *number <= HighestGameNumber;
}
