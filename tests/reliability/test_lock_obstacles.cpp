// What may stand under the lock file's name: a lock that another writer holds and does not let
// go, a FIFO, a folder, a link, another user's file. Each write must come back within the lock's
// bound with either its save or the write error, never wait for ever; once the obstacle has gone,
// the next write stores every game that the record kept, those of a failed write included.
//
// Each case runs in a child process. As root the child writes as another user (its effective
// user only, so that it may take root back to set up and clear the obstacle); that user cannot
// open a lock file of root's for writing and falls back to opening it for reading.

#include "ChildProcess.h"
#include "Score.h"
#include "StoredScore.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
constexpr int ShortWaitMilliseconds = 200;

const TStored Start{12, 7, 4, 3, -2};

// What a case puts under the lock file's name, and takes away again. Both run as root when the
// test runs as root. Held keeps whatever must live until the obstacle goes.
struct TObstacle
{
    const char* Name;
    std::function<void(const fs::path& lock, const fs::path& file,
                       std::unique_ptr<FileSystem::TFileLock>& held)>
        Put;
    bool Saved; // whether the write with the obstacle in place gets through
};

void Remove(const fs::path& lock)
{
    std::error_code ignored;
    fs::remove_all(lock, ignored);
}

const TObstacle Obstacles[] = {
    {"HeldLock",
     [](const fs::path&, const fs::path& file, std::unique_ptr<FileSystem::TFileLock>& held) {
         held = FileSystem::LockFile(file.string());
     },
     false},
    {"ReadOnlyFifo",
     [](const fs::path& lock, const fs::path&, std::unique_ptr<FileSystem::TFileLock>&) {
         mkfifo(lock.c_str(), 0444);
         chmod(lock.c_str(), 0444);
     },
     false},
    {"Folder",
     [](const fs::path& lock, const fs::path&, std::unique_ptr<FileSystem::TFileLock>&) {
         fs::create_directory(lock);
     },
     false},
    {"Link",
     [](const fs::path& lock, const fs::path& file, std::unique_ptr<FileSystem::TFileLock>&) {
         fs::create_symlink(file.parent_path() / "victim", lock);
     },
     false},
    {"FileOfAnotherUser",
     [](const fs::path& lock, const fs::path&, std::unique_ptr<FileSystem::TFileLock>&) {
         WriteBytes(lock, "");
         chmod(lock.c_str(), 0444);
     },
     true},
};

void PrintTo(const TObstacle& obstacle, std::ostream* out)
{
    *out << obstacle.Name;
}

bool BecomeWriter(bool asRoot)
{
    return !asRoot || (setegid(NoGroup) == 0 && seteuid(Nobody) == 0);
}

bool BecomeRoot(bool asRoot)
{
    return !asRoot || (seteuid(0) == 0 && setegid(0) == 0);
}

std::string Attempt(const std::function<void()>& write)
{
    try {
        write();
        return "saved";
    } catch (const EIniFileError& error) {
        return error.what();
    }
}

class LockObstacle : public ::testing::TestWithParam<TObstacle>
{
};

TEST_P(LockObstacle, WriteReturnsAndTheNextOneStoresTheKeptGames)
{
    const TObstacle& obstacle = GetParam();
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-obstacle-" + std::to_string(getpid())));
    const fs::path file = scratch.Path() / "score.ini";
    const fs::path lock = scratch.Path() / ".score.ini.lock";
    const fs::path victim = scratch.Path() / "victim";
    WriteBytes(file, RenderStored(Start, "results"));
    WriteBytes(victim, "keep");
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // A folder that everyone may write to and only its owner may clear, as /tmp.
        chmod(scratch.Path().c_str(), 01777);
        ASSERT_EQ(chown(file.c_str(), Nobody, NoGroup), 0);
    }

    const TChildResult child = RunInChild([&] {
        std::unique_ptr<FileSystem::TFileLock> held;
        obstacle.Put(lock, file, held);
        if (!BecomeWriter(asRoot))
            return std::vector<std::string>{"cannot become another user"};
        FileSystemTestHooks::lockWaitMilliseconds = ShortWaitMilliseconds;
        auto score = LoadScore(file.string());
        const std::string first = Attempt([&] { RecordWin(*score, file.string()); });
        const std::string during = ReadBytes(file);
        if (!BecomeRoot(asRoot))
            return std::vector<std::string>{"cannot take root back"};
        held.reset();
        Remove(lock);
        if (!BecomeWriter(asRoot))
            return std::vector<std::string>{"cannot become another user"};
        const std::string second = Attempt([&] { RecordLoss(*score, file.string()); });
        return std::vector<std::string>{first, during, second};
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    ASSERT_EQ(child.Fields.size(), 3u) << child.Fields[0];

    const std::string refusal = file.string() + " に書き込めません";
    const TStored won = AfterWin(Start);
    EXPECT_EQ(child.Fields[0], obstacle.Saved ? "saved" : refusal);
    EXPECT_EQ(child.Fields[1], RenderStored(obstacle.Saved ? won : Start, "results"));
    EXPECT_EQ(child.Fields[2], "saved");
    EXPECT_EQ(ReadBytes(file), RenderStored(AfterLoss(won), "results"));
    EXPECT_EQ(ReadBytes(victim), "keep");
}

INSTANTIATE_TEST_SUITE_P(Obstacles, LockObstacle, ::testing::ValuesIn(Obstacles),
                         [](const ::testing::TestParamInfo<TObstacle>& info) {
                             return std::string(info.param.Name);
                         });

// A file system that cannot lock: the writes go ahead as a lone writer's would. Any other
// failure of the lock is the write error.
struct TLockFailure
{
    const char* Name;
    int Error;
    bool Saved;
};

const TLockFailure LockFailures[] = {
    {"NoLockManager", ENOLCK, true},    {"NoFlock", ENOSYS, true},
    {"NotSupported", EOPNOTSUPP, true}, {"ReadOnlyOpenOnNfs4", EBADF, true},
    {"InputOutputError", EIO, false},
};

void PrintTo(const TLockFailure& failure, std::ostream* out)
{
    *out << failure.Name;
}

class LockFailure : public ::testing::TestWithParam<TLockFailure>
{
protected:
    void TearDown() override { FileSystemTestHooks::lockError = 0; }
};

TEST_P(LockFailure, WritesAsALoneWriterWhereTheFileSystemCannotLock)
{
    const TLockFailure& failure = GetParam();
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-nolock-" + std::to_string(getpid())));
    const fs::path file = scratch.Path() / "score.ini";
    WriteBytes(file, RenderStored(Start, "results"));
    auto score = LoadScore(file.string());

    FileSystemTestHooks::lockError = failure.Error;
    const std::string win = Attempt([&] { RecordWin(*score, file.string()); });
    const std::string loss = Attempt([&] { RecordLoss(*score, file.string()); });
    FileSystemTestHooks::lockError = 0;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    if (failure.Saved) {
        // The lock file stays, as it does where locks work.
        EXPECT_EQ(names, (std::vector<std::string>{".score.ini.lock", "score.ini"}))
            << "a temporary file stayed";
        EXPECT_EQ(win, "saved");
        EXPECT_EQ(loss, "saved");
        EXPECT_EQ(ReadBytes(file), RenderStored(AfterLoss(AfterWin(Start)), "results"));
    } else {
        EXPECT_EQ(win, file.string() + " に書き込めません");
        EXPECT_EQ(loss, win);
        EXPECT_EQ(ReadBytes(file), RenderStored(Start, "results"));
        // Once the lock works again, the kept games are stored.
        RecordWin(*score, file.string());
        EXPECT_EQ(ReadBytes(file), RenderStored(AfterWin(AfterLoss(AfterWin(Start))), "results"));
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, LockFailure, ::testing::ValuesIn(LockFailures),
                         [](const ::testing::TestParamInfo<TLockFailure>& info) {
                             return std::string(info.param.Name);
                         });
size_t EntriesIn(const fs::path& folder)
{
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A wait for a lock that another process holds on to ends at its bound, and leaves nothing of
// itself behind: no thread still waiting, no descriptor still open.
TEST(LockWait, GivenUpLeavesNoThreadAndNoDescriptor)
{
    const TScratchFolder scratch(fs::temp_directory_path() /
                                 ("poramina-waits-" + std::to_string(getpid())));
    const fs::path file = scratch.Path() / "score.ini";
    int held[2], go[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(held[0]);
        close(go[1]);
        const auto lock = FileSystem::LockFile(file.string());
        const char taken = lock ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = write(held[1], &taken, 1);
        char end = 0;
        n = read(go[0], &end, 1); // returns at the parent's close
        _exit(0);
    }
    close(held[1]);
    close(go[0]);
    char taken = 0;
    ASSERT_EQ(read(held[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');

    const size_t threads = EntriesIn("/proc/self/task");
    const size_t descriptors = EntriesIn("/proc/self/fd");
    FileSystemTestHooks::lockWaitMilliseconds = 50;
    for (int wait = 0; wait < 5; ++wait)
        EXPECT_EQ(FileSystem::LockFile(file.string()), nullptr);
    FileSystemTestHooks::lockWaitMilliseconds = FileSystem::LockWaitMilliseconds;
    EXPECT_EQ(EntriesIn("/proc/self/task"), threads);
    EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors);

    close(go[1]);
    close(held[0]);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // With the holder gone the lock is free again.
    EXPECT_NE(FileSystem::LockFile(file.string()), nullptr);
}
} // namespace
