#include "Files.h"
#include "Score.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {
auto Fields(const TScore& s)
{
    return std::tuple(s.SinceStartWins, s.SinceStartLosses, s.Wins, s.Losses, s.MaxWinStreak,
                      s.MaxLoseStreak, s.Streak);
}

class ScoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test->name();
        std::replace(name.begin(), name.end(), '/', '-'); // a parameterised test's name
        Folder = MakeTempFolder("poramina-score-" + name + "-");
        File = (Folder / "score.ini").string();
    }

    void TearDown() override
    {
        IniFileTestHooks::failWriteAfterBytes = -1;
        IniFileTestHooks::lockWaitMilliseconds = FileSystem::LockWaitMilliseconds;
        RemoveTree(Folder);
    }

    std::string Refusal() const { return fs::path(File).string() + " に書き込めません"; }

    fs::path Folder;
    std::string File;
};

TEST_F(ScoreTest, FirstStartWithoutFileIsAllZeroAndCreatesNothing)
{
    const auto score = LoadScore(File);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(Fields(*score), Fields(TScore{}));
    EXPECT_FALSE(fs::exists(File));
}

TEST_F(ScoreTest, LoadReadsTheFiveKeysByTheIntegerTextRule)
{
    WriteBytes(File, "[OTHER]\nWIN=1000\n[score]\r\nNOW = -4\r\nLSTREAK=$1A\r\nwstreak=0x1A\r\n"
                     "LOSE=12a\r\nWIN=  7\r\n");
    const auto score = LoadScore(File);
    EXPECT_EQ(Fields(*score), std::tuple(0, 0, 7, 0, 26, 26, -4));
}

struct TRunCase
{
    const char* Name;
    TScore Start;
    const char* Outcomes; // W for a win, L for a loss, in order
    TScore End;
};

// Fields: SinceStartWins, SinceStartLosses, Wins, Losses, MaxWinStreak, MaxLoseStreak, Streak.
const TRunCase RunCases[] = {
    {"first win", {}, "W", {1, 0, 1, 0, 1, 0, 1}},
    {"first loss", {}, "L", {0, 1, 0, 1, 0, 1, -1}},
    {"win after three losses", {0, 0, 0, 3, 0, 3, -3}, "W", {1, 0, 1, 3, 1, 3, 1}},
    {"win below the longest run", {0, 0, 9, 0, 5, 0, 2}, "W", {1, 0, 10, 0, 5, 0, 3}},
    {"win equal to the longest run", {0, 0, 9, 0, 3, 0, 2}, "W", {1, 0, 10, 0, 3, 0, 3}},
    {"win beyond the longest run", {0, 0, 9, 0, 3, 0, 3}, "W", {1, 0, 10, 0, 4, 0, 4}},
    {"loss ends a winning run", {0, 0, 4, 0, 4, 0, 4}, "L", {0, 1, 4, 1, 4, 1, -1}},
    {"three losses from 0 past a longest run of 2",
     {0, 0, 0, 0, 0, 2, 0},
     "LLL",
     {0, 3, 0, 3, 0, 3, -3}},
    {"loss below the longest losing run", {0, 0, 0, 5, 0, 5, -2}, "L", {0, 1, 0, 6, 0, 5, -3}},
    {"mixed", {2, 1, 10, 10, 6, 4, 0}, "WWLLLW", {5, 4, 13, 13, 6, 4, 1}},
    {"values from the file are not checked",
     {0, 0, -5, -5, -1, -1, 0},
     "L",
     {0, 1, -5, -4, -1, 1, -1}},
    {"counts wrap at the 32-bit limit",
     {INT32_MAX, 0, INT32_MAX, 0, INT32_MAX, 0, INT32_MAX},
     "W",
     {INT32_MIN, 0, INT32_MIN, 0, INT32_MAX, 0, INT32_MIN}},
    {"losing run at the 32-bit limit",
     {0, 0, 0, 0, 0, INT32_MAX, -INT32_MAX},
     "L",
     {0, 1, 0, 1, 0, INT32_MIN, INT32_MIN}},
};

TEST_F(ScoreTest, RunArithmeticAndWhatIsSaved)
{
    for (const TRunCase& c : RunCases) {
        SCOPED_TRACE(c.Name);
        fs::remove(File);
        // The file starts out holding the start state, so that loading it back shows what each
        // outcome wrote over it.
        TIniFile ini(File);
        ini.WriteInteger("SCORE", "WIN", c.Start.Wins);
        ini.WriteInteger("SCORE", "LOSE", c.Start.Losses);
        ini.WriteInteger("SCORE", "WSTREAK", c.Start.MaxWinStreak);
        ini.WriteInteger("SCORE", "LSTREAK", c.Start.MaxLoseStreak);
        ini.WriteInteger("SCORE", "NOW", c.Start.Streak);

        TScore score = c.Start;
        for (const char* outcome = c.Outcomes; *outcome != '\0'; ++outcome) {
            if (*outcome == 'W')
                RecordWin(score, File);
            else
                RecordLoss(score, File);
        }
        EXPECT_EQ(Fields(score), Fields(c.End));

        TScore stored = c.End;
        stored.SinceStartWins = stored.SinceStartLosses = 0;
        EXPECT_EQ(Fields(*LoadScore(File)), Fields(stored));
    }
}

// Keys the outcome does not write keep their text, odd as it may be.
const std::string Recorded = "; mine\r\n"
                             "[SCORE]\r\n"
                             "WIN=0x10\r\n"
                             "LOSE= 7 \r\n"
                             "WSTREAK=$3\r\n"
                             "LSTREAK=02\r\n"
                             "NOW=-2\r\n"
                             "\r\n"
                             "[OTHER]\r\n"
                             "WIN=99\r\n";

TEST_F(ScoreTest, WinWritesOnlyItsKeys)
{
    WriteBytes(File, Recorded);
    auto score = LoadScore(File);
    RecordWin(*score, File);
    EXPECT_EQ(ReadBytes(File), "; mine\r\n[SCORE]\r\nWIN=17\r\nLOSE= 7 \r\nWSTREAK=3\r\n"
                               "LSTREAK=02\r\nNOW=1\r\n\r\n[OTHER]\r\nWIN=99\r\n");
}

TEST_F(ScoreTest, LossWritesOnlyItsKeys)
{
    WriteBytes(File, Recorded);
    auto score = LoadScore(File);
    RecordLoss(*score, File);
    EXPECT_EQ(ReadBytes(File), "; mine\r\n[SCORE]\r\nWIN=0x10\r\nLOSE= 8 \r\nWSTREAK=$3\r\n"
                               "LSTREAK=3\r\nNOW=-3\r\n\r\n[OTHER]\r\nWIN=99\r\n");
}

TEST_F(ScoreTest, KeysAreWrittenInTheirOrder)
{
    // Each write adds its key at the end of the section, so a new file shows the order.
    TScore won;
    RecordWin(won, File);
    EXPECT_EQ(ReadBytes(File),
              "[SCORE]" NEW_EOL "WIN=1" NEW_EOL "WSTREAK=1" NEW_EOL "NOW=1" NEW_EOL);

    fs::remove(File);
    TScore lost;
    RecordLoss(lost, File);
    EXPECT_EQ(ReadBytes(File),
              "[SCORE]" NEW_EOL "LOSE=1" NEW_EOL "LSTREAK=1" NEW_EOL "NOW=-1" NEW_EOL);

    fs::remove(File);
    auto erased = std::make_unique<TScore>();
    EraseScore(erased, File);
    EXPECT_EQ(ReadBytes(File), "[SCORE]" NEW_EOL "WIN=0" NEW_EOL "LOSE=0" NEW_EOL
                               "WSTREAK=0" NEW_EOL "LSTREAK=0" NEW_EOL "NOW=0" NEW_EOL);
}

TEST_F(ScoreTest, EraseZeroesRecordAndFiveKeysAndKeepsTheRest)
{
    WriteBytes(File, "[SCORE]\nEXTRA=5\nNOW=4\nWIN=0x10\n[OTHER]\nLOSE=9\n");
    auto score = std::make_unique<TScore>(TScore{3, 2, 17, 9, 4, 2, 4});
    EraseScore(score, File);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(Fields(*score), Fields(TScore{}));
    EXPECT_EQ(ReadBytes(File),
              "[SCORE]\nEXTRA=5\nNOW=0\nWIN=0\nLOSE=0\nWSTREAK=0\nLSTREAK=0\n[OTHER]\nLOSE=9\n");
    EXPECT_EQ(Fields(*LoadScore(File)), Fields(TScore{}));
}

// A result is one change of the file: a write that fails part way stores none of its keys, and
// the next write that gets through stores them with its own.
TEST_F(ScoreTest, FailedWriteStoresNoKeyAndTheNextWriteStoresThem)
{
    WriteBytes(File, "[SCORE]\nWIN=5\nLOSE=3\nWSTREAK=2\nLSTREAK=1\nNOW=-1\n");
    auto score = LoadScore(File);
    // Room for a part of the new file only.
    IniFileTestHooks::failWriteAfterBytes = 20;
    try {
        RecordWin(*score, File);
        FAIL() << "no error";
    } catch (const EIniFileError& error) {
        EXPECT_EQ(error.what(), Refusal());
    }
    EXPECT_EQ(Fields(*score), std::tuple(1, 0, 6, 3, 2, 1, 1));
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=5\nLOSE=3\nWSTREAK=2\nLSTREAK=1\nNOW=-1\n");

    IniFileTestHooks::failWriteAfterBytes = -1;
    RecordLoss(*score, File);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=6\nLOSE=4\nWSTREAK=2\nLSTREAK=1\nNOW=-1\n");

    // Into a new file the kept win's keys come after the loss's own.
    fs::remove(File);
    auto fresh = LoadScore(File);
    IniFileTestHooks::failWriteAfterBytes = 0;
    EXPECT_THROW(RecordWin(*fresh, File), EIniFileError);
    EXPECT_FALSE(fs::exists(File));
    IniFileTestHooks::failWriteAfterBytes = -1;
    RecordLoss(*fresh, File);
    EXPECT_EQ(ReadBytes(File), "[SCORE]" NEW_EOL "LOSE=1" NEW_EOL "LSTREAK=1" NEW_EOL
                               "NOW=-1" NEW_EOL "WIN=1" NEW_EOL "WSTREAK=1" NEW_EOL);
}

TEST_F(ScoreTest, ReadOnlyFileFailsEveryOperationAndKeepsTheFile)
{
    WriteBytes(File, Recorded);
    fs::permissions(File, fs::perms::owner_read);
    auto score = LoadScore(File);
    const auto loaded = Fields(*score);

    EXPECT_THROW(RecordLoss(*score, File), EIniFileError);
    EXPECT_EQ(score->Losses, std::get<3>(loaded) + 1);
    EXPECT_THROW(RecordWin(*score, File), EIniFileError);
    EXPECT_EQ(score->Wins, std::get<2>(loaded) + 1);

    TScore* const old = score.get();
    try {
        EraseScore(score, File);
        FAIL() << "no error";
    } catch (const EIniFileError& error) {
        EXPECT_EQ(error.what(), Refusal());
    }
    // The record is replaced before the first write.
    EXPECT_NE(score.get(), old);
    EXPECT_EQ(Fields(*score), Fields(TScore{}));
    EXPECT_EQ(ReadBytes(File), Recorded);
}

// Two windows of the game on one results file: each change starts from what the file holds, and
// the counts since start-up stay each window's own.
TEST_F(ScoreTest, TwoRecordsOnOneFileAddUpTheirGames)
{
    WriteBytes(File, "[SCORE]\nWIN=5\nLOSE=3\nWSTREAK=2\nLSTREAK=1\nNOW=-1\n");
    auto first = LoadScore(File);
    auto second = LoadScore(File);

    RecordLoss(*first, File);
    RecordLoss(*second, File);
    EXPECT_EQ(Fields(*LoadScore(File)), std::tuple(0, 0, 5, 5, 2, 3, -3));
    // Each record now holds what the file held after its own change.
    EXPECT_EQ(Fields(*first), std::tuple(0, 1, 5, 4, 2, 2, -2));
    EXPECT_EQ(Fields(*second), std::tuple(0, 1, 5, 5, 2, 3, -3));

    RecordWin(*first, File);
    RecordWin(*second, File);
    RecordWin(*first, File);
    EXPECT_EQ(Fields(*first), std::tuple(2, 1, 8, 5, 3, 3, 3));
    EXPECT_EQ(Fields(*second), std::tuple(1, 1, 7, 5, 2, 3, 2));
    EXPECT_EQ(Fields(*LoadScore(File)), std::tuple(0, 0, 8, 5, 3, 3, 3));

    // An erase in one window counts for the other's next game; its own counts stay.
    EraseScore(first, File);
    RecordLoss(*second, File);
    EXPECT_EQ(Fields(*second), std::tuple(1, 2, 0, 1, 0, 1, -1));
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=0\nLOSE=1\nWSTREAK=0\nLSTREAK=1\nNOW=-1\n");
}

TEST_F(ScoreTest, ChangeStartsFromTheFileAsItStandsThen)
{
    auto score = LoadScore(File);
    // The file changed by hand, or by an older program, since the record was loaded: a missing
    // key counts as 0, a quoted value as its number.
    WriteBytes(File, "[SCORE]\r\nWIN=\"40\"\r\nNOW=x\r\nLSTREAK=6\r\n");
    RecordWin(*score, File);
    EXPECT_EQ(Fields(*score), std::tuple(1, 0, 41, 0, 1, 6, 1));
    EXPECT_EQ(ReadBytes(File), "[SCORE]\r\nWIN=41\r\nNOW=1\r\nLSTREAK=6\r\nWSTREAK=1\r\n");
}

// Alone on its file, a window keeps the games that a failed write could not store and stores them
// with its next write; once they are stored, another window's write goes on from them.
TEST_F(ScoreTest, UnstoredGamesGoIntoTheNextWrite)
{
    WriteBytes(File, "[SCORE]\nWIN=5\nLOSE=3\nWSTREAK=2\nLSTREAK=1\nNOW=-1\n");
    auto score = LoadScore(File);
    IniFileTestHooks::failWriteAfterBytes = 0;
    EXPECT_THROW(RecordWin(*score, File), EIniFileError);
    IniFileTestHooks::failWriteAfterBytes = -1;
    RecordLoss(*score, File);
    EXPECT_EQ(Fields(*score), std::tuple(1, 1, 6, 4, 2, 1, -1));
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=6\nLOSE=4\nWSTREAK=2\nLSTREAK=1\nNOW=-1\n");

    auto other = LoadScore(File);
    RecordWin(*other, File);
    RecordWin(*score, File);
    EXPECT_EQ(Fields(*score), std::tuple(2, 1, 8, 4, 2, 1, 2));
    EXPECT_EQ(Fields(*LoadScore(File)), std::tuple(0, 0, 8, 4, 2, 1, 2));
}
// A window whose writes fail (another window held the lock past its bound, or the disk was full)
// keeps its games while another window writes, and its next write that gets through puts them
// onto what the file holds then, as if they had been played after the other window's.
enum class TSaveFault { LockHeldTooLong, FullDisk };

class UnsavedGames : public ScoreTest, public ::testing::WithParamInterface<TSaveFault>
{
protected:
    void Break()
    {
        if (GetParam() == TSaveFault::FullDisk) {
            IniFileTestHooks::failWriteAfterBytes = 0;
            return;
        }
        IniFileTestHooks::lockWaitMilliseconds = 50;
        Held = FileSystem::LockFile(fs::absolute(File).string());
        ASSERT_NE(Held, nullptr);
    }

    void Mend()
    {
        IniFileTestHooks::failWriteAfterBytes = -1;
        Held.reset();
    }

    std::unique_ptr<FileSystem::TFileLock> Held;
};

TEST_P(UnsavedGames, GoOntoWhatAnotherWindowWroteInTheOrderOfSaving)
{
    WriteBytes(File, "[SCORE]\nWIN=5\nLOSE=3\nWSTREAK=3\nLSTREAK=1\nNOW=2\n");
    auto first = LoadScore(File);
    auto second = LoadScore(File);

    Break();
    EXPECT_THROW(RecordWin(*first, File), EIniFileError);
    EXPECT_THROW(RecordWin(*first, File), EIniFileError);
    Mend();
    RecordWin(*second, File);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=6\nLOSE=3\nWSTREAK=3\nLSTREAK=1\nNOW=3\n");

    // The kept wins follow the other window's and lengthen its run before the loss ends it.
    RecordLoss(*first, File);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=8\nLOSE=4\nWSTREAK=5\nLSTREAK=1\nNOW=-1\n");
    EXPECT_EQ(Fields(*first), std::tuple(2, 1, 8, 4, 5, 1, -1));

    // Kept games are stored once: the next write adds only its own game.
    RecordLoss(*second, File);
    EXPECT_EQ(Fields(*LoadScore(File)), std::tuple(0, 0, 8, 5, 5, 2, -2));

    // An erase that could not be stored is itself a kept change, made in its turn.
    Break();
    EXPECT_THROW(EraseScore(first, File), EIniFileError);
    EXPECT_THROW(RecordLoss(*first, File), EIniFileError);
    Mend();
    RecordWin(*second, File);
    RecordWin(*first, File);
    EXPECT_EQ(Fields(*first), std::tuple(1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=1\nLOSE=1\nWSTREAK=1\nLSTREAK=1\nNOW=1\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, UnsavedGames,
                         ::testing::Values(TSaveFault::LockHeldTooLong, TSaveFault::FullDisk),
                         [](const auto& info) {
                             return info.param == TSaveFault::FullDisk ? "FullDisk"
                                                                       : "LockHeldTooLong";
                         });
#ifdef __linux__
// What this process has read through the system so far.
uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

struct THugeFileCase
{
    const char* Name;
    std::string Start; // the bytes before the hole that makes up the rest of the 2 GiB
    TScore Loaded;
    uint64_t MaxBytesRead;
};

// A file of any size costs the start one bounded read: one pass that ends at the last key of the
// section, or at the limit of what is read at all.
TEST_F(ScoreTest, HugeSparseFileIsReadOnceAndOnlyInPart)
{
    constexpr uint64_t Huge = uint64_t{2} << 30;
    const THugeFileCase cases[] = {
        {"the keys at the start",
         "[SCORE]\nWIN=1\nLOSE=2\nWSTREAK=3\nLSTREAK=4\nNOW=-5\n",
         {0, 0, 1, 2, 3, 4, -5},
         128 * 1024},
        {"no key at all", "", {}, TIniFile::MaxReadBytes + 1024 * 1024},
    };
    for (const THugeFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(File, c.Start);
        fs::resize_file(File, Huge);
        const uint64_t before = BytesReadSoFar();
        const auto score = LoadScore(File);
        const uint64_t read = BytesReadSoFar() - before;
        EXPECT_EQ(Fields(*score), Fields(c.Loaded));
        EXPECT_LE(read, c.MaxBytesRead);
    }
}
#endif
} // namespace
