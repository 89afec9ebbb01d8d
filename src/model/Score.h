#pragma once
// The results record: wins, losses and runs, kept in the results file.
//
// Several windows of the game may share one results file. Each change of the stored results
// holds the file's lock from reading to writing; when the file changed since the record last saw
// it, the change starts from what the file holds, so no window writes over another's games. The
// counts since start-up stay each record's own.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// "WIN", "LOSE", "WSTREAK", "LSTREAK" and "NOW", in this order.
using TStoredResults = std::array<int32_t, 5>;

struct TScore
{
    int32_t SinceStartWins = 0;   // not stored
    int32_t SinceStartLosses = 0; // not stored
    int32_t Wins = 0;             // "WIN"
    int32_t Losses = 0;           // "LOSE"
    int32_t MaxWinStreak = 0;     // "WSTREAK"
    int32_t MaxLoseStreak = 0;    // "LSTREAK", a positive count
    int32_t Streak = 0;           // "NOW": n > 0 the last n games won, -n the last n lost

    // Not a result: the five stored values as the file held them when this record last read or
    // wrote it; none for a record that has not seen the file yet.
    std::optional<TStoredResults> LastSeenInFile = std::nullopt;
};

// A new record with the stored fields read from section "SCORE" of the file (0 for a missing
// file, key or bad value), which it notes as last seen. Reading never creates the file.
std::unique_ptr<TScore> LoadScore(const std::string& fileName);

// Under the file's lock: take the stored fields from the file if another writer changed it since
// the record last saw it, count a won game, then write "WIN", "WSTREAK" and "NOW", in this order,
// as one change of the file: it holds the whole old or the whole new result. Fields that an
// earlier failed write could not store go into the same change. A failed write throws
// EIniFileError and leaves the file as it was; the record keeps its new values, and the next
// write that gets through stores them.
void RecordWin(TScore& score, const std::string& fileName);

// As RecordWin, for a lost game: writes "LOSE", "LSTREAK" and "NOW" in this order.
void RecordLoss(TScore& score, const std::string& fileName);

// Replace the record by an all-zero one, then, under the file's lock, write "WIN", "LOSE",
// "WSTREAK", "LSTREAK" and "NOW" as 0 in this order as one change, failing as RecordWin. Other
// keys and sections of the file stay.
void EraseScore(std::unique_ptr<TScore>& score, const std::string& fileName);
