// A write in place (a file with two names here) killed at every step: a child makes one write
// under ptrace, stopped before and after each of its system calls that change a file, a folder
// or a lock (those that only read change nothing that a kill could leave), and is killed at the
// n-th stop, for every n until the write ends by itself. After each kill a reader that
// takes no lock sees the whole old or the whole new text, and so does the next writer, which
// leaves nothing beside the file but the lock file.

#include "StoredScore.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct TInPlaceCase
{
    const char* Name;
    std::string Before;
    std::vector<TIniFile::TKeyValue> Write;
    // Kills at every Stride-th stop: each run of the large file moves many megabytes.
    int Stride;
};

const std::string Results = "[SCORE]\nWIN=41\nLOSE=17\nWSTREAK=6\nLSTREAK=4\nNOW=-10\n";
// Far more than one block of the file system and one read of the writer.
const std::string LargeComment = "; " + std::string(2 * 1024 * 1024, 'x') + "\n";

const TInPlaceCase InPlaceCases[] = {
    {"TextShrinks", Results, {{"LOSE", 18}, {"LSTREAK", 11}, {"NOW", 1}}, 1},
    {"TextGrows", "[SCORE]\nWIN=9\nNOW=1\n", {{"WIN", 10}, {"WSTREAK", 10}, {"NOW", -1}}, 1},
    {"TwoMebibyteFile", LargeComment + Results, {{"WIN", 42}, {"NOW", 1}}, 5},
};

void PrintTo(const TInPlaceCase& c, std::ostream* out)
{
    *out << c.Name;
}

class InPlaceKills : public ::testing::TestWithParam<TInPlaceCase>
{
protected:
    void SetUp() override
    {
        File = Folder.Path() / "score.ini";
        Link = Folder.Path() / "other" / "score.ini";
        fs::create_directory(Link.parent_path());
    }

    // The file as the case starts it, with a second name in another folder.
    void Reset(const std::string& text) const
    {
        for (const auto& entry : fs::directory_iterator(Folder.Path()))
            if (entry.is_regular_file())
                fs::remove(entry.path());
        fs::remove(Link);
        WriteBytes(File, text);
        fs::create_hard_link(File, Link);
    }

    std::string Written(const std::string& before, const TInPlaceCase& c) const
    {
        Reset(before);
        TIniFile(File.string()).WriteIntegers("SCORE", c.Write);
        return ReadBytes(File);
    }

    std::vector<std::string> Beside() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path()))
            if (entry.path() != File && entry.path() != Link.parent_path())
                names.push_back(entry.path().filename().string());
        return names;
    }

    // In memory where the machine has such a folder: a kill, not a power cut, is tested here,
    // and the hundreds of writes then take no time flushing to a disk.
    static fs::path Base()
    {
        std::error_code error;
        return fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm")
                                                   : fs::temp_directory_path();
    }

    TScratchFolder Folder{Base() / ("poramina-inplace-" + std::to_string(getpid()))};
    fs::path File;
    fs::path Link;
};

// The system calls after which a killed writer may have left something changed.
const int ChangingCalls[] = {
    SYS_open,      SYS_openat,   SYS_creat, SYS_write,     SYS_writev, SYS_pwrite64,
    SYS_ftruncate, SYS_truncate, SYS_fsync, SYS_fdatasync, SYS_unlink, SYS_unlinkat,
    SYS_rename,    SYS_renameat, SYS_link,  SYS_linkat,    SYS_fchmod, SYS_fchown,
    SYS_fsetxattr, SYS_close,    SYS_fcntl, SYS_flock,     SYS_mkdir,  SYS_renameat2,
};

// A filter that hands each of ChangingCalls to the tracer and lets every other call through.
bool StopAtChangingCalls()
{
    constexpr size_t Count = std::size(ChangingCalls);
    std::vector<sock_filter> program{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (size_t i = 0; i < Count; ++i)
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                                   static_cast<uint32_t>(ChangingCalls[i]),
                                   static_cast<uint8_t>(Count - i), 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The child: stops for its tracer, makes the write, ends.
[[noreturn]] void WriteTraced(const fs::path& file, const TInPlaceCase& c)
{
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        _exit(5);
    raise(SIGSTOP);
    if (!StopAtChangingCalls())
        _exit(6);
    try {
        TIniFile(file.string()).WriteIntegers("SCORE", c.Write);
    } catch (...) {
        _exit(3);
    }
    _exit(0);
}

enum class TRun { Killed, Finished, Failed };

// Runs the write and kills it at its stop number Stops: before a changing call when even,
// after one when odd. Finished when it ended before.
TRun RunUntilStop(const fs::path& file, const TInPlaceCase& c, int stops)
{
    const pid_t pid = fork();
    if (pid < 0)
        return TRun::Failed;
    if (pid == 0)
        WriteTraced(file, c);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return TRun::Failed;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL);
    for (int stop = 0; stop < stops; ++stop) {
        // From a filter's stop, PTRACE_SYSCALL stops again when the call returns.
        const auto request = stop % 2 == 0 ? PTRACE_CONT : PTRACE_SYSCALL;
        if (ptrace(request, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, 0) != pid)
            return TRun::Failed;
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? TRun::Finished : TRun::Failed;
        if (!WIFSTOPPED(status))
            return TRun::Failed;
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return TRun::Killed;
}
} // namespace

TEST_P(InPlaceKills, EveryStepLeavesTheWholeOldOrTheWholeNewText)
{
    const TInPlaceCase& c = GetParam();
    const std::string after = Written(c.Before, c);
    ASSERT_NE(after, c.Before);
    const TIniFile::TKeyValue next[] = {{"NEXT", 1}};
    std::string nextAfterOld;
    std::string nextAfterNew;
    {
        Reset(c.Before);
        TIniFile(File.string()).WriteIntegers("SCORE", next);
        nextAfterOld = ReadBytes(File);
        Reset(after);
        TIniFile(File.string()).WriteIntegers("SCORE", next);
        nextAfterNew = ReadBytes(File);
    }

    int kills = 0;
    int sawNew = 0;
    for (int stops = 0;; stops += c.Stride) {
        SCOPED_TRACE("killed at stop " + std::to_string(stops));
        Reset(c.Before);
        const TRun run = RunUntilStop(File, c, stops);
        ASSERT_NE(run, TRun::Failed);
        if (run == TRun::Finished)
            break;
        ++kills;
        std::string seen;
        ASSERT_EQ(FileSystem::ReadWholeFile(File.string(), TIniFile::MaxFileBytes, seen),
                  FileSystem::TReadResult::Read);
        ASSERT_TRUE(seen == c.Before || seen == after)
            << "a reader sees neither text (" << seen.size() << " bytes):\n"
            << seen.substr(seen.size() > 200 ? seen.size() - 200 : 0);
        sawNew += seen == after ? 1 : 0;

        TIniFile(File.string()).WriteIntegers("SCORE", next);
        const std::string nextText = ReadBytes(File);
        ASSERT_EQ(nextText, seen == after ? nextAfterNew : nextAfterOld)
            << "the next writer went on from another text";
        ASSERT_EQ(ReadBytes(Link), nextText) << "the file was split from its other name";
        for (const std::string& name : Beside())
            EXPECT_EQ(name, ".score.ini.lock") << "left beside the file";
    }
    std::printf("[ figures  ] %s: killed at %d stops, the new text seen after %d of them\n", c.Name,
                kills, sawNew);
    EXPECT_GT(kills * c.Stride, 40);
    EXPECT_GT(sawNew, 0);
    EXPECT_LT(sawNew, kills);
}

INSTANTIATE_TEST_SUITE_P(Texts, InPlaceKills, ::testing::ValuesIn(InPlaceCases),
                         [](const ::testing::TestParamInfo<TInPlaceCase>& info) {
                             return std::string(info.param.Name);
                         });
