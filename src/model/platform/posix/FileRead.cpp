// Finding and reading files on POSIX systems.
#include "platform/FileSystem.h"
#include "platform/posix/FileJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Linux gives up on a path after as many links.
constexpr int MaxLinks = 40;

FileSystem::TReadResult ReadOpenFile(int fd, size_t maxBytes, std::string& content)
{
    struct stat status
    {
    };
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > maxBytes)
        return FileSystem::TReadResult::Unreadable;
    content.reserve(static_cast<size_t>(status.st_size));
    return PosixJournal::ReadToEnd(fd, maxBytes, content) ? FileSystem::TReadResult::Read
                                                          : FileSystem::TReadResult::Unreadable;
}

// The kernel's rule for protected links: in a sticky folder that everyone may write to, a link
// is followed only when it belongs to the user who follows it or to the folder's owner. Another
// user could otherwise point the name at any file of this user's.
bool MayFollow(const fs::path& link)
{
    struct stat linkStatus
    {
    };
    struct stat folderStatus
    {
    };
    if (lstat(link.c_str(), &linkStatus) != 0 ||
        stat(link.parent_path().c_str(), &folderStatus) != 0)
        return false;
    const bool open = (folderStatus.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !open || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folderStatus.st_uid;
}

bool SameVersion(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A read that a write in place may have come between is read again, as often.
constexpr int MaxReadAttempts = 20;
} // namespace

std::string FileSystem::FullPath(const std::string& Path)
{
    std::error_code error;
    const fs::path full = fs::absolute(Path, error);
    return error ? Path : full.lexically_normal().string();
}

FileSystem::TReadResult FileSystem::ReadWholeFile(const std::string& Path, size_t MaxBytes,
                                                  std::string& Content)
{
    // A write in place has its journal beside the file from before its first byte reaches the
    // file until after its last, so a journal seen before or after the read covers any write
    // that the read overlaps, unless a whole write came between; the file's times show that.
    for (int attempt = 1;; ++attempt) {
        // O_NONBLOCK keeps a FIFO under the name from blocking the open.
        const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return errno == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
        struct stat before
        {
        };
        struct stat after
        {
        };
        const bool opened = fstat(fd, &before) == 0;
        std::vector<Journal::TFound> journals = PosixJournal::Find(Path, before);
        const TReadResult result =
            opened ? ReadOpenFile(fd, MaxBytes, Content) : TReadResult::Unreadable;
        const bool steady = fstat(fd, &after) == 0 && SameVersion(before, after);
        close(fd);
        if (result != TReadResult::Read)
            return result;
        for (Journal::TFound& found : PosixJournal::Find(Path, after))
            journals.push_back(std::move(found));
        if (steady || attempt == MaxReadAttempts) {
            Content = Journal::Visible(std::move(Content), journals);
            return result;
        }
    }
}

std::optional<std::string> FileSystem::ResolveLinks(const std::string& Path)
{
    fs::path path = FullPath(Path);
    for (int links = 0; links <= MaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path.string();
        if (!MayFollow(path))
            return std::nullopt;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return std::nullopt;
        // Not normalised: ".." in a link's target goes up from where the link really is, which
        // the system knows and the text may not.
        path = path.parent_path() / target;
    }
    return std::nullopt;
}
