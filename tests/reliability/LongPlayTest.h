#pragma once
// The long play as a test: a fresh results folder, the play through a front, its figures printed,
// and at the end the results file and the record in memory compared with the wins and losses the
// harness counted itself.

#include "LongPlay.h"
#include "Score.h"
#include "StoredScore.h"
#include "platform/ExecutableFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The results file goes to memory where the machine has a tmpfs for it: thousands of synced
// writes to a disk would make the run wait on the disk, which the fault tests look at already.
inline std::filesystem::path ScratchRoot()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

inline void PrintFigures(const TLongPlay& Play, double Seconds, const char* Through)
{
    const TFigures& f = Play.Figures;
    std::printf(
        "[ figures  ] %d games started (Start %d, Select %d, Retry %d) in %d events, %.1f s; "
        "Select closed without a game %d, bad numbers typed %d, question answered No %d\n"
        "[ figures  ] wins %d: in deal order %d, by chance %d, again after undo %d; dead "
        "ends %d; abandoned with a loss %d, without %d; losses %d\n"
        "[ figures  ] undos %d, undo while greyed %d, right-click drops %d, stale presses "
        "%d, ignored clicks %d, pointer moves %d, results shown %d\n",
        f.Starts, f.ByStart, f.BySelect, f.ByRetry, f.Events, Seconds, f.SelectClosed, f.BadNumbers,
        f.AnsweredNo, Play.Wins, f.WinsInDealOrder, f.WinsByChance, f.WinsAgainAfterUndo,
        f.DeadEnds, f.AbandonedWithLoss, f.AbandonedWithoutLoss, Play.Losses, f.Undos,
        f.UndosWhileGreyed, f.RightDrops, f.StalePresses, f.IgnoredClicks, f.Moves, f.ResultsShown);
    std::printf("[ speed    ] %.0f games/s, %.0f events/s through %s\n", f.Starts / Seconds,
                f.Events / Seconds, Through);
    std::printf("[ memory   ] after %d games: peak %ld KiB, resident %ld KiB; after %d: peak "
                "%ld KiB, resident %ld KiB\n",
                EarlyGames, Play.Early.PeakKiB, Play.Early.ResidentKiB, f.Starts, Play.Late.PeakKiB,
                Play.Late.ResidentKiB);
}

// The results file and the record hold what was counted, every kind of game happened, and peak
// memory did not pile up.
inline void CheckOutcome(const TLongPlay& Play, const TScore& Record,
                         const std::filesystem::path& Folder)
{
    const TFigures& f = Play.Figures;
    const auto stored = ParseStored(ReadBytes(Folder / "score.ini"));
    ASSERT_TRUE(stored.has_value()) << ReadBytes(Folder / "score.ini");
    EXPECT_EQ(*stored, Play.Stored) << Describe(*stored) << " / " << Describe(Play.Stored);
    EXPECT_EQ(stored->Win, Play.Wins);
    EXPECT_EQ(stored->Lose, Play.Losses);
    EXPECT_EQ(Record.SinceStartWins, Play.Wins);
    EXPECT_EQ(Record.SinceStartLosses, Play.Losses);
    const auto reloaded = LoadScore((Folder / "score.ini").string());
    EXPECT_EQ((TStored{reloaded->Wins, reloaded->Losses, reloaded->MaxWinStreak,
                       reloaded->MaxLoseStreak, reloaded->Streak}),
              Play.Stored);
    EXPECT_GT(f.WinsInDealOrder, 0);
    EXPECT_GT(f.DeadEnds, 0);
    EXPECT_GT(f.AbandonedWithLoss, 0);
    EXPECT_GT(f.AbandonedWithoutLoss, 0);
    EXPECT_GT(f.Undos, 0);
    EXPECT_GT(f.ByRetry, 0);
    if (MemoryIsMeaningful) {
        EXPECT_LT(Play.Late.PeakKiB - Play.Early.PeakKiB, AllowedGrowthKiB)
            << "peak memory grew between game " << EarlyGames << " and game " << f.Starts;
    }
}

// Plays Games games through the front that MakeFront builds once the results folder is set.
inline void PlayLong(int Games, const char* Through,
                     const std::function<std::unique_ptr<TLongPlayFront>()>& MakeFront)
{
    const TScratchFolder scratchFolder(ScratchRoot() /
                                       ("poramina-long-play-" + std::to_string(getpid())));
    const std::filesystem::path& folder = scratchFolder.Path();
    SetExecutableFolder(folder.string() + "/");
    const auto began = std::chrono::steady_clock::now();
    {
        std::unique_ptr<TLongPlayFront> front = MakeFront();
        TLongPlay play(*front, Games);
        const bool finished = play.Run();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        PrintFigures(play, seconds, Through);
        EXPECT_TRUE(finished) << play.Failure;
        if (finished) {
            EXPECT_GE(play.Figures.Starts, Games);
            CheckOutcome(play, front->Game().Score(), folder);
        }
    }
    SetExecutableFolder({});
}
