// The writers' lock on POSIX systems: flock on a lock file beside the file.
#include "platform/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

TLockTry TryLock(int fd)
{
    const int injected = FileSystemTestHooks::lockError;
    if (injected == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
        return TLockTry::Locked;
    const int error = injected != 0 ? injected : errno;
    if (error == EWOULDBLOCK || error == EINTR)
        return TLockTry::Busy;
    // No lock manager (NFSv3 without one), no flock on this file system, or an NFSv4 server
    // that will not lock a descriptor open for reading only.
    if (error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
        error == EBADF)
        return TLockTry::CannotLock;
    return TLockTry::Failed;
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

// Short at first, since a writer holds the lock for a moment only, longer while it stays held.
std::chrono::milliseconds NextPause(std::chrono::milliseconds pause)
{
    return std::min(pause * 2, std::chrono::milliseconds(20));
}
} // namespace

std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const std::string name = LockFileName(Path);
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(FileSystemTestHooks::lockWaitMilliseconds);
    std::chrono::milliseconds pause(1);
    while (true) {
        const int fd = OpenLockFile(name);
        if (fd < 0)
            return nullptr;
        switch (TryLock(fd)) {
        case TLockTry::Locked:
            if (IsUnderName(fd, name))
                return std::make_unique<TPosixFileLock>(fd, name);
            close(fd);
            continue;
        case TLockTry::CannotLock:
            return std::make_unique<TPosixFileLock>(fd, name);
        case TLockTry::Failed:
            close(fd);
            return nullptr;
        case TLockTry::Busy:
            close(fd);
            if (Clock::now() >= deadline)
                return nullptr;
            std::this_thread::sleep_for(pause);
            pause = NextPause(pause);
            continue;
        }
    }
}
