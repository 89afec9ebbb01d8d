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

TStoredResults ReadStored(const TIniFile& ini)
{
    return {ini.ReadInteger(Section, "WIN", 0), ini.ReadInteger(Section, "LOSE", 0),
            ini.ReadInteger(Section, "WSTREAK", 0), ini.ReadInteger(Section, "LSTREAK", 0),
            ini.ReadInteger(Section, "NOW", 0)};
}

void TakeStored(TScore& score, const TStoredResults& stored)
{
    score.Wins = stored[0];
    score.Losses = stored[1];
    score.MaxWinStreak = stored[2];
    score.MaxLoseStreak = stored[3];
    score.Streak = stored[4];
}

// One change of the stored results, holding the file's lock from its read to its last write.
class TStoredChange
{
public:
    // Another window may have written the file since this record last saw it; the change then
    // starts from what the file holds. Otherwise it starts from the record, which also holds the
    // games that a failed write could not store. Without the lock, or when the file cannot be
    // read, the writes fail anyway and the change is made to the record as it stands.
    TStoredChange(TScore& score, const std::string& fileName, bool fromFile)
        : FScore(score), FIni(fileName), FUpdate(FIni)
    {
        if (!fromFile || !FUpdate.Holds())
            return;
        const TStoredResults inFile = ReadStored(FIni);
        if (FScore.LastSeenInFile != inFile)
            TakeStored(FScore, inFile);
    }

    // Whatever the writes got through, the record notes what the file holds now.
    ~TStoredChange()
    {
        if (FUpdate.Holds())
            FScore.LastSeenInFile = ReadStored(FIni);
    }

    TStoredChange(const TStoredChange&) = delete;
    TStoredChange& operator=(const TStoredChange&) = delete;

    void Write(const char* key, int32_t value) { FIni.WriteInteger(Section, key, value); }

private:
    TScore& FScore;
    TIniFile FIni;
    TIniFile::TUpdate FUpdate;
};
} // namespace

std::unique_ptr<TScore> LoadScore(const std::string& fileName)
{
    auto score = std::make_unique<TScore>();
    const TStoredResults stored = ReadStored(TIniFile(fileName));
    TakeStored(*score, stored);
    score->LastSeenInFile = stored;
    return score;
}

void RecordWin(TScore& score, const std::string& fileName)
{
    TStoredChange change(score, fileName, true);
    score.SinceStartWins = Plus(score.SinceStartWins, 1);
    score.Wins = Plus(score.Wins, 1);
    score.Streak = score.Streak >= 0 ? Plus(score.Streak, 1) : 1;
    if (score.Streak > score.MaxWinStreak)
        score.MaxWinStreak = score.Streak;

    change.Write("WIN", score.Wins);
    change.Write("WSTREAK", score.MaxWinStreak);
    change.Write("NOW", score.Streak);
}

void RecordLoss(TScore& score, const std::string& fileName)
{
    TStoredChange change(score, fileName, true);
    score.SinceStartLosses = Plus(score.SinceStartLosses, 1);
    score.Losses = Plus(score.Losses, 1);
    score.Streak = score.Streak > 0 ? -1 : Plus(score.Streak, -1);
    if (score.Streak < Minus(score.MaxLoseStreak))
        score.MaxLoseStreak = Minus(score.Streak);

    change.Write("LOSE", score.Losses);
    change.Write("LSTREAK", score.MaxLoseStreak);
    change.Write("NOW", score.Streak);
}

void EraseScore(std::unique_ptr<TScore>& score, const std::string& fileName)
{
    // The new record has seen of the file what the old one saw.
    auto erased = std::make_unique<TScore>();
    if (score)
        erased->LastSeenInFile = score->LastSeenInFile;
    score = std::move(erased);

    TStoredChange change(*score, fileName, false);
    for (const char* key : {"WIN", "LOSE", "WSTREAK", "LSTREAK", "NOW"})
        change.Write(key, 0);
}
