// Finding, clearing and finishing the journals of writes in place on POSIX systems.
#include "platform/posix/FileJournal.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A journal holds the old and the new content of a file that the ini file reads whole.
constexpr off_t MaxJournalBytes = 2 * 64 * 1024 * 1024;

// Both stats are needed: ownership and group come from the journal as it was read, the permission
// bits and owner from the file that a redo would overwrite.
bool IsTrusted(const struct stat& journal, const struct stat& file)
{
    const uid_t owner = journal.st_uid;
    return owner == geteuid() || owner == 0 || owner == file.st_uid ||
           (file.st_mode & S_IWOTH) != 0 ||
           ((file.st_mode & S_IWGRP) != 0 && journal.st_gid == file.st_gid);
}

// The regular file open as fd, read whole when it has at most MaxJournalBytes.
bool ReadBounded(int fd, struct stat& status, std::string& content)
{
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size <= MaxJournalBytes &&
           PosixJournal::ReadToEnd(fd, MaxJournalBytes, content);
}

// Name is set even when the read fails, but Find keeps the entry only on success, so an
// unopenable, non-plain or oversized journal is left out of the result.
bool ReadJournal(const std::string& name, const struct stat& file, Journal::TFound& found)
{
    // O_NOFOLLOW refuses a link planted under the journal's name and O_NONBLOCK keeps a FIFO from
    // blocking the open; ReadBounded then turns away anything but a plain file.
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    const bool ok = ReadBounded(fd, status, found.Bytes);
    close(fd);
    found.Name = name;
    // Trust is judged from the fstat of the descriptor that was read, so it belongs to the very
    // bytes now in Bytes, not to whatever lies under the name later.
    found.Trusted = ok && IsTrusted(status, file);
    return ok;
}

// For a journal name J: J itself and J.123-0 match; J. alone (only one byte longer) and Jx do not.
bool IsJournalOf(const std::string& name, const std::string& journalName)
{
    return name == journalName ||
           (name.size() > journalName.size() + 1 && name.starts_with(journalName) &&
            name[journalName.size()] == '.');
}

// The write that a journal describes, done again: the new content in place, flushed.
bool Redo(const std::string& path, std::string_view content)
{
    // Opened without O_TRUNC and written from offset 0, then cut to the new length, so a shorter
    // new content leaves no tail of the old.
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = PosixJournal::WriteWhole(fd, content, write) &&
                    ftruncate(fd, static_cast<off_t>(content.size())) == 0 && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}
} // namespace

std::vector<Journal::TFound> PosixJournal::Find(const std::string& Path, const struct stat& File)
{
    const fs::path journal = FileSystem::JournalFileName(Path);
    const std::string journalName = journal.filename().string();
    std::vector<Journal::TFound> found;
    // A journal of a writer's own name is made only while one lies under the fixed name.
    struct stat fixed
    {
    };
    // Only ENOENT skips the search; any other lstat failure still looks through the folder.
    if (lstat(journal.c_str(), &fixed) != 0 && errno == ENOENT)
        return found;
    std::error_code error;
    // A bare file name has no parent path, so its journals are looked for in the working folder.
    const fs::path folder = journal.has_parent_path() ? journal.parent_path() : fs::path(".");
    // An error opening the folder leaves the iterator at its end, giving an empty result rather
    // than an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        Journal::TFound one;
        if (IsJournalOf(name, journalName) && ReadJournal(entry.path().string(), File, one))
            found.push_back(std::move(one));
    }
    return found;
}

bool PosixJournal::Clear(const std::string& Name)
{
    if (unlink(Name.c_str()) == 0 || errno == ENOENT)
        return true;
    const int fd = open(Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ftruncate(fd, 0) == 0 && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

bool PosixJournal::FinishUnfinishedWrites(const std::string& Path)
{
    const int fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A missing file has nothing to finish, which counts as success; any other open failure stops
    // the write.
    if (fd < 0)
        return errno == ENOENT;
    struct stat file
    {
    };
    std::string content;
    const bool read = ReadBounded(fd, file, content);
    close(fd);
    // A file that is not plain or exceeds MaxJournalBytes gets no journal applied, and this still
    // counts as success.
    if (!read)
        return true;
    // Journals are applied in the order the folder lists them; after a redo, content holds the new
    // bytes, so each later journal is judged against what the file now holds.
    for (const Journal::TFound& found : Find(Path, file)) {
        const std::optional<Journal::TJournal> journal = Journal::Decode(found.Bytes);
        const bool unfinished =
            found.Trusted && journal &&
            Journal::StateOf(content, *journal) == Journal::TFileState::Unfinished;
        if (unfinished) {
            // Returning here leaves this journal and every later one in place for the next writer.
            if (!Redo(Path, journal->New))
                return false;
            content = journal->New;
        }
        // One that cannot be cleared stays; it no longer fits what the file holds.
        Clear(found.Name);
    }
    return true;
}

int PosixJournal::CreateJournal(const std::string& Path, std::string& Name)
{
    constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const std::string fixedName = FileSystem::JournalFileName(Path);
    Name = fixedName;
    // The fixed name is freed and created with O_EXCL first; only when it cannot be freed, or is
    // taken again in between, are own names tried, up to 100: with pid 4321, J.4321-0, J.4321-1
    // and on.
    if (unlink(Name.c_str()) == 0 || errno == ENOENT) {
        const int fd = open(Name.c_str(), Flags, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        Name = fixedName + "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
        if (unlink(Name.c_str()) != 0 && errno != ENOENT)
            continue;
        const int fd = open(Name.c_str(), Flags, 0600);
        // Any error but EEXIST is returned as -1 at once; only a name taken meanwhile moves on to
        // the next attempt.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool PosixJournal::WriteWhole(int fd, std::string_view data, TWriteSome writeSome)
{
    while (!data.empty()) {
        const ssize_t n = writeSome(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write returning 0 makes no progress, so it ends the loop with false instead of
        // spinning.
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool PosixJournal::ReadToEnd(int fd, size_t maxBytes, std::string& content)
{
    char buffer[64 * 1024];
    content.clear();
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The bound is checked before appending: with maxBytes 10 and 8 bytes held, 3 more return
        // false, while exactly 10 in total is accepted.
        if (n < 0 || content.size() + static_cast<size_t>(n) > maxBytes)
            return false;
        if (n == 0)
            return true;
        content.append(buffer, static_cast<size_t>(n));
    }
}
