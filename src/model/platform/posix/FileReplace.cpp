// Replacing a file whole on POSIX systems: a temporary file beside it, renamed over it.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Root may write whatever the permission bits say, so a missing owner write bit counts as
// read-only on its own. The check is made for the effective user, the one the writes run as.
bool IsWritable(const std::string& path, const struct stat& status)
{
    return (status.st_mode & S_IWUSR) != 0 &&
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

ssize_t WriteSome(int fd, const char* data, size_t size)
{
    int64_t& budget = FileSystemTestHooks::failWriteAfterBytes;
    if (budget < 0)
        return write(fd, data, size);
    if (budget == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = write(fd, data, std::min(size, static_cast<size_t>(budget)));
    if (n > 0)
        budget -= n;
    return n;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = WriteSome(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The old file's mode, and its owner and group as far as this user may give them away: root
// keeps another user's file theirs, anyone keeps a group they belong to.
bool TakeOverAttributes(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither can be given: the file becomes this user's, like any file the user makes.
    }
    return fchmod(fd, old.st_mode & 07777) == 0;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}
} // namespace

bool FileSystem::CanReplace(const std::string& Path)
{
    struct stat status
    {
    };
    if (stat(Path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode) || !IsWritable(Path, status))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    const std::string folder = FolderOf(Path);
    struct stat folderStatus
    {
    };
    return stat(folder.c_str(), &folderStatus) == 0 && S_ISDIR(folderStatus.st_mode) &&
           IsWritable(folder, folderStatus);
}

bool FileSystem::ReplaceFile(const std::string& Path, std::string_view Content)
{
    const std::string temporary = TemporaryFileName(Path);
    // What a dead writer left is removed, so that O_EXCL makes a file of our own: a link planted
    // under the name is not followed.
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return false;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat old
    {
    };
    const bool exists = stat(Path.c_str(), &old) == 0;
    bool ok = (!exists || TakeOverAttributes(fd, old)) && WriteAll(fd, Content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), Path.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the new content is already in place either way.
    SyncFolder(FolderOf(Path));
    return true;
}
