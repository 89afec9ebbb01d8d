#pragma once
// The five values of the results file, read strictly from its text, and what each game result
// does to them by the rules of the results record, one key write at a time.

#include "Files.h"
#include "Score.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TStored
{
    int32_t Win = 0;
    int32_t Lose = 0;
    int32_t WStreak = 0;
    int32_t LStreak = 0;
    int32_t Now = 0;
    bool operator==(const TStored&) const = default;
};

inline std::string Describe(const TStored& s)
{
    return "WIN=" + std::to_string(s.Win) + " LOSE=" + std::to_string(s.Lose) +
           " WSTREAK=" + std::to_string(s.WStreak) + " LSTREAK=" + std::to_string(s.LStreak) +
           " NOW=" + std::to_string(s.Now);
}

// A fresh folder for one test, removed with everything in it when the test ends, however it ends.
class TScratchFolder
{
public:
    explicit TScratchFolder(std::filesystem::path Path) : FPath(std::move(Path))
    {
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(FPath, error);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

namespace StoredDetail {
inline std::optional<int32_t> PlainDecimal(std::string_view text)
{
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    size_t i = text.front() == '-' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (text.front() == '-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}
} // namespace StoredDetail

// The values of section [SCORE] when the text is a complete results file: it ends with a line
// end, and the section holds each of the five keys exactly once with a plain decimal value.
// Comment lines, blank lines and other sections may come around it.
inline std::optional<TStored> ParseStored(std::string_view text)
{
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    TStored stored;
    int32_t* const fields[] = {&stored.Win, &stored.Lose, &stored.WStreak, &stored.LStreak,
                               &stored.Now};
    const char* const keys[] = {"WIN", "LOSE", "WSTREAK", "LSTREAK", "NOW"};
    bool seen[5] = {};
    bool inScore = false;
    int scoreSections = 0;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inScore = line == "[SCORE]";
            scoreSections += inScore ? 1 : 0;
            continue;
        }
        if (!inScore)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, equals);
        int index = -1;
        for (int k = 0; k < 5; ++k)
            if (key == keys[k])
                index = k;
        const auto value = StoredDetail::PlainDecimal(line.substr(equals + 1));
        if (index < 0 || seen[index] || !value)
            return std::nullopt;
        seen[index] = true;
        *fields[index] = *value;
    }
    for (const bool s : seen)
        if (!s)
            return std::nullopt;
    if (scoreSections != 1)
        return std::nullopt;
    return stored;
}

// A results file around the five values: a comment line first and another section after, which
// no write may lose.
inline std::string RenderStored(const TStored& s, std::string_view comment)
{
    return "; " + std::string(comment) + "\n[SCORE]\nWIN=" + std::to_string(s.Win) +
           "\nLOSE=" + std::to_string(s.Lose) + "\nWSTREAK=" + std::to_string(s.WStreak) +
           "\nLSTREAK=" + std::to_string(s.LStreak) + "\nNOW=" + std::to_string(s.Now) +
           "\n[OTHER]\nKEEP=1\n";
}

// The stored fields of a record.
inline TStored StoredOf(const TScore& score)
{
    return {score.Wins, score.Losses, score.MaxWinStreak, score.MaxLoseStreak, score.Streak};
}

// A won game: the win count and the run go up, the longest winning run follows the run.
inline TStored AfterWin(TStored s)
{
    ++s.Win;
    s.Now = s.Now >= 0 ? s.Now + 1 : 1;
    if (s.Now > s.WStreak)
        s.WStreak = s.Now;
    return s;
}

// A lost game: the loss count goes up, the run turns negative, the longest losing run follows.
inline TStored AfterLoss(TStored s)
{
    ++s.Lose;
    s.Now = s.Now > 0 ? -1 : s.Now - 1;
    if (-s.Now > s.LStreak)
        s.LStreak = -s.Now;
    return s;
}

enum class TRecordOp { Win, Loss, Erase };

// The file's values after each single key write of one operation, in the order the keys are
// written: win WIN, WSTREAK, NOW; loss LOSE, LSTREAK, NOW; erase all five from WIN to NOW.
inline std::vector<TStored> StepsOf(TRecordOp op, const TStored& before)
{
    std::vector<TStored> steps;
    TStored s = before;
    if (op == TRecordOp::Win) {
        const TStored after = AfterWin(before);
        s.Win = after.Win;
        steps.push_back(s);
        s.WStreak = after.WStreak;
        steps.push_back(s);
        s.Now = after.Now;
        steps.push_back(s);
    } else if (op == TRecordOp::Loss) {
        const TStored after = AfterLoss(before);
        s.Lose = after.Lose;
        steps.push_back(s);
        s.LStreak = after.LStreak;
        steps.push_back(s);
        s.Now = after.Now;
        steps.push_back(s);
    } else {
        for (int32_t* field : {&s.Win, &s.Lose, &s.WStreak, &s.LStreak, &s.Now}) {
            *field = 0;
            steps.push_back(s);
        }
    }
    return steps;
}
