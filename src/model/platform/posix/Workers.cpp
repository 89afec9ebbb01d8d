// Each share in a child process of its own, which sends back what the share gives through a pipe.
#include "platform/Workers.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct TChild
{
    pid_t Pid;
    int Pipe; // the reading end
};

// Loops because write may put only part of the data into a pipe; an interrupted call is retried,
// and a zero or failed write ends with false.
bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = write(fd, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Reads until the writer's end is closed: true only at end of file, false on a read error.
bool ReadToEnd(int fd, std::string& data)
{
    char part[4096];
    while (true) {
        const ssize_t got = read(fd, part, sizeof part);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        data.append(part, static_cast<size_t>(got));
    }
}

// _exit skips the atexit handlers and stdio buffers copied from the parent; a share that throws
// exits with 1, so the parent sees a failure.
[[noreturn]] void RunChild(int fd, int share, const std::function<std::string(int)>& Share)
{
    try {
        _exit(WriteAll(fd, Share(share)) ? 0 : 1);
    } catch (...) {
        _exit(1);
    }
}

std::optional<TChild> StartChild(int share, const std::function<std::string(int)>& Share)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], share, Share);
    }
    // The parent closes its write end, so its read sees end of file once the child is done.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return std::nullopt;
    }
    return TChild{pid, fds[0]};
}

std::optional<std::string> Collect(const TChild& child)
{
    std::string data;
    const bool read = ReadToEnd(child.Pipe, data);
    close(child.Pipe);
    int status = 0;
    while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A read error, a death by signal or a nonzero exit all give no result for the share.
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return data;
}
} // namespace

int Workers::ProcessorCount()
{
#ifdef __linux__
    // The processors this process is allowed, fewer than the machine's under taskset or a
    // container's limit.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::vector<std::optional<std::string>>
Workers::RunShares(int Count, const std::function<std::string(int)>& Share)
{
    std::vector<std::optional<TChild>> children;
    // Every child is started before any is collected, so the shares run at once; a share that
    // could not be forked runs in this process when its turn to be collected comes.
    for (int share = 0; share < Count; ++share)
        children.push_back(StartChild(share, Share));
    std::vector<std::optional<std::string>> results;
    for (int share = 0; share < Count; ++share) {
        const auto& child = children[static_cast<size_t>(share)];
        results.push_back(child ? Collect(*child) : std::optional<std::string>(Share(share)));
    }
    return results;
}
