// A process killed while it writes the results file. A child records games in a loop, the test
// kills it with SIGKILL at a random moment, many times over, and after each kill reads the file:
// it must be a complete file holding the values after some whole game result of the child's,
// never empty, cut short, mixed up or with a result half stored (a win counted, its runs not).

#include "Score.h"
#include "StoredScore.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {
constexpr int Kills = 200;
// A child that has written this often without being killed has gone wrong.
constexpr int64_t MaxChildWrites = 2'000'000;

std::string Render(const TStored& s)
{
    return RenderStored(s, "poramina");
}

// The child's game results, drawn alike by the child and by the test: mostly wins and losses,
// now and then the results erased.
class TRecordStream
{
public:
    explicit TRecordStream(uint32_t Seed) : FRandom(Seed) {}
    TRecordOp Next()
    {
        const uint32_t draw = FRandom() % 100;
        return draw < 47 ? TRecordOp::Win : draw < 94 ? TRecordOp::Loss : TRecordOp::Erase;
    }

private:
    std::mt19937 FRandom;
};

// The child: loads the record as the game does, says it is ready, then records for ever; asked
// to, it also says when its first game is recorded.
[[noreturn]] void RecordForEver(const fs::path& file, uint32_t seed, int readyFd,
                                bool sayFirstGame = false)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string failure;
    try {
        auto score = LoadScore(file.string());
        const char ready = 'r';
        if (write(readyFd, &ready, 1) != 1)
            _exit(4);
        TRecordStream stream(seed);
        for (int64_t n = 0; n < MaxChildWrites; ++n) {
            switch (stream.Next()) {
            case TRecordOp::Win:
                RecordWin(*score, file.string());
                break;
            case TRecordOp::Loss:
                RecordLoss(*score, file.string());
                break;
            case TRecordOp::Erase:
                EraseScore(score, file.string());
                break;
            }
            const char recorded = 'g';
            if (sayFirstGame && n == 0 && write(readyFd, &recorded, 1) != 1)
                _exit(4);
        }
        failure = "never killed";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    [[maybe_unused]] const ssize_t n = write(readyFd, failure.data(), failure.size());
    _exit(3);
}

// Where a child starting from Before stood when the file held Text: the number of its key
// changes that had reached the file, and whether the file then held only some keys of a game.
// Some texts are both a game half stored and, games later, a whole result (a loss with only its
// LOSE and LSTREAK written can read as a later win's whole result), so a whole result found
// anywhere within the limit is the answer, and a half-stored one only if there is none.
struct TWritePoint
{
    int64_t Writes = -1; // -1: the text is none of the first Limit writes
    bool MidRecord = false;
};

TWritePoint WritePointOf(const std::string& text, const TStored& before, uint32_t seed,
                         int64_t limit)
{
    if (text == Render(before))
        return {0, false};
    TRecordStream stream(seed);
    TStored state = before;
    int64_t writes = 0;
    TWritePoint halfStored;
    while (writes < limit) {
        const std::vector<TStored> steps = StepsOf(stream.Next(), state);
        for (size_t i = 0; i + 1 < steps.size(); ++i)
            if (halfStored.Writes < 0 && Render(steps[i]) == text)
                halfStored = {writes + static_cast<int64_t>(i) + 1, true};
        writes += static_cast<int64_t>(steps.size());
        state = steps.back();
        if (Render(state) == text)
            return {writes, false};
    }
    return halfStored;
}

// The current run never exceeds the longest run of its kind.
bool RunsAgree(const TStored& s)
{
    return s.Now > 0 ? s.WStreak >= s.Now : s.Now == 0 || s.LStreak >= -int64_t{s.Now};
}

// How long a forked child takes from saying it is ready to the end of its first game. That is
// longer than a game in the parent, as the child's pages are copied when it first writes them;
// under the sanitizers, with their large shadow memory, several times longer.
std::optional<std::chrono::microseconds> FirstGameOfChild(const fs::path& file)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        RecordForEver(file, 1, fds[1], true);
    }
    close(fds[1]);
    char said[2] = {};
    const bool ready = read(fds[0], &said[0], 1) == 1;
    const auto start = std::chrono::steady_clock::now();
    const bool recorded = ready && read(fds[0], &said[1], 1) == 1;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    if (!recorded || said[0] != 'r' || said[1] != 'g')
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed);
}

struct TKillFigures
{
    int Kills = 0;
    int Untouched = 0;     // the child had not finished a key write yet
    int MidRecord = 0;     // the file held some keys of a game and not the others
    int TemporaryLeft = 0; // a temporary file lay there after the kill
    int64_t KeyWrites = 0; // key writes that reached the file, over all kills
};
} // namespace

TEST(KilledWriter, ResultsFileIsAlwaysAWholeOldOrNewContent)
{
    const TScratchFolder scratchFolder(fs::temp_directory_path() /
                                       ("poramina-killed-" + std::to_string(getpid())));
    const fs::path& folder = scratchFolder.Path();
    const fs::path file = folder / "score.ini";
    TStored stored{5, 3, 2, 1, -1};
    WriteBytes(file, Render(stored));

    // How long a child's first game and one recorded game take here, so that the kills fall
    // across the first few games of a child. Measured on a file of their own, in a folder of
    // its own, for a kill may leave that file's temporary file behind.
    const fs::path probeFolder = folder / "probe";
    fs::create_directory(probeFolder);
    const fs::path scratch = probeFolder / "score.ini";
    WriteBytes(scratch, Render(stored));
    const auto firstGame = FirstGameOfChild(scratch);
    ASSERT_TRUE(firstGame.has_value()) << "the probing child did not record a game";
    auto probe = LoadScore(scratch.string());
    const auto start = std::chrono::steady_clock::now();
    constexpr int ProbeGames = 30;
    for (int i = 0; i < ProbeGames; ++i)
        (i % 2 ? RecordLoss : RecordWin)(*probe, scratch.string());
    const auto perGame = (std::chrono::steady_clock::now() - start) / ProbeGames;
    fs::remove_all(probeFolder);
    const auto longest =
        *firstGame + std::chrono::duration_cast<std::chrono::microseconds>(perGame * 2);

    std::mt19937 random(0x5C0E'F11E);
    std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(longest.count(), 50));
    TKillFigures figures;
    bool lockFileMade = false;
    for (int round = 0; round < Kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const uint32_t seed = random();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RecordForEver(file, seed, fds[1]);
        }
        close(fds[1]);
        char ready = 0;
        const bool started = read(fds[0], &ready, 1) == 1 && ready == 'r';
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string childSaid;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            childSaid.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        ASSERT_TRUE(started) << "the child did not start: " << childSaid;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << childSaid;

        const std::string text = ReadBytes(file);
        const auto parsed = ParseStored(text);
        ASSERT_TRUE(parsed.has_value()) << "not a complete results file:\n" << text;
        const TWritePoint point = WritePointOf(text, stored, seed, MaxChildWrites);
        ASSERT_GE(point.Writes, 0) << "values that no write made: " << Describe(*parsed)
                                   << "\nbefore the child: " << Describe(stored) << "\n"
                                   << text;
        EXPECT_FALSE(point.MidRecord) << "a result half stored: " << Describe(*parsed);
        EXPECT_TRUE(RunsAgree(*parsed)) << "the runs disagree: " << Describe(*parsed);

        ++figures.Kills;
        figures.KeyWrites += point.Writes;
        figures.Untouched += point.Writes == 0 ? 1 : 0;
        figures.MidRecord += point.MidRecord ? 1 : 0;

        // A kill inside a write may leave its temporary file behind, under its fixed name; the
        // next child's first write takes it over. The lock file, once a write has made it, stays
        // whatever happens; a child killed before its first write may not have made it yet.
        lockFileMade = lockFileMade || point.Writes > 0;
        if (lockFileMade) {
            EXPECT_TRUE(fs::is_regular_file(folder / ".score.ini.lock"));
        }
        lockFileMade = lockFileMade || fs::exists(folder / ".score.ini.lock");
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name == "score.ini" || name == ".score.ini.lock")
                continue;
            EXPECT_EQ(name, ".score.ini.tmp") << "stray file " << name;
            figures.TemporaryLeft += name == ".score.ini.tmp" ? 1 : 0;
        }
        stored = *parsed;
    }

    std::printf("[ figures  ] %d kills, a child's first game recorded in about %lld us, a game "
                "in about %lld us; %lld key writes "
                "reached the file; %d kills before any write of the child, %d with a result half "
                "stored; a temporary file lay there after %d kills\n",
                figures.Kills, static_cast<long long>(firstGame->count()),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(perGame).count()),
                static_cast<long long>(figures.KeyWrites), figures.Untouched, figures.MidRecord,
                figures.TemporaryLeft);
    EXPECT_EQ(figures.Kills, Kills);
    // The kills must have fallen among the writes, or the test has proved nothing.
    EXPECT_GT(figures.KeyWrites, 0);
    EXPECT_GT(figures.TemporaryLeft, 0);

    // One more game clears whatever the last child left.
    auto last = LoadScore(file.string());
    RecordWin(*last, file.string());
    EXPECT_EQ(ParseStored(ReadBytes(file)), AfterWin(stored));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".score.ini.lock", "score.ini"}));
}
