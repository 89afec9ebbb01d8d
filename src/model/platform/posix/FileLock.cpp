// The writers' lock on POSIX systems: an exclusive lock on one byte of the lock file beside the
// file, and of the file itself when it has several names.
//
// The locks are open-file-description locks: they belong to the open file, not to the process,
// so two locks of one process exclude each other and a child made by fork shares its parent's.
// They conflict with the classic record locks, which is what Wine sets on the host for a Windows
// program's LockFileEx: the Windows build locks the same byte, and the two builds exclude each
// other on one folder.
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
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Far beyond any content, so that a lock there never stands in a reader's way where locks are
// mandatory (a folder shared with Windows machines).
constexpr off_t LockedByte = off_t{1} << 62;

#ifdef __EMSCRIPTEN__
// One process under node, whose file layer knows only the classic locks and grants them at once.
constexpr int SetLock = F_SETLK;
constexpr int SetLockWaiting = F_SETLKW;
#else
constexpr int SetLock = F_OFD_SETLK;
constexpr int SetLockWaiting = F_OFD_SETLKW;
#endif

class TDescriptor
{
public:
    explicit TDescriptor(int Fd = -1) : FFd(Fd) {}
    ~TDescriptor() { Reset(); }
    TDescriptor(TDescriptor&& Other) noexcept : FFd(Other.FFd) { Other.FFd = -1; }
    TDescriptor& operator=(TDescriptor&&) = delete;
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    // Closing releases the lock, unless a child made by fork still has the file open.
    void Reset()
    {
        if (FFd >= 0)
            close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// The lock file's lock, and the file's own when it has several names.
class TPosixFileLock final : public FileSystem::TFileLock
{
public:
    TPosixFileLock(TDescriptor Folder, TDescriptor File)
        : FFolder(std::move(Folder)), FFile(std::move(File))
    {
    }

private:
    TDescriptor FFolder;
    TDescriptor FFile; // declared last: released first
};

bool IsPlainFile(int fd)
{
    struct stat status
    {
    };
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The lock file is made writable for everyone who may write to the folder, whatever the umask:
// a write lock needs a descriptor open for writing, and the file holds nothing. O_NONBLOCK keeps
// a FIFO under the name from blocking the open; anything but a plain file is refused. A lock
// file that the user may only read (another user's, made read-only) is opened for reading.
TDescriptor OpenLockFile(const std::string& name, bool& writable)
{
    constexpr int Flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    writable = true;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
        fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | Flags, 0666);
        if (fd >= 0) {
            fchmod(fd, 0666);
            break;
        }
        if (errno != EEXIST)
            return TDescriptor();
        fd = open(name.c_str(), O_RDWR | Flags);
        if (fd < 0 && errno == EACCES) {
            writable = false;
            fd = open(name.c_str(), O_RDONLY | Flags);
        }
        if (fd < 0 && errno != ENOENT) // ENOENT: removed since, made again
            return TDescriptor();
    }
    TDescriptor lockFile(fd);
    if (lockFile.IsOpen() && !IsPlainFile(fd))
        return TDescriptor();
    return lockFile;
}

// The file itself, open for writing, when it is a plain file with more than one name: it is then
// written in place, never replaced, and each name's folder has a lock file of its own.
TDescriptor OpenFileOfSeveralNames(const std::string& path)
{
    struct stat status
    {
    };
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink < 2)
        return TDescriptor();
    TDescriptor file(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.IsOpen() && !IsPlainFile(file.Get()))
        return TDescriptor();
    return file;
}

enum class TLockTry { Locked, Busy, CannotLock, Failed };

TLockTry Classified(int error)
{
    if (error == EAGAIN || error == EACCES || error == EINTR)
        return TLockTry::Busy;
    // No lock manager (NFSv3 without one), no record locks on this file system, or a server
    // that will not lock a descriptor open for reading only.
    if (error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
        error == EBADF)
        return TLockTry::CannotLock;
    return TLockTry::Failed;
}

struct flock LockedRange(short type)
{
    struct flock range
    {
    };
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = LockedByte;
    range.l_len = 1;
    return range;
}

TLockTry TryLock(int fd, short type)
{
    const int injected = FileSystemTestHooks::lockError;
    if (injected != 0)
        return Classified(injected);
    struct flock range = LockedRange(type);
    return fcntl(fd, SetLock, &range) == 0 ? TLockTry::Locked : Classified(errno);
}

// A blocking wait for the lock, given up at the deadline. The wait runs on a thread of its own,
// since fcntl cannot wait for a limited time, and blocks in the kernel. A wait given up is
// broken by a signal sent to that thread alone, whose handler does nothing: installed without
// SA_RESTART, it makes fcntl return with EINTR. The thread is joined before the wait returns, so
// that no thread and no descriptor outlive it.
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

void WaitOnThread(int fd, short type, TWait& wait)
{
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, WakeSignal());
    pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
    int error = EINTR;
    while (error == EINTR && !wait.GivenUp) {
        struct flock range = LockedRange(type);
        error = fcntl(fd, SetLockWaiting, &range) == 0 ? 0 : errno;
    }
    {
        const std::lock_guard<std::mutex> guard(wait.Mutex);
        wait.Finished = true;
        wait.Error = error;
    }
    wait.Done.notify_one();
}

TLockTry WaitForLock(int fd, short type, Clock::time_point deadline)
{
    if (!CanWake())
        return TLockTry::Failed;
    TWait wait;
    std::thread waiter;
    try {
        waiter = std::thread(WaitOnThread, fd, type, std::ref(wait));
    } catch (const std::system_error&) {
        return TLockTry::Failed;
    }
    const auto finished = [&wait] { return wait.Finished; };
    std::unique_lock<std::mutex> guard(wait.Mutex);
    if (!wait.Done.wait_until(guard, deadline, finished)) {
        // Sent again until it lands: the first may come before the thread is inside fcntl.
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

TLockTry Lock(int fd, short type, Clock::time_point deadline)
{
    const TLockTry result = TryLock(fd, type);
    return result == TLockTry::Busy ? WaitForLock(fd, type, deadline) : result;
}

// Whether the locked file is still the one under the name: a lock file is never removed by a
// writer, but a player may have removed it while it was waited on.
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

// The lock file's lock; a descriptor that is not open when it cannot be had in time. A lock file
// open for reading only takes a shared lock, which still excludes every writer that holds the
// lock exclusively (all those who may write to the lock file), though not another one that may
// only read it.
TDescriptor LockFolder(const std::string& name, Clock::time_point deadline)
{
    while (true) {
        bool writable = true;
        TDescriptor lockFile = OpenLockFile(name, writable);
        if (!lockFile.IsOpen())
            return lockFile;
        switch (Lock(lockFile.Get(), writable ? F_WRLCK : F_RDLCK, deadline)) {
        case TLockTry::Locked:
            if (IsUnderName(lockFile.Get(), name))
                return lockFile;
            continue;
        case TLockTry::CannotLock:
            return lockFile;
        case TLockTry::Busy:
        case TLockTry::Failed:
            return TDescriptor();
        }
    }
}
} // namespace

// The lock file first, then the file: a writer never waits for a lock file while it holds the
// file's lock, so that two writers through two names cannot wait on each other.
std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(FileSystemTestHooks::lockWaitMilliseconds);
    TDescriptor folder = LockFolder(LockFileName(Path), deadline);
    if (!folder.IsOpen())
        return nullptr;
    TDescriptor file = OpenFileOfSeveralNames(Path);
    if (file.IsOpen()) {
        const TLockTry result = Lock(file.Get(), F_WRLCK, deadline);
        if (result == TLockTry::Busy || result == TLockTry::Failed)
            return nullptr;
    }
    return std::make_unique<TPosixFileLock>(std::move(folder), std::move(file));
}
