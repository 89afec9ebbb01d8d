#pragma once
// The results record: wins, losses and runs, kept in the results file.
//
// Several windows of the game may share one results file. Each change of the stored results
// holds the file's lock from reading to writing and starts from what the file holds then, so no
// window writes over another's games. A change that could not be stored stays with the record
// and goes into its next write that gets through, applied after the other windows' changes that
// reached the file before it. The counts since start-up stay each record's own.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    // Not a result: the changes of this record that no write has stored yet, oldest first.
    enum class TChange : uint8_t { Win, Loss, Erase };
    std::vector<TChange> Unsaved = {};
};

// A new record with the stored fields read from section "SCORE" of the file (0 for a missing
// file, key or bad value). Reading never creates the file.
std::unique_ptr<TScore> LoadScore(const std::string& fileName);

// Under the file's lock: take the stored fields from the file, apply the record's unsaved changes
// to them in their order, count a won game, then write "WIN", "WSTREAK" and "NOW", in this order,
// and after them every other field that the unsaved changes moved, as one change of the file: it
// holds the whole old or the whole new result. A failed write throws EIniFileError and leaves the
// file as it was; the record keeps its new values and the game among its unsaved changes.
void RecordWin(TScore& score, const std::string& fileName);

// As RecordWin, for a lost game: writes "LOSE", "LSTREAK" and "NOW" in this order.
void RecordLoss(TScore& score, const std::string& fileName);

// Replace the record by an all-zero one, then, under the file's lock, write "WIN", "LOSE",
// "WSTREAK", "LSTREAK" and "NOW" as 0 in this order as one change, failing as RecordWin (a failed
// erase is an unsaved change in its turn, and the earlier ones no longer count). Other keys and
// sections of the file stay.
void EraseScore(std::unique_ptr<TScore>& score, const std::string& fileName);
