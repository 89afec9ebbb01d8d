// Finding and reading files on POSIX systems.
#include "platform/FileSystem.h"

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
    content.clear();
    content.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit holds also for a file that grew after the fstat.
        if (n < 0 || content.size() + static_cast<size_t>(n) > maxBytes)
            return FileSystem::TReadResult::Unreadable;
        if (n == 0)
            return FileSystem::TReadResult::Read;
        content.append(buffer, static_cast<size_t>(n));
    }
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
    // O_NONBLOCK keeps a FIFO under the name from blocking the open.
    const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
    const TReadResult result = ReadOpenFile(fd, MaxBytes, Content);
    close(fd);
    return result;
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
