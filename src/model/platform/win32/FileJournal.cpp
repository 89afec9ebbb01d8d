// Finding, clearing and finishing the journals of writes in place on Windows.
#include "platform/win32/FileJournal.h"

#include "platform/FileSystem.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"

#include <algorithm>

namespace {
// Twice 64 MiB, 134217728 bytes; a larger journal is not read.
constexpr uint64_t MaxJournalBytes = 2 * 64 * 1024 * 1024;

// Only disk files are read, as a pipe or device could block; the size check refuses large files
// early, and ReadToEnd's bound still stops one that grows while it is read.
bool ReadBounded(HANDLE file, std::string& content)
{
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) ||
        static_cast<uint64_t>(size.QuadPart) > MaxJournalBytes)
        return false;
    content.reserve(static_cast<size_t>(size.QuadPart));
    return WinJournal::ReadToEnd(file, MaxJournalBytes, content);
}

// Full sharing lets other readers, writers and deleters go on; FILE_FLAG_OPEN_REPARSE_POINT opens
// a link itself instead of what it points at.
HANDLE OpenShared(const std::wstring& name, DWORD access)
{
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// SetEndOfFile cuts any longer old tail, and the flush makes the new content durable before the
// journal is cleared.
bool Redo(const std::wstring& path, std::string_view content)
{
    const THandle file(OpenShared(path, GENERIC_WRITE));
    return file.IsOpen() && WinJournal::WriteWhole(file.Get(), content) &&
           SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get());
}

// Keeps the trailing separator, so folder + name rebuilds a full path.
std::wstring FolderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"" : path.substr(0, separator + 1);
}
} // namespace

std::vector<Journal::TFound> WinJournal::Find(const std::string& Utf8Path)
{
    const std::wstring journal = LongPath(FileSystem::JournalFileName(Utf8Path));
    const std::wstring folder = FolderOf(journal);
    const std::wstring journalName = journal.substr(folder.size());
    std::vector<Journal::TFound> found;
    WIN32_FIND_DATAW entry{};
    // The wildcard lists every name beginning with the journal's; the check below keeps only the
    // exact name and names that go on with a dot, as CreateJournal's fallback names do.
    const HANDLE search = FindFirstFileW((journal + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring name = entry.cFileName;
        if (name != journalName && !name.starts_with(journalName + L"."))
            continue;
        Journal::TFound one;
        one.Name = Utf8(folder + name);
        const THandle file(OpenShared(folder + name, GENERIC_READ));
        one.Trusted = true;
        // A journal that cannot be opened or read within the bound is left out.
        if (file.IsOpen() && ReadBounded(file.Get(), one.Bytes))
            found.push_back(std::move(one));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

bool WinJournal::Clear(const std::wstring& Name)
{
    if (DeleteFileW(Name.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    const THandle file(OpenShared(Name, GENERIC_WRITE));
    return file.IsOpen() && SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get());
}

bool WinJournal::FinishUnfinishedWrites(const std::wstring& Path, const std::string& Utf8Path)
{
    std::string content;
    {
        const THandle file(OpenShared(Path, GENERIC_READ));
        // A target that cannot be opened or read leaves nothing to finish, which is not a failure.
        if (!file.IsOpen() || !ReadBounded(file.Get(), content))
            return true;
    }
    for (const Journal::TFound& found : Find(Utf8Path)) {
        const std::optional<Journal::TJournal> journal = Journal::Decode(found.Bytes);
        if (found.Trusted && journal &&
            Journal::StateOf(content, *journal) == Journal::TFileState::Unfinished) {
            if (!Redo(Path, journal->New))
                return false;
            content = journal->New;
        }
        // Every found journal is cleared, whether redone, stale or undecodable; a failed Clear is
        // ignored.
        Clear(LongPath(found.Name));
    }
    return true;
}

HANDLE WinJournal::CreateJournal(const std::wstring& FixedName, std::wstring& Name)
{
    const auto create = [](const std::wstring& candidate) {
        return CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    Name = FixedName;
    // The fixed name is tried first, after any stale file there is deleted; CREATE_NEW fails if
    // another writer made it in between.
    if (DeleteFileW(Name.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
        const HANDLE handle = create(Name);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    // Fallback names add the process id and an attempt number, e.g. name.4120-0; at most 100 are
    // tried, and any error other than an existing file stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Name = FixedName + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(attempt);
        DeleteFileW(Name.c_str());
        const HANDLE handle = create(Name);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

bool WinJournal::WriteWhole(HANDLE file, std::string_view data)
{
    while (!data.empty()) {
        DWORD written = 0;
        // At most 1 GiB per call, since WriteFile takes a DWORD count; a write of zero bytes ends
        // with false instead of looping.
        const DWORD part = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
        if (!WriteFile(file, data.data(), part, &written, nullptr) || written == 0)
            return false;
        data.remove_prefix(written);
    }
    return true;
}

bool WinJournal::ReadToEnd(HANDLE file, size_t maxBytes, std::string& content)
{
    char buffer[64 * 1024];
    content.clear();
    while (true) {
        DWORD got = 0;
        // Checked before appending, so content never exceeds maxBytes; a read of zero bytes marks
        // the end of the file.
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr) ||
            content.size() + got > maxBytes)
            return false;
        if (got == 0)
            return true;
        content.append(buffer, got);
    }
}
