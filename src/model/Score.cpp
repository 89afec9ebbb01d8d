#include "Score.h"

#include "platform/IniFile.h"

namespace {
constexpr const char* Section = "SCORE";

// The counts are 32-bit and wrap like the machine's arithmetic instead of overflowing.
int32_t Plus(int32_t value, int32_t delta)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

int32_t Minus(int32_t value)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(value));
}

void ReadStored(const TIniFile& ini, TScore& score)
{
    score.Wins = ini.ReadInteger(Section, "WIN", 0);
    score.Losses = ini.ReadInteger(Section, "LOSE", 0);
    score.MaxWinStreak = ini.ReadInteger(Section, "WSTREAK", 0);
    score.MaxLoseStreak = ini.ReadInteger(Section, "LSTREAK", 0);
    score.Streak = ini.ReadInteger(Section, "NOW", 0);
}

// Another window of the game may have recorded games since this record was loaded, so a change
// starts from what the file holds under the lock. Without the lock the write fails anyway, and
// the change is made to the record as it stands.
void CatchUp(const TIniFile& ini, const TIniFile::TUpdate& update, TScore& score)
{
    if (update.Holds())
        ReadStored(ini, score);
}
} // namespace

std::unique_ptr<TScore> LoadScore(const std::string& fileName)
{
    auto score = std::make_unique<TScore>();
    ReadStored(TIniFile(fileName), *score);
    return score;
}

void RecordWin(TScore& score, const std::string& fileName)
{
    TIniFile ini(fileName);
    const TIniFile::TUpdate update(ini);
    CatchUp(ini, update, score);
    score.SinceStartWins = Plus(score.SinceStartWins, 1);
    score.Wins = Plus(score.Wins, 1);
    score.Streak = score.Streak >= 0 ? Plus(score.Streak, 1) : 1;
    if (score.Streak > score.MaxWinStreak)
        score.MaxWinStreak = score.Streak;

    ini.WriteInteger(Section, "WIN", score.Wins);
    ini.WriteInteger(Section, "WSTREAK", score.MaxWinStreak);
    ini.WriteInteger(Section, "NOW", score.Streak);
}

void RecordLoss(TScore& score, const std::string& fileName)
{
    TIniFile ini(fileName);
    const TIniFile::TUpdate update(ini);
    CatchUp(ini, update, score);
    score.SinceStartLosses = Plus(score.SinceStartLosses, 1);
    score.Losses = Plus(score.Losses, 1);
    score.Streak = score.Streak > 0 ? -1 : Plus(score.Streak, -1);
    if (score.Streak < Minus(score.MaxLoseStreak))
        score.MaxLoseStreak = Minus(score.Streak);

    ini.WriteInteger(Section, "LOSE", score.Losses);
    ini.WriteInteger(Section, "LSTREAK", score.MaxLoseStreak);
    ini.WriteInteger(Section, "NOW", score.Streak);
}

void EraseScore(std::unique_ptr<TScore>& score, const std::string& fileName)
{
    score = std::make_unique<TScore>();

    TIniFile ini(fileName);
    const TIniFile::TUpdate update(ini);
    for (const char* key : {"WIN", "LOSE", "WSTREAK", "LSTREAK", "NOW"})
        ini.WriteInteger(Section, key, 0);
}
