#include "Score.h"

#include "platform/IniFile.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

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

// The keys of the stored fields, in the order of TStoredResults.
constexpr std::array<std::string_view, 5> Keys = {"WIN", "LOSE", "WSTREAK", "LSTREAK", "NOW"};
enum TKey { Win, Lose, WStreak, LStreak, Now };

TStoredResults ReadStored(const TIniFile& ini)
{
    TStoredResults stored{};
    for (size_t key = 0; key < Keys.size(); ++key)
        stored[key] = ini.ReadInteger(Section, Keys[key], 0);
    return stored;
}

TStoredResults StoredOf(const TScore& score)
{
    return {score.Wins, score.Losses, score.MaxWinStreak, score.MaxLoseStreak, score.Streak};
}

void TakeStored(TScore& score, const TStoredResults& stored)
{
    score.Wins = stored[Win];
    score.Losses = stored[Lose];
    score.MaxWinStreak = stored[WStreak];
    score.MaxLoseStreak = stored[LStreak];
    score.Streak = stored[Now];
}

// One change of the stored results, holding the file's lock from its read to its write.
class TStoredChange
{
public:
    // Another window may have written the file since this record last saw it; the change then
    // starts from what the file holds. Otherwise it starts from the record, which also holds the
    // games that a failed write could not store: the fields in which the record differs from the
    // file go into the write as well. Without the lock, or when the file cannot be read, the
    // write fails anyway and the change is made to the record as it stands.
    TStoredChange(TScore& score, const std::string& fileName, bool fromFile)
        : FScore(score), FIni(fileName), FUpdate(FIni)
    {
        if (!fromFile || !FUpdate.Holds())
            return;
        const TStoredResults inFile = ReadStored(FIni);
        if (FScore.LastSeenInFile != inFile)
            TakeStored(FScore, inFile);
        else
            FUnstored = StoredOf(FScore) != inFile;
    }

    // Whatever the write got through, the record notes what the file holds now.
    ~TStoredChange()
    {
        if (FUpdate.Holds())
            FScore.LastSeenInFile = ReadStored(FIni);
    }

    TStoredChange(const TStoredChange&) = delete;
    TStoredChange& operator=(const TStoredChange&) = delete;

    // The keys of the result in their order, then any other key whose field was not stored yet,
    // all in one replacement of the file.
    void Write(std::initializer_list<TKey> keys)
    {
        const TStoredResults values = StoredOf(FScore);
        std::vector<TIniFile::TKeyValue> writes;
        for (const TKey key : keys)
            writes.push_back({Keys[key], values[key]});
        if (FUnstored && FScore.LastSeenInFile) {
            for (size_t key = 0; key < Keys.size(); ++key)
                if (values[key] != (*FScore.LastSeenInFile)[key] &&
                    std::find(keys.begin(), keys.end(), static_cast<TKey>(key)) == keys.end())
                    writes.push_back({Keys[key], values[key]});
        }
        FIni.WriteIntegers(Section, writes);
    }

private:
    TScore& FScore;
    TIniFile FIni;
    TIniFile::TUpdate FUpdate;
    bool FUnstored = false;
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
    change.Write({Win, WStreak, Now});
}

void RecordLoss(TScore& score, const std::string& fileName)
{
    TStoredChange change(score, fileName, true);
    score.SinceStartLosses = Plus(score.SinceStartLosses, 1);
    score.Losses = Plus(score.Losses, 1);
    score.Streak = score.Streak > 0 ? -1 : Plus(score.Streak, -1);
    if (score.Streak < Minus(score.MaxLoseStreak))
        score.MaxLoseStreak = Minus(score.Streak);
    change.Write({Lose, LStreak, Now});
}

void EraseScore(std::unique_ptr<TScore>& score, const std::string& fileName)
{
    // The new record has seen of the file what the old one saw.
    auto erased = std::make_unique<TScore>();
    if (score)
        erased->LastSeenInFile = score->LastSeenInFile;
    score = std::move(erased);

    TStoredChange change(*score, fileName, false);
    change.Write({Win, Lose, WStreak, LStreak, Now});
}
