// Finding and reading files on Windows.
#include "platform/FileSystem.h"

#include "platform/win32/FileJournal.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"

#include <windows.h>

namespace {
bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

FileSystem::TReadResult ReadOpenFile(HANDLE file, size_t maxBytes, std::string& content)
{
    // A pipe or a device under the name is not read: a read from it may wait for ever.
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) ||
        static_cast<uint64_t>(size.QuadPart) > maxBytes)
        return FileSystem::TReadResult::Unreadable;
    content.reserve(static_cast<size_t>(size.QuadPart));
    return WinJournal::ReadToEnd(file, maxBytes, content) ? FileSystem::TReadResult::Read
                                                          : FileSystem::TReadResult::Unreadable;
}

std::optional<uint64_t> WriteTime(HANDLE file)
{
    FILETIME written{};
    if (!GetFileTime(file, nullptr, nullptr, &written))
        return std::nullopt;
    return (uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
}

// A read that a write in place may have come between is read again, as often.
constexpr int MaxReadAttempts = 20;

// "\\?\C:\..." and "\\?\UNC\server\..." as the ordinary names they stand for.
std::wstring WithoutLongPrefix(std::wstring path)
{
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\" + path.substr(7);
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(4);
    return path;
}
} // namespace

std::string FileSystem::FullPath(const std::string& Path)
{
    const std::wstring name = Utf16(Path);
    std::wstring full(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return Path;
        if (length < full.size()) {
            full.resize(length);
            return Utf8(full);
        }
        full.resize(length);
    }
}

FileSystem::TReadResult FileSystem::ReadWholeFile(const std::string& Path, size_t MaxBytes,
                                                  std::string& Content)
{
    // As on POSIX systems: a journal seen before or after the read covers a write in place that
    // the read overlaps, and the file's write time shows a whole write that came between.
    for (int attempt = 1;; ++attempt) {
        // Shared every way, so that a writer may replace the file while it is read.
        const THandle file(CreateFileW(LongPath(Path).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen())
            return IsMissing(GetLastError()) ? TReadResult::Missing : TReadResult::Unreadable;
        std::vector<Journal::TFound> journals = WinJournal::Find(Path);
        const std::optional<uint64_t> before = WriteTime(file.Get());
        const TReadResult result = ReadOpenFile(file.Get(), MaxBytes, Content);
        const bool steady = before && before == WriteTime(file.Get());
        if (result != TReadResult::Read)
            return result;
        for (Journal::TFound& found : WinJournal::Find(Path))
            journals.push_back(std::move(found));
        if (steady || attempt == MaxReadAttempts) {
            Content = Journal::Visible(std::move(Content), journals);
            return result;
        }
    }
}

namespace {
// The final path of an open file, as the system gives it; none where it cannot (RAM disks,
// mounted images and some virtual drives).
std::optional<std::wstring> FinalPath(HANDLE file)
{
    if (FileSystemTestHooks::failFinalPath)
        return std::nullopt;
    std::wstring final(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(
            file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return std::nullopt;
        if (length < final.size()) {
            final.resize(length);
            return WithoutLongPrefix(final);
        }
        final.resize(length);
    }
}
} // namespace

// An existing file is named by the path the system finds behind every link on the way, or by
// the path as given where the system cannot tell. A name that does not open is taken as it
// stands, unless it is itself a link (one that leads nowhere or round in a loop): where such a
// link would lead is not followed.
std::optional<std::string> FileSystem::ResolveLinks(const std::string& Path)
{
    const std::string full = FullPath(Path);
    const std::wstring name = LongPath(full);
    const THandle file(CreateFileW(name.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return std::nullopt;
        return full;
    }
    const std::optional<std::wstring> final = FinalPath(file.Get());
    return final ? Utf8(*final) : full;
}
