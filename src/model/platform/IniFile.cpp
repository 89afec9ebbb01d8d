#include "platform/IniFile.h"

#include "platform/Assert.h"
#include "platform/Errors.h"
#include "platform/IntText.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Where a key stands in a file's text, or where it would go.
struct TKeyPlace
{
    bool SectionFound = false;
    bool KeyFound = false;
    // The key's value without the blanks around it.
    size_t ValueBegin = 0;
    size_t ValueEnd = 0;
    // Where a new key line goes: after the section's last key line, or after the section line.
    size_t InsertAt = 0;
    // The line end of the line before InsertAt; empty when that line ends the file without one.
    std::string_view InsertEol;
};

// One pass over the lines, stopping at the key or at the end of its section.
TKeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key)
{
    TKeyPlace place;
    size_t pos = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    bool inSection = false;
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
        if (newline != std::string_view::npos && contentEnd > pos && text[contentEnd - 1] == '\r')
            --contentEnd;
        const std::string_view eol = text.substr(contentEnd, next - contentEnd);
        const std::string_view line = Trim(text.substr(pos, contentEnd - pos));
        pos = next;
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;

        const size_t close = line.front() == '[' ? line.find(']') : std::string_view::npos;
        if (close != std::string_view::npos) {
            if (inSection)
                break;
            if (EqualsNoCase(Trim(line.substr(1, close - 1)), section)) {
                place.SectionFound = inSection = true;
                place.InsertAt = next;
                place.InsertEol = eol;
            }
            continue;
        }

        const size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            continue;
        place.InsertAt = next;
        place.InsertEol = eol;
        if (EqualsNoCase(Trim(line.substr(0, equals)), key)) {
            const std::string_view value = Trim(line.substr(equals + 1));
            place.KeyFound = true;
            place.ValueBegin = static_cast<size_t>(value.data() - text.data());
            place.ValueEnd = place.ValueBegin + value.size();
            break;
        }
    }
    return place;
}

// The line end of the file's first line, LF for a file of one line or none.
std::string_view FileEol(std::string_view text)
{
    const size_t newline = text.find('\n');
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

std::string WithKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value)
{
    const TKeyPlace place = FindKey(text, section, key);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (place.KeyFound) {
        result.append(text.substr(0, place.ValueBegin));
        result.append(value);
        result.append(text.substr(place.ValueEnd));
    } else if (place.SectionFound) {
        result.append(text.substr(0, place.InsertAt));
        // A line that ends the file without a line end gets one, and the new line then ends the
        // file without one in its turn.
        const bool atUnendedLast = place.InsertEol.empty();
        if (atUnendedLast)
            result.append(FileEol(text));
        result.append(key).append("=").append(value);
        if (!atUnendedLast)
            result.append(place.InsertEol);
        result.append(text.substr(place.InsertAt));
    } else {
        const std::string_view eol = FileEol(text);
        result.append(text);
        if (!text.empty() && text.back() != '\n')
            result.append(eol);
        result.append("[").append(section).append("]").append(eol);
        result.append(key).append("=").append(value).append(eol);
    }
    return result;
}

// Reads a whole regular file of at most MaxFileBytes.
bool ReadWholeFile(const std::string& path, std::string& content)
{
    // O_NONBLOCK keeps a FIFO under the name from blocking the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool result = true;
    struct stat status
    {
    };
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > TIniFile::MaxFileBytes) {
        result = false;
    } else {
        content.clear();
        content.reserve(static_cast<size_t>(status.st_size));
        char buffer[64 * 1024];
        while (true) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // The limit holds also for a file that grew after the fstat.
            if (n < 0 || content.size() + static_cast<size_t>(n) > TIniFile::MaxFileBytes) {
                result = false;
                break;
            }
            if (n == 0)
                break;
            content.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return result;
}

ssize_t WriteSome(int fd, const char* data, size_t size)
{
    int64_t& budget = IniFileTestHooks::failWriteAfterBytes;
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

// A new file in folder, named after the file it will replace.
int CreateTemporary(const std::filesystem::path& folder, const std::string& baseName,
                    std::string& tempPath)
{
    static unsigned counter = 0;
    const std::string stem = "." + baseName.substr(0, 64) + ".tmp-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = (folder / (stem + "-" + std::to_string(++counter))).string();
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts content under path through a temporary file in folder; mode, when given, is set on it.
bool ReplaceFile(const std::string& path, const std::filesystem::path& folder,
                 std::string_view content, const mode_t* mode)
{
    std::string tempPath;
    const int fd =
        CreateTemporary(folder, std::filesystem::path(path).filename().string(), tempPath);
    if (fd < 0)
        return false;
    bool ok =
        (mode == nullptr || fchmod(fd, *mode) == 0) && WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable; the new content is already in place either way.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

// Root may write whatever the permission bits say, so a missing owner write bit counts as
// read-only on its own. The check is made for the effective user, the one the writes run as.
bool IsWritable(const std::string& path, const struct stat& status)
{
    return (status.st_mode & S_IWUSR) != 0 &&
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool IsPlainName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && Trim(name) == name && name.find_first_of(forbidden) == name.npos;
}
} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t defaultValue) const
{
    std::string content;
    if (!ReadWholeFile(FFileName, content))
        return defaultValue;
    const TKeyPlace place = FindKey(content, section, key);
    if (!place.KeyFound)
        return defaultValue;
    const std::string_view value =
        std::string_view(content).substr(place.ValueBegin, place.ValueEnd - place.ValueBegin);
    return TryStrToInt(value).value_or(defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    ASSERT_MSG(IsPlainName(section, "]\r\n"), "セクション名がおかしいよ");
    ASSERT_MSG(IsPlainName(key, "=\r\n") && key.front() != '[' && key.front() != ';' &&
                   key.front() != '#',
               "キー名がおかしいよ");

    std::error_code error;
    std::filesystem::path fullPath = std::filesystem::absolute(FFileName, error);
    if (error)
        fullPath = FFileName;
    fullPath = fullPath.lexically_normal();
    const std::string path = fullPath.string();
    const auto fail = [&path] { throw EIniFileError(path + " に書き込めません"); };

    std::string content;
    mode_t mode = 0;
    bool exists = false;
    struct stat status
    {
    };
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode) || !IsWritable(path, status))
            fail();
        if (!ReadWholeFile(path, content))
            fail();
        exists = true;
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail();
    }

    const std::filesystem::path folder = fullPath.parent_path();
    struct stat folderStatus
    {
    };
    if (stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode) ||
        !IsWritable(folder.string(), folderStatus))
        fail();

    const std::string updated = WithKey(content, section, key, IntToStr(value));
    if (!ReplaceFile(path, folder, updated, exists ? &mode : nullptr))
        fail();
}
