#include "DealCheck.h"

#include <array>
#include <cstdio>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr size_t MaxReportedFailures = 10;

TCheckResult CheckNumbers(const TLayout& layout, int32_t first, int32_t last, int32_t step)
{
    TCheckResult result;
    for (int64_t number = first; number <= last; number += step) {
        ++result.Checked;
        if (!CheckDeal(layout, static_cast<int32_t>(number))) {
            ++result.Failed;
            if (result.FirstFailures.size() < MaxReportedFailures)
                result.FirstFailures.push_back(static_cast<int32_t>(number));
        }
    }
    return result;
}

// The generator has one state for the whole process, so parallel deals need processes of their
// own. Each worker sends back its counts and its first failures through a pipe.
struct WorkerReport
{
    int64_t checked = 0;
    int64_t failed = 0;
    int32_t failures[MaxReportedFailures] = {};
    int32_t failureCount = 0;
};

bool ReadAll(int fd, void* buffer, size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

[[noreturn]] void RunWorker(int fd, const TLayout& layout, int32_t first, int32_t last, int step)
{
    WorkerReport report;
    try {
        const TCheckResult result = CheckNumbers(layout, first, last, step);
        report.checked = result.Checked;
        report.failed = result.Failed;
        for (int32_t number : result.FirstFailures)
            report.failures[report.failureCount++] = number;
    } catch (const std::exception&) {
        report.checked = -1;
    }
    const bool sent = write(fd, &report, sizeof(report)) == static_cast<ssize_t>(sizeof(report));
    _exit(sent ? 0 : 1);
}
} // namespace

TLayout TLayout::FromFile(const std::string& FileName)
{
    TBoard board;
    board.LoadFromFile(FileName);
    return TLayout{board.Cells(), board.Count()};
}

bool ReplayDeal(TBoard& Board, const TDealTrace& Trace)
{
    for (size_t i = 0; i < Trace.Pairs.size(); ++i) {
        const TDealtPair& pair = Trace.Pairs[i];
        if (!Board.IsFree(pair.First.X, pair.First.Y, pair.First.Z) ||
            !Board.IsFree(pair.Second.X, pair.Second.Y, pair.Second.Z))
            return false;
        const int32_t expected = i + 1 == Trace.Pairs.size() ? RemoveBoardEmpty : RemovePlayOn;
        if (Board.RemovePair(pair.First, pair.Second) != expected)
            return false;
    }
    return Board.Count() == 0;
}

bool CheckDeal(const TLayout& Layout, int32_t Number)
{
    TBoard board;
    TDealTrace trace;
    Layout.ApplyTo(board);
    try {
        board.Deal(Number, &trace);
    } catch (const std::exception&) {
        return false;
    }
    return trace.Pairs.size() == TileCount / 2 && ReplayDeal(board, trace);
}

TCheckResult CheckDealRange(const TLayout& Layout, int32_t First, int32_t Last, int Workers)
{
    if (Workers <= 1)
        return CheckNumbers(Layout, First, Last, 1);

    std::fflush(nullptr);
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < Workers && int64_t{First} + w <= Last; ++w) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            RunWorker(fds[1], Layout, First + w, Last, Workers);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        children.emplace_back(pid, fds[0]);
    }

    TCheckResult total;
    for (auto [pid, fd] : children) {
        WorkerReport report;
        const bool ok = ReadAll(fd, &report, sizeof(report)) && report.checked >= 0;
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!ok) {
            total.Failed += 1; // a worker that died proves nothing about its numbers
            continue;
        }
        total.Checked += report.checked;
        total.Failed += report.failed;
        for (int32_t i = 0; i < report.failureCount; ++i)
            if (total.FirstFailures.size() < MaxReportedFailures)
                total.FirstFailures.push_back(report.failures[i]);
    }
    return total;
}
