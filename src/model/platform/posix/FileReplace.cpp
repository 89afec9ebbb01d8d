// Replacing a file whole on POSIX systems: a temporary file beside it, renamed over it, or the
// file written in place where a replacement would be another file.
#include "platform/FileSystem.h"
#include "platform/Journal.h"
#include "platform/posix/FileJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {
// Root may write whatever the permission bits say, so a missing owner write bit counts as
// read-only on its own. The check is made for the effective user, the one the writes run as.
bool IsWritable(const std::string& path, const struct stat& status)
{
    return (status.st_mode & S_IWUSR) != 0 &&
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

ssize_t WriteSome(int fd, const void* data, size_t size)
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
    return PosixJournal::WriteWhole(fd, data, WriteSome);
}

// Past the test's budget: what puts an old content back is not the write that ran out of room.
bool WriteUncounted(int fd, std::string_view data)
{
    return PosixJournal::WriteWhole(fd, data, write);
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

// A replacement would be another file: the other names of a file with several would keep the
// old content, and another user's file would become this user's, which a user other than root
// cannot give back.
bool MustStayTheSameFile(const struct stat& old)
{
    const uid_t user = geteuid();
    return old.st_nlink > 1 || (old.st_uid != user && user != 0);
}

enum class TExtras { Copied, Lost };

// The old file's extended attributes, its access list among them, go over to the new one. One
// that cannot be set on the new file would be lost with the old one.
TExtras CopyExtendedAttributes(const std::string& path, int fd)
{
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size <= 0)
        return size == 0 || errno == ENOTSUP ? TExtras::Copied : TExtras::Lost;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t got = listxattr(path.c_str(), names.data(), names.size());
    if (got < 0)
        return TExtras::Lost;
    for (const char* name = names.data(); name < names.data() + got; name += strlen(name) + 1) {
        const ssize_t length = getxattr(path.c_str(), name, nullptr, 0);
        std::vector<char> value(static_cast<size_t>(std::max<ssize_t>(length, 0)));
        if (length < 0 || getxattr(path.c_str(), name, value.data(), value.size()) != length ||
            fsetxattr(fd, name, value.data(), value.size(), 0) != 0)
            return TExtras::Lost;
    }
    return TExtras::Copied;
}

// A file of this user's own under the temporary name. What a dead writer left is removed first,
// so that O_EXCL makes a new file: a link planted under the name is not followed. A leftover
// that this user may not remove (another user's, in a sticky folder) stays, and a name of this
// writer's own is taken beside it.
int CreateTemporary(const std::string& fixedName, std::string& name)
{
    constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    name = fixedName;
    if (unlink(name.c_str()) == 0 || errno == ENOENT)
        return open(name.c_str(), Flags, 0666);
    if (errno != EPERM && errno != EACCES)
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = fixedName + "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = open(name.c_str(), Flags, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool PutContent(int fd, std::string_view content, bool counted)
{
    const bool written = lseek(fd, 0, SEEK_SET) == 0 &&
                         (counted ? WriteAll(fd, content) : WriteUncounted(fd, content));
    return written && ftruncate(fd, static_cast<off_t>(content.size())) == 0 && fsync(fd) == 0;
}

// The journal of a write in place, flushed with its name before the file is touched. It takes
// the file's mode, group and access list, so that whoever may write the file may read and clear
// it, and nobody else.
bool WriteJournal(const std::string& path, const struct stat& status, std::string_view old,
                  std::string_view content, std::string& name)
{
    const int fd = PosixJournal::CreateJournal(path, name);
    if (fd < 0)
        return false;
    bool ok = TakeOverAttributes(fd, status);
    CopyExtendedAttributes(path, fd);
    ok = ok && WriteAll(fd, Journal::Encode(old, content)) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(name.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

// Content written into the file itself and flushed to the disk, with a journal beside it for
// the time in between. A write that fails puts the old content back, as far as the disk lets it
// (the old bytes fit where they were); where even that fails the journal stays, and the next
// writer finishes the write.
bool WriteInPlace(const std::string& path, std::string_view content)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    std::string old;
    std::string journal;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              PosixJournal::ReadToEnd(fd, std::numeric_limits<size_t>::max(), old) &&
              WriteJournal(path, status, old, content, journal);
    if (ok) {
        const bool written = PutContent(fd, content, true);
        if (written || PutContent(fd, old, false))
            PosixJournal::Clear(journal);
        ok = written;
    }
    return close(fd) == 0 && ok;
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
    if (!PosixJournal::FinishUnfinishedWrites(Path))
        return false;
    struct stat old
    {
    };
    const bool exists = stat(Path.c_str(), &old) == 0;
    if (exists && MustStayTheSameFile(old))
        return WriteInPlace(Path, Content);
    std::string temporary;
    const int fd = CreateTemporary(TemporaryFileName(Path), temporary);
    if (fd < 0)
        return false;
    bool ok = !exists || TakeOverAttributes(fd, old);
    const TExtras extras = ok && exists ? CopyExtendedAttributes(Path, fd) : TExtras::Copied;
    ok = ok && WriteAll(fd, Content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && extras == TExtras::Lost) {
        unlink(temporary.c_str());
        return WriteInPlace(Path, Content);
    }
    const bool renamed = ok && rename(temporary.c_str(), Path.c_str()) == 0;
    const int renameError = errno;
    if (!renamed) {
        unlink(temporary.c_str());
        // A sticky folder refuses to let this user replace a file that it may well write.
        return ok && exists && (renameError == EPERM || renameError == EACCES) &&
               WriteInPlace(Path, Content);
    }
    // Make the rename itself durable; the new content is already in place either way.
    SyncFolder(FolderOf(Path));
    return true;
}
