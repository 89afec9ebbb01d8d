// The writers' lock on POSIX systems: flock on a lock file beside the file.
#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

class TPosixFileLock final : public FileSystem::TFileLock
{
public:
    TPosixFileLock(int Fd, std::string Name) : FFd(Fd), FName(std::move(Name)) {}
    // The name goes while the lock is still held, so a waiter that gets the lock next sees that
    // its file is no longer the lock file and starts again.
    ~TPosixFileLock() override
    {
        unlink(FName.c_str());
        close(FFd);
    }
    TPosixFileLock(const TPosixFileLock&) = delete;
    TPosixFileLock& operator=(const TPosixFileLock&) = delete;

private:
    int FFd;
    std::string FName;
};

// Open for writing where possible: an exclusive lock over NFS needs it. A lock file that another
// user left behind may only be readable, which is enough for flock elsewhere. O_NONBLOCK keeps a
// FIFO under the name from blocking the open; anything but a plain file is refused.
int OpenLockFile(const std::string& name)
{
    constexpr int Flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = open(name.c_str(), O_RDWR | Flags, 0666);
    if (fd < 0 && errno == EACCES)
        fd = open(name.c_str(), O_RDONLY | Flags, 0666);
    struct stat status
    {
    };
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

enum class TLockTry { Locked, Busy, CannotLock, Failed };

TLockTry Classified(int error)
{
    if (error == EWOULDBLOCK || error == EINTR)
        return TLockTry::Busy;
    // No lock manager (NFSv3 without one), no flock on this file system, or an NFSv4 server
    // that will not lock a descriptor open for reading only.
    if (error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
        error == EBADF)
        return TLockTry::CannotLock;
    return TLockTry::Failed;
}

TLockTry TryLock(int fd)
{
    const int injected = FileSystemTestHooks::lockError;
    if (injected != 0)
        return Classified(injected);
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? TLockTry::Locked : Classified(errno);
}

// Whether the locked file is still the one under the name, not one a holder has removed since.
bool IsUnderName(int fd, const std::string& name)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A blocking wait for the lock, given up at the deadline. The wait runs on a thread of its own,
// since flock cannot wait for a limited time, and blocks in the kernel, whose queue gives the
// waiters their turns in order. A wait given up is broken by a signal sent to that thread alone,
// whose handler does nothing: installed without SA_RESTART, it makes flock return with EINTR. The
// thread is joined before the wait returns, so that no thread and no descriptor outlive it.
int WakeSignal()
{
    return SIGRTMIN + 2;
}

void Woken(int) {}

// Breaks the wait of the waiting thread. The model's tests under node have no threads (the
// waiting thread cannot be made there, and a wait fails at once), nor this call.
void Wake(std::thread& Waiter)
{
#ifdef __EMSCRIPTEN__
    (void)Waiter;
#else
    pthread_kill(Waiter.native_handle(), WakeSignal());
#endif
}

bool CanWake()
{
    static const bool installed = [] {
        struct sigaction action
        {
        };
        action.sa_handler = Woken;
        sigemptyset(&action.sa_mask);
        return sigaction(WakeSignal(), &action, nullptr) == 0;
    }();
    return installed;
}

struct TWait
{
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    int Error = 0; // 0 once locked
    std::atomic<bool> GivenUp = false;
};

void WaitOnThread(int fd, TWait& wait)
{
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, WakeSignal());
    pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
    int error = EINTR;
    while (error == EINTR && !wait.GivenUp)
        error = flock(fd, LOCK_EX) == 0 ? 0 : errno;
    {
        const std::lock_guard<std::mutex> guard(wait.Mutex);
        wait.Finished = true;
        wait.Error = error;
    }
    wait.Done.notify_one();
}

TLockTry WaitForLock(int fd, Clock::time_point deadline)
{
    if (!CanWake())
        return TLockTry::Failed;
    TWait wait;
    std::thread waiter;
    try {
        waiter = std::thread(WaitOnThread, fd, std::ref(wait));
    } catch (const std::system_error&) {
        return TLockTry::Failed;
    }
    const auto finished = [&wait] { return wait.Finished; };
    std::unique_lock<std::mutex> guard(wait.Mutex);
    if (!wait.Done.wait_until(guard, deadline, finished)) {
        // Sent again until it lands: the first may come before the thread is inside flock.
        wait.GivenUp = true;
        do
            Wake(waiter);
        while (!wait.Done.wait_for(guard, std::chrono::milliseconds(1), finished));
    }
    guard.unlock();
    waiter.join();
    // A lock that came as the wait was given up is kept; a broken wait reads as busy.
    return wait.Error == 0 ? TLockTry::Locked : Classified(wait.Error);
}
} // namespace

std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const std::string name = LockFileName(Path);
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(FileSystemTestHooks::lockWaitMilliseconds);
    while (true) {
        const int fd = OpenLockFile(name);
        if (fd < 0)
            return nullptr;
        TLockTry result = TryLock(fd);
        if (result == TLockTry::Busy)
            result = WaitForLock(fd, deadline);
        switch (result) {
        case TLockTry::Locked:
            if (IsUnderName(fd, name))
                return std::make_unique<TPosixFileLock>(fd, name);
            close(fd);
            continue;
        case TLockTry::CannotLock:
            return std::make_unique<TPosixFileLock>(fd, name);
        case TLockTry::Busy:
        case TLockTry::Failed:
            close(fd);
            return nullptr;
        }
    }
}
