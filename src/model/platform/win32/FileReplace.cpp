// Replacing a file whole on Windows: a temporary file beside it, moved over it, or the file
// written in place where a replacement would be another file.
#include "platform/FileSystem.h"

#include "platform/Journal.h"
#include "platform/win32/FileJournal.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <limits>
#include <windows.h>

#include <aclapi.h>
// windows.h makes ReplaceFile a macro for its own ReplaceFileW.
#undef ReplaceFile

namespace {
constexpr DWORD NoAttributes = INVALID_FILE_ATTRIBUTES;
// The attributes that a new content takes over from the old file; the others describe how the
// file is stored (compressed, sparse, a link) or would make the new file read-only.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Another program that has the file open for a moment (a virus scanner, an indexer, a cloud
// sync, an editor) refuses a replacement or a write check as a sharing violation or as denied
// access; the refusal is tried again for this long.
constexpr ULONGLONG BusyMilliseconds = 1000;
constexpr DWORD BusyRetryStep = 10;

bool IsBusy(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// Attempt until it succeeds, fails for a reason other than a busy file, or the bound has passed.
template <class Attempt> bool WhileBusy(Attempt attempt)
{
    const ULONGLONG start = NowMilliseconds();
    while (true) {
        if (attempt())
            return true;
        if (!IsBusy(GetLastError()) || NowMilliseconds() - start >= BusyMilliseconds)
            return false;
        Sleep(BusyRetryStep);
    }
}

bool WriteSome(HANDLE file, const char* data, size_t size, DWORD& written)
{
    int64_t& budget = FileSystemTestHooks::failWriteAfterBytes;
    const size_t allowed = budget < 0 ? size : std::min(size, static_cast<size_t>(budget));
    if (allowed == 0) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    const DWORD part = static_cast<DWORD>(std::min<size_t>(allowed, 1u << 30));
    if (!WriteFile(file, data, part, &written, nullptr))
        return false;
    if (budget >= 0)
        budget -= written;
    return true;
}

bool WriteAll(HANDLE file, std::string_view data)
{
    while (!data.empty()) {
        DWORD written = 0;
        if (!WriteSome(file, data.data(), data.size(), written) || written == 0)
            return false;
        data.remove_prefix(written);
    }
    return true;
}

// Whether this user may create files in the folder: the system's own check of the folder's
// access list. Its read-only attribute does not count; Windows does not keep anyone from writing
// in such a folder.
bool CanAddFiles(const std::wstring& folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == NoAttributes || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const THandle handle(CreateFileW(folder.c_str(), FILE_ADD_FILE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.IsOpen();
}

// A file on a disk (not a pipe or a device) without the read-only attribute, that the system
// lets this user open for writing.
bool CanWriteFile(const std::wstring& file, DWORD attributes)
{
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return false;
    return WhileBusy([&file] {
        const THandle handle(CreateFileW(file.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.IsOpen())
            return false;
        if (GetFileType(handle.Get()) != FILE_TYPE_DISK) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        return true;
    });
}

// A new file of this writer's own under the temporary name, never one that a link planted there
// leads to. What a dead writer left is removed first; a leftover that cannot be removed stays,
// and a name of this writer's own beside it is taken instead.
HANDLE CreateTemporary(const std::wstring& fixedName, DWORD attributes, std::wstring& name)
{
    const auto create = [attributes](const std::wstring& candidate) {
        return CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    name = fixedName;
    if (DeleteFileW(name.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return create(name);
    if (GetLastError() != ERROR_ACCESS_DENIED)
        return INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = fixedName + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(attempt);
        const HANDLE handle = create(name);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}
// This user, or the owner that a file this process makes gets (for an administrator the
// administrators' group): a replacement of the file would be owned as the file is.
bool IsOwnedAsNewFiles(PSID owner)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return true;
    const auto matches = [token, owner](TOKEN_INFORMATION_CLASS what) {
        DWORD size = 0;
        GetTokenInformation(token, what, nullptr, 0, &size);
        std::string buffer(size, '\0');
        if (size == 0 || !GetTokenInformation(token, what, buffer.data(), size, &size))
            return true;
        const PSID sid = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        return EqualSid(owner, sid) != 0;
    };
    const bool same = matches(TokenUser) || matches(TokenOwner);
    CloseHandle(token);
    return same;
}

// An access list set on the file itself: one protected from the folder's, or one with entries
// of its own beside those it takes from the folder. A list made only of entries of its own is
// what a file gets where the folder passes nothing on, which a new file would get as well (and
// what Wine shows for every file whose list was never set).
bool HasOwnAccessList(PSECURITY_DESCRIPTOR descriptor, PACL list)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(descriptor, &control, &revision) &&
        (control & SE_DACL_PROTECTED))
        return true;
    bool inherited = false;
    bool own = false;
    for (DWORD i = 0; list && i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry))
            continue;
        const bool fromFolder = static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE;
        inherited = inherited || fromFolder;
        own = own || !fromFolder;
    }
    return inherited && own;
}

// A replacement would be another file: the other names of a file with several would keep the
// old content, another user's file would become this user's (who could not give it back), and
// an access list of the file's own would be lost. Such a file is written in place.
bool MustStayTheSameFile(const std::wstring& path)
{
    const THandle file(CreateFileW(path.c_str(), READ_CONTROL,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &information))
        return false;
    if (information.nNumberOfLinks > 1)
        return true;
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file.Get(), SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &list, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool stays = (owner && !IsOwnedAsNewFiles(owner)) || HasOwnAccessList(descriptor, list);
    LocalFree(descriptor);
    return stays;
}

bool PutContent(HANDLE file, std::string_view content, bool counted)
{
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
           (counted ? WriteAll(file, content) : WinJournal::WriteWhole(file, content)) &&
           SetEndOfFile(file) && FlushFileBuffers(file);
}

// The journal of a write in place, on the disk before the file is touched.
bool WriteJournal(const std::string& path, std::string_view old, std::string_view content,
                  std::wstring& name)
{
    bool ok = false;
    {
        const THandle journal(
            WinJournal::CreateJournal(LongPath(FileSystem::JournalFileName(path)), name));
        if (!journal.IsOpen())
            return false;
        ok = WriteAll(journal.Get(), Journal::Encode(old, content)) &&
             FlushFileBuffers(journal.Get());
    }
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileW(name.c_str());
        SetLastError(error);
    }
    return ok;
}

// Content written into the file itself and flushed, with a journal beside it for the time in
// between (FileSystem::ReplaceFile). A write that fails puts the old bytes back, which fit where
// they were; where even that fails the journal stays and the next writer finishes the write.
bool WriteInPlace(const std::wstring& path, const std::string& utf8Path, std::string_view content)
{
    return WhileBusy([&] {
        const THandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        std::string old;
        std::wstring journal;
        if (!file.IsOpen() ||
            !WinJournal::ReadToEnd(file.Get(), std::numeric_limits<size_t>::max(), old) ||
            !WriteJournal(utf8Path, old, content, journal))
            return false;
        const bool written = PutContent(file.Get(), content, true);
        const DWORD error = GetLastError();
        if (written || PutContent(file.Get(), old, false))
            WinJournal::Clear(journal);
        SetLastError(error);
        return written;
    });
}
} // namespace

bool FileSystem::CanReplace(const std::string& Path)
{
    const std::wstring path = LongPath(FullPath(Path));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != NoAttributes) {
        if (!CanWriteFile(path, attributes))
            return false;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    return CanAddFiles(FolderOf(path));
}

bool FileSystem::ReplaceFile(const std::string& Path, std::string_view Content)
{
    const std::wstring path = LongPath(Path);
    if (!WinJournal::FinishUnfinishedWrites(path, Path))
        return false;
    // The old file's meaningful attributes (hidden, archive and the like) go over to the new one.
    const DWORD old = GetFileAttributesW(path.c_str());
    if (old != NoAttributes && MustStayTheSameFile(path))
        return WriteInPlace(path, Path, Content);
    const DWORD kept = old == NoAttributes ? 0 : old & KeptAttributes;
    const DWORD attributes = kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
    std::wstring temporary;
    bool ok = false;
    {
        const THandle file(
            CreateTemporary(LongPath(TemporaryFileName(Path)), attributes, temporary));
        if (!file.IsOpen())
            return false;
        ok = WriteAll(file.Get(), Content) && FlushFileBuffers(file.Get());
    }
    // One rename, so the name holds the old or the new content at every moment; the move is on
    // the disk when it returns.
    ok = ok && WhileBusy([&] {
             return MoveFileExW(temporary.c_str(), path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
         });
    if (!ok)
        DeleteFileW(temporary.c_str());
    return ok;
}
