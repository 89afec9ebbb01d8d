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
    const THandle handle(CreateFileW(file.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle.IsOpen() && GetFileType(handle.Get()) == FILE_TYPE_DISK;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}
} // namespace

bool FileSystem::CanReplace(const std::string& Path)
{
    const std::wstring path = Utf16(FullPath(Path));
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
    const std::wstring path = Utf16(Path);
    const std::wstring temporary = Utf16(TemporaryFileName(Path));
    if (!DeleteFileW(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    // The old file's attributes (hidden, archive and the like) go over to the new one.
    const DWORD old = GetFileAttributesW(path.c_str());
    const DWORD attributes = old == NoAttributes ? FILE_ATTRIBUTE_NORMAL : old;
    bool ok = false;
    {
        // CREATE_NEW, so that a link planted under the name is not followed.
        const THandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       attributes, nullptr));
        if (!file.IsOpen())
            return false;
        ok = WriteAll(file.Get(), Content) && FlushFileBuffers(file.Get());
    }
    // One rename, so the name holds the old or the new content at every moment; the move is on
    // the disk when it returns.
    ok = ok && MoveFileExW(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileW(temporary.c_str());
    return ok;
}
