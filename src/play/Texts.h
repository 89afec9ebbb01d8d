#pragma once
// The texts the windows show, made in one place so that every front end shows the same.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern const char* const ApplicationTitle; // "poramina": the error box's caption
extern const char* const CaptionBase;      // "ポラミナ"

// "ポラミナ #n".
std::string GameCaption(int32_t Number);

// The error box's text: a message whose last character sorts after "." gets one appended.
std::string ErrorBoxText(std::string_view Message);

// Plain decimal, with a minus sign for negative values and no separators.
std::string Decimal(int32_t Value);
// "w × 100 / (w + l) %" in 32-bit arithmetic, truncated toward zero; "0 %" when no game counts.
std::string RateText(int32_t Wins, int32_t Losses);
// "n 連勝中", "n 連敗中", or empty for no run.
std::string CurrentRunText(int32_t Streak);

struct TScore;
// The value labels of the results dialog, in the order of its design.
struct TScoreTexts
{
    std::string Wins, Losses, Rate, TotalWins, TotalLosses, TotalRate, LongestWins, LongestLosses,
        CurrentRun;
};
TScoreTexts ScoreTexts(const TScore& Score);
