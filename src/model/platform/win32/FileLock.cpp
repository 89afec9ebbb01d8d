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
// were denied; a refusal that lasts this many tries is taken as meant.
constexpr int AccessDeniedTries = 100;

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
} // namespace

std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const std::wstring name = Utf16(LockFileName(Path));
    int denied = 0;
    while (true) {
        // A lock file that a crash left behind opens like a new one and goes at the close.
        const HANDLE handle =
            CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return std::make_unique<TWindowsFileLock>(handle);
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && ++denied < AccessDeniedTries)
            Sleep(RetryMilliseconds);
        else if (error == ERROR_SHARING_VIOLATION)
            Sleep(RetryMilliseconds);
        else
            return nullptr;
    }
}
