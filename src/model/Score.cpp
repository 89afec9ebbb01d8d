#include "Score.h"

#include "platform/IniFile.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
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
    const std::vector<int32_t> values = ini.ReadIntegers(Section, Keys, 0);
    TStoredResults stored{};
    std::copy(values.begin(), values.end(), stored.begin());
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

// What one change does to the stored fields.
void Apply(TScore& score, TScore::TChange change)
{
    switch (change) {
    case TScore::TChange::Win:
        score.Wins = Plus(score.Wins, 1);
        score.Streak = score.Streak >= 0 ? Plus(score.Streak, 1) : 1;
        if (score.Streak > score.MaxWinStreak)
            score.MaxWinStreak = score.Streak;
        break;
    case TScore::TChange::Loss:
        score.Losses = Plus(score.Losses, 1);
        score.Streak = score.Streak > 0 ? -1 : Plus(score.Streak, -1);
        if (score.Streak < Minus(score.MaxLoseStreak))
            score.MaxLoseStreak = Minus(score.Streak);
        break;
    case TScore::TChange::Erase:
        TakeStored(score, {});
        break;
    }
}

// One change of the stored results, holding the file's lock from its read to its write.
class TStoredChange
{
public:
    // The change starts from what the file holds, with the record's unsaved changes applied in
    // their order. Without the lock, or when the file cannot be read, the write fails anyway and
    // the change is made to the record as it stands.
    TStoredChange(TScore& score, const std::string& fileName)
        : FScore(score), FIni(fileName), FUpdate(FIni)
    {
        if (!FUpdate.Holds())
            return;
        FInFile = ReadStored(FIni);
        TakeStored(FScore, *FInFile);
        for (const TScore::TChange change : FScore.Unsaved)
            Apply(FScore, change);
    }

    TStoredChange(const TStoredChange&) = delete;
    TStoredChange& operator=(const TStoredChange&) = delete;

    // Applies the change to the record and writes the keys of the result in their order, then
    // any other key whose field differs from the file, all in one replacement of the file.
    void Write(TScore::TChange change, std::initializer_list<TKey> keys)
    {
        Apply(FScore, change);
        if (change == TScore::TChange::Erase)
            FScore.Unsaved.clear();
        FScore.Unsaved.push_back(change);
        const TStoredResults values = StoredOf(FScore);
        std::vector<TIniFile::TKeyValue> writes;
        for (const TKey key : keys)
            writes.push_back({Keys[key], values[key]});
        for (size_t key = 0; FInFile && key < Keys.size(); ++key)
            if (values[key] != (*FInFile)[key] &&
                std::find(keys.begin(), keys.end(), static_cast<TKey>(key)) == keys.end())
                writes.push_back({Keys[key], values[key]});
        FIni.WriteIntegers(Section, writes);
        FScore.Unsaved.clear();
    }

private:
    TScore& FScore;
    TIniFile FIni;
    TIniFile::TUpdate FUpdate;
    std::optional<TStoredResults> FInFile; // under the lock
};
} // namespace

std::unique_ptr<TScore> LoadScore(const std::string& fileName)
{
    auto score = std::make_unique<TScore>();
    TakeStored(*score, ReadStored(TIniFile(fileName)));
    return score;
}

void RecordWin(TScore& score, const std::string& fileName)
{
    TStoredChange change(score, fileName);
    score.SinceStartWins = Plus(score.SinceStartWins, 1);
    change.Write(TScore::TChange::Win, {Win, WStreak, Now});
}

void RecordLoss(TScore& score, const std::string& fileName)
{
    TStoredChange change(score, fileName);
    score.SinceStartLosses = Plus(score.SinceStartLosses, 1);
    change.Write(TScore::TChange::Loss, {Lose, LStreak, Now});
}

void EraseScore(std::unique_ptr<TScore>& score, const std::string& fileName)
{
    score = std::make_unique<TScore>();
    TStoredChange change(*score, fileName);
    change.Write(TScore::TChange::Erase, {Win, Lose, WStreak, LStreak, Now});
}
