// Several games on one results file at once, as when the game is started twice from one folder.
// Each change holds the file's lock from its read to its last write, so the processes' games must
// add up as if they had come one after the other, and a lock held elsewhere must make a write
// wait, not get lost.

#include "Score.h"
#include "StoredScore.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int Writers = 4;
constexpr int GamesEach = 100;
constexpr int GamesAfterTheWait = 10;
constexpr int GamesThroughLinks = 50;

std::string Render(const TStored& s)
{
    return RenderStored(s, "shared");
}

// One game as a writer saw it: the result, and the stored fields of its record right after it,
// which are what the file held after this game.
struct TLogged
{
    int Writer = 0;
    char Result = 'W';
    TStored After;
};

// A writer: loads the record as a window does at its start, waits for the others, then plays.
// It logs each game as "result win lose wstreak lstreak now" and, last, its counts since start.
[[noreturn]] void PlayGames(const fs::path& file, int writer, int games, int goFd,
                            const fs::path& log)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int code = 0;
    std::ostringstream out;
    try {
        auto score = LoadScore(file.string());
        char go;
        [[maybe_unused]] const ssize_t n = read(goFd, &go, 1); // returns at the parent's close
        std::mt19937 random(1000 + writer);
        int wins = 0;
        for (int game = 0; game < games; ++game) {
            const bool won = random() % 2 == 0;
            (won ? RecordWin : RecordLoss)(*score, file.string());
            wins += won ? 1 : 0;
            const TStored s = StoredOf(*score);
            out << (won ? 'W' : 'L') << ' ' << s.Win << ' ' << s.Lose << ' ' << s.WStreak << ' '
                << s.LStreak << ' ' << s.Now << '\n';
        }
        out << "since " << score->SinceStartWins << ' ' << score->SinceStartLosses << ' ' << wins
            << '\n';
    } catch (const std::exception& error) {
        out << "error " << error.what() << '\n';
        code = 3;
    }
    WriteBytes(log, out.str());
    _exit(code);
}

std::vector<TLogged> ReadLog(const fs::path& log, int writer, int played)
{
    std::istringstream in(ReadBytes(log));
    std::vector<TLogged> games;
    std::string word;
    while (in >> word) {
        if (word == "since") {
            int sinceWins = 0, sinceLosses = 0, wins = 0;
            in >> sinceWins >> sinceLosses >> wins;
            EXPECT_EQ(sinceWins, wins) << "writer " << writer;
            EXPECT_EQ(sinceLosses, played - wins) << "writer " << writer;
            continue;
        }
        EXPECT_TRUE(word == "W" || word == "L") << "writer " << writer << " said " << word;
        TLogged game{writer, word[0], {}};
        in >> game.After.Win >> game.After.Lose >> game.After.WStreak >> game.After.LStreak >>
            game.After.Now;
        games.push_back(game);
    }
    return games;
}

// A writer whose disk is full for about one game in four (never its last): each game is logged as
// "result saved win lose wstreak lstreak now" or "result failed".
[[noreturn]] void PlayGamesOnAFlakyDisk(const fs::path& file, int writer, int goFd,
                                        const fs::path& log)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int code = 0;
    std::ostringstream out;
    try {
        auto score = LoadScore(file.string());
        char go;
        [[maybe_unused]] const ssize_t n = read(goFd, &go, 1);
        std::mt19937 random(2000 + writer);
        for (int game = 0; game < GamesEach; ++game) {
            const bool won = random() % 2 == 0;
            const bool full = game + 1 < GamesEach && random() % 4 == 0;
            FileSystemTestHooks::failWriteAfterBytes = full ? 0 : -1;
            out << (won ? 'W' : 'L');
            try {
                (won ? RecordWin : RecordLoss)(*score, file.string());
                const TStored s = StoredOf(*score);
                out << " saved " << s.Win << ' ' << s.Lose << ' ' << s.WStreak << ' ' << s.LStreak
                    << ' ' << s.Now << '\n';
            } catch (const EIniFileError&) {
                out << " failed\n";
            }
        }
    } catch (const std::exception& error) {
        out << "error " << error.what() << '\n';
        code = 3;
    }
    WriteBytes(log, out.str());
    _exit(code);
}

// One write that got through: the games it stored, in their order, and what the file held after.
struct TSave
{
    int Writer = 0;
    std::string Games;
    TStored After;
};

std::vector<TSave> ReadSaves(const fs::path& log, int writer, int& failed)
{
    std::istringstream in(ReadBytes(log));
    std::vector<TSave> saves;
    std::string games, word;
    while (in >> word) {
        EXPECT_TRUE(word == "W" || word == "L") << "writer " << writer << " said " << word;
        games += word;
        in >> word;
        if (word == "failed") {
            ++failed;
            continue;
        }
        TSave save{writer, games, {}};
        in >> save.After.Win >> save.After.Lose >> save.After.WStreak >> save.After.LStreak >>
            save.After.Now;
        saves.push_back(save);
        games.clear();
    }
    EXPECT_EQ(games, "") << "writer " << writer << " ended with games not stored";
    return saves;
}
// Writers child processes at once, each running Play (which ends the process) with its number,
// the descriptor that lets it go once all have started, and its log in Folder; returns once all
// have ended, each expected to exit 0.
void RunWriters(const fs::path& Folder,
                const std::function<void(int Writer, int GoFd, const fs::path& Log)>& Play)
{
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            Play(writer, go[0], Folder / ("log-" + std::to_string(writer)));
            _exit(1); // Play ends the process itself
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

// Every game moves WIN + LOSE on by one, so the sum after it tells its place in the order in
// which the games reached the file. A lost update would show as two games in one place. Played
// one after the other in that order, the games must give exactly what each writer saw, and the
// file what the last one gave.
void ExpectEveryGameCountedOnce(const fs::path& folder, const TStored& start, int games,
                                const fs::path& file)
{
    std::map<int64_t, TLogged> byPlace;
    int switches = 0;
    for (int writer = 0; writer < Writers; ++writer) {
        const std::vector<TLogged> logged =
            ReadLog(folder / ("log-" + std::to_string(writer)), writer, games);
        ASSERT_EQ(logged.size(), size_t(games)) << "writer " << writer;
        int64_t previous = -1;
        for (const TLogged& game : logged) {
            const int64_t place =
                int64_t{game.After.Win} + game.After.Lose - start.Win - start.Lose;
            EXPECT_TRUE(byPlace.emplace(place, game).second) << "two games in place " << place;
            switches += previous >= 0 && place != previous + 1 ? 1 : 0;
            previous = place;
        }
    }
    ASSERT_EQ(byPlace.size(), size_t(Writers * games)) << "games lost";
    EXPECT_EQ(byPlace.begin()->first, 1);
    EXPECT_EQ(byPlace.rbegin()->first, Writers * games);

    TStored expected = start;
    for (const auto& [place, game] : byPlace) {
        expected = game.Result == 'W' ? AfterWin(expected) : AfterLoss(expected);
        ASSERT_EQ(game.After, expected)
            << "place " << place << " writer " << game.Writer << ": " << Describe(game.After)
            << " instead of " << Describe(expected);
    }
    EXPECT_EQ(ReadBytes(file), Render(expected));
    // The writers must really have taken turns, or nothing was shown.
    std::printf("[ figures  ] %d writers, %d games each; the order of the file switched writer "
                "%d times\n",
                Writers, games, switches);
    EXPECT_GT(switches, 0);
}

// The files that a folder holds besides the results file, other than the lock file, which
// stays: a writer of another process may be holding it.
std::vector<std::string> LeftBehind(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name != ".score.ini.lock")
            names.push_back(name);
    }
    return names;
}
} // namespace

TEST(SharedResults, GamesOfProcessesPlayingAtOnceAllCount)
{
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-shared-" + std::to_string(getpid())));
    const fs::path file = scratch.Path() / "score.ini";
    const TStored start{10, 20, 3, 4, -2};
    WriteBytes(file, Render(start));

    RunWriters(scratch.Path(), [&file](int writer, int goFd, const fs::path& log) {
        PlayGames(file, writer, GamesEach, goFd, log);
    });

    ExpectEveryGameCountedOnce(scratch.Path(), start, GamesEach, file);
    EXPECT_EQ(LeftBehind(scratch.Path()), std::vector<std::string>{})
        << "a temporary file was left behind";
    // It stays, and every user who may write to the folder may lock it, whatever the umask.
    const fs::path lock = scratch.Path() / ".score.ini.lock";
    EXPECT_TRUE(fs::is_regular_file(lock));
    const auto readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read |
                           fs::perms::others_write;
    EXPECT_EQ(fs::status(lock).permissions(), readWrite);
}

// One file under two names in two folders (two game folders whose results files are hard links
// of each other): each name's folder has a lock file of its own, and yet writers through both
// names take turns on the one file.
TEST(SharedResults, GamesThroughTwoNamesOfOneFileAllCount)
{
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-linked-" + std::to_string(getpid())));
    fs::create_directories(scratch.Path() / "a");
    fs::create_directories(scratch.Path() / "b");
    const fs::path names[] = {scratch.Path() / "a" / "score.ini",
                              scratch.Path() / "b" / "score.ini"};
    const TStored start{10, 20, 3, 4, -2};
    WriteBytes(names[0], Render(start));
    fs::create_hard_link(names[0], names[1]);

    RunWriters(scratch.Path(), [&names](int writer, int goFd, const fs::path& log) {
        PlayGames(names[writer % 2], writer, GamesThroughLinks, goFd, log);
    });

    ExpectEveryGameCountedOnce(scratch.Path(), start, GamesThroughLinks, names[1]);
    EXPECT_EQ(fs::hard_link_count(names[0]), 2u);
}

TEST(SharedResults, LockHeldElsewhereDelaysAWriteWithoutLosingIt)
{
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-held-" + std::to_string(getpid())));
    const fs::path file = scratch.Path() / "score.ini";
    WriteBytes(file, Render({5, 3, 2, 1, -1}));

    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(go[1]);
        PlayGames(file, 0, GamesAfterTheWait, go[0], scratch.Path() / "log");
    }
    close(go[0]);
    // Taken after the fork: a child would inherit a lock taken before it, and wait on itself.
    auto lock = FileSystem::LockFile(file.string());
    ASSERT_NE(lock, nullptr);
    close(go[1]);

    // The child's first game waits on the lock. Meanwhile the holder records a game of its own,
    // which the child's game must start from once it gets the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the child did not wait for the lock";
    EXPECT_EQ(ReadBytes(file), Render({5, 3, 2, 1, -1}));
    WriteBytes(file, Render({6, 3, 2, 1, 1}));
    lock.reset();

    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(scratch.Path() / "log");
    const std::vector<TLogged> games = ReadLog(scratch.Path() / "log", 0, GamesAfterTheWait);
    ASSERT_EQ(games.size(), size_t{GamesAfterTheWait});
    TStored expected{6, 3, 2, 1, 1};
    for (const TLogged& game : games)
        expected = game.Result == 'W' ? AfterWin(expected) : AfterLoss(expected);
    EXPECT_EQ(ReadBytes(file), Render(expected));
    EXPECT_EQ(games.back().After, expected);
}

// Writes that fail now and then (a full disk) keep their games, and the next write that gets
// through stores them after whatever the other processes stored meanwhile: at the end the file
// holds every game of every process, runs as if each write's games came in the order of writing.
TEST(SharedResults, GamesOfFailedWritesCountOnceWithTheNextWrite)
{
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-flaky-" + std::to_string(getpid())));
    const fs::path file = scratch.Path() / "score.ini";
    const TStored start{10, 20, 3, 4, -2};
    WriteBytes(file, Render(start));

    RunWriters(scratch.Path(), [&file](int writer, int goFd, const fs::path& log) {
        PlayGamesOnAFlakyDisk(file, writer, goFd, log);
    });

    // WIN + LOSE after a write tells where its games end in the order of the file.
    std::map<int64_t, TSave> byEnd;
    int failed = 0;
    for (int writer = 0; writer < Writers; ++writer)
        for (const TSave& save :
             ReadSaves(scratch.Path() / ("log-" + std::to_string(writer)), writer, failed)) {
            const int64_t end = int64_t{save.After.Win} + save.After.Lose - start.Win - start.Lose;
            EXPECT_TRUE(byEnd.emplace(end, save).second) << "two writes end at " << end;
        }
    TStored expected = start;
    int64_t stored = 0;
    for (const auto& [end, save] : byEnd) {
        for (const char game : save.Games)
            expected = game == 'W' ? AfterWin(expected) : AfterLoss(expected);
        stored += static_cast<int64_t>(save.Games.size());
        ASSERT_EQ(end, stored) << "writer " << save.Writer;
        ASSERT_EQ(save.After, expected) << "writer " << save.Writer << ": " << Describe(save.After)
                                        << " instead of " << Describe(expected);
    }
    EXPECT_EQ(stored, Writers * GamesEach);
    EXPECT_EQ(ReadBytes(file), Render(expected));
    std::printf("[ figures  ] %d writers, %d games each, %d writes failed\n", Writers, GamesEach,
                failed);
    EXPECT_GT(failed, 0);
}

// A lock taken before a fork is the child's too: it stays taken until both have let it go.
TEST(SharedResults, LockTakenBeforeAForkIsHeldUntilParentAndChildLetGo)
{
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-forked-" + std::to_string(getpid())));
    const std::string file = (scratch.Path() / "score.ini").string();
    auto lock = FileSystem::LockFile(file);
    ASSERT_NE(lock, nullptr);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(go[1]);
        char end;
        [[maybe_unused]] const ssize_t n = read(go[0], &end, 1); // returns at the parent's close
        _exit(0);
    }
    close(go[0]);
    lock.reset();
    FileSystemTestHooks::lockWaitMilliseconds = 100;
    EXPECT_EQ(FileSystem::LockFile(file), nullptr) << "the child's share of the lock went";
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_NE(FileSystem::LockFile(file), nullptr) << "the lock stayed after both let go";
    FileSystemTestHooks::lockWaitMilliseconds = FileSystem::LockWaitMilliseconds;
}
