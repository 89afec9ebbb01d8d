// Replacing a file whole on Windows: a temporary file beside it, moved over it.
#include "platform/FileSystem.h"

#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <windows.h>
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
// The number of names of the file; 1 where it cannot be told.
DWORD NamesOf(const std::wstring& path)
{
    const THandle file(CreateFileW(path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &information))
        return 1;
    return information.nNumberOfLinks;
}

// A file with several names stays one file: Content goes into it and is flushed to the disk.
bool WriteInPlace(const std::wstring& path, std::string_view content)
{
    return WhileBusy([&] {
        const THandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.IsOpen() && WriteAll(file.Get(), content) && SetEndOfFile(file.Get()) &&
               FlushFileBuffers(file.Get());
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
    // The old file's meaningful attributes (hidden, archive and the like) go over to the new one.
    const DWORD old = GetFileAttributesW(path.c_str());
    if (old != NoAttributes && NamesOf(path) > 1)
        return WriteInPlace(path, Content);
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
