// The writers' lock on Windows: the lock file beside the file, held open without sharing.
//
// Whoever has the lock file open holds the lock, and the file goes away with the last handle to
// it, also when its process dies. LockFileEx on a shared file would need the file removed while
// others wait on it, and Windows refuses to open a name that waits to be removed.
#include "platform/FileSystem.h"

#include "platform/win32/WinText.h"

#include <windows.h>

namespace {
// How long a writer sleeps before it tries again while another one holds the lock.
constexpr DWORD RetryMilliseconds = 5;
// The lock file being removed at its holder's close refuses an open for a moment, as if access
// were denied; a refusal that lasts this long is taken as meant.
constexpr ULONGLONG AccessDeniedMilliseconds = 500;

class TWindowsFileLock final : public FileSystem::TFileLock
{
public:
    explicit TWindowsFileLock(HANDLE Handle) : FHandle(Handle) {}
    ~TWindowsFileLock() override { CloseHandle(FHandle); }
    TWindowsFileLock(const TWindowsFileLock&) = delete;
    TWindowsFileLock& operator=(const TWindowsFileLock&) = delete;

private:
    HANDLE FHandle;
};

// A link planted under the name is opened itself, not what it names: the close then removes the
// link and leaves its target alone.
HANDLE OpenLockFile(const std::wstring& name)
{
    return CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}
} // namespace

std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const std::wstring name = LongPath(LockFileName(Path));
    const ULONGLONG start = NowMilliseconds();
    const ULONGLONG bound = static_cast<ULONGLONG>(FileSystemTestHooks::lockWaitMilliseconds);
    while (true) {
        // A lock file that a crash left behind opens like a new one and goes at the close.
        const HANDLE handle = OpenLockFile(name);
        if (handle != INVALID_HANDLE_VALUE)
            return std::make_unique<TWindowsFileLock>(handle);
        const DWORD error = GetLastError();
        const ULONGLONG waited = NowMilliseconds() - start;
        const bool busy = error == ERROR_SHARING_VIOLATION ||
                          (error == ERROR_ACCESS_DENIED && waited < AccessDeniedMilliseconds);
        if (!busy || waited >= bound)
            return nullptr;
        Sleep(RetryMilliseconds);
    }
}
