// The writers' lock on POSIX systems: flock on a lock file beside the file.
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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
// user left behind may only be readable, which is enough for flock elsewhere.
int OpenLockFile(const std::string& name)
{
    constexpr int Flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    const int fd = open(name.c_str(), O_RDWR | Flags, 0666);
    return fd >= 0 || errno != EACCES ? fd : open(name.c_str(), O_RDONLY | Flags, 0666);
}

bool LockExclusive(int fd)
{
    int result;
    while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return result == 0;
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
} // namespace

std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const std::string name = LockFileName(Path);
    while (true) {
        const int fd = OpenLockFile(name);
        if (fd < 0)
            return nullptr;
        if (!LockExclusive(fd)) {
            close(fd);
            return nullptr;
        }
        if (IsUnderName(fd, name))
            return std::make_unique<TPosixFileLock>(fd, name);
        close(fd);
    }
}
