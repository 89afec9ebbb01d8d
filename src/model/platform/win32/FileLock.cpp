// The writers' lock on Windows: an exclusive LockFileEx lock on one byte of the lock file beside
// the file, and of the file itself when it has several names.
//
// Every handle is opened with full sharing, and nothing is removed: the lock file stays, for a
// writer of the POSIX build (on a folder shared over the network, or under Wine) may be holding
// or waiting on it. That build locks the same byte, and Wine turns a LockFileEx into a record
// lock on the host, so the two builds exclude each other.
#include "platform/FileSystem.h"

#include "platform/win32/WinText.h"

#include <windows.h>

namespace {
// How long a writer sleeps before it tries again while another one holds the lock.
constexpr DWORD RetryMilliseconds = 5;
// Far beyond any content: byte-range locks are mandatory here, and no reader may meet one.
constexpr ULONGLONG LockedByte = 1ULL << 62;
constexpr DWORD FullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class TLockedHandle
{
public:
    explicit TLockedHandle(HANDLE Handle = INVALID_HANDLE_VALUE) : FHandle(Handle) {}
    ~TLockedHandle() { Reset(); }
    TLockedHandle(TLockedHandle&& Other) noexcept : FHandle(Other.FHandle), FLocked(Other.FLocked)
    {
        Other.FHandle = INVALID_HANDLE_VALUE;
        Other.FLocked = false;
    }
    TLockedHandle& operator=(TLockedHandle&&) = delete;
    TLockedHandle(const TLockedHandle&) = delete;
    TLockedHandle& operator=(const TLockedHandle&) = delete;

    bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return FHandle; }
    void SetLocked() { FLocked = true; }
    // The lock goes first, at once: a close alone lets it go only when the system gets to it.
    void Reset()
    {
        if (FLocked) {
            OVERLAPPED range = LockedRange();
            UnlockFileEx(FHandle, 0, 1, 0, &range);
        }
        if (IsOpen())
            CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
        FLocked = false;
    }

    static OVERLAPPED LockedRange()
    {
        OVERLAPPED range{};
        range.Offset = static_cast<DWORD>(LockedByte);
        range.OffsetHigh = static_cast<DWORD>(LockedByte >> 32);
        return range;
    }

private:
    HANDLE FHandle;
    bool FLocked = false;
};

// The lock file's lock, and the file's own when it has several names.
class TWindowsFileLock final : public FileSystem::TFileLock
{
public:
    TWindowsFileLock(TLockedHandle Folder, TLockedHandle File)
        : FFolder(std::move(Folder)), FFile(std::move(File))
    {
    }

private:
    TLockedHandle FFolder;
    TLockedHandle FFile; // declared last: released first
};

bool IsPlainFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// A link planted under the name is opened itself, not what it names, and refused: only a plain
// file serves as the lock file. One that the user may only read is opened for reading, which is
// enough for an exclusive lock.
HANDLE OpenLockFile(const std::wstring& name)
{
    constexpr DWORD Flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FullSharing, nullptr,
                                OPEN_ALWAYS, Flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        handle = CreateFileW(name.c_str(), GENERIC_READ, FullSharing, nullptr, OPEN_EXISTING, Flags,
                             nullptr);
    return handle;
}

// The file itself, when it is a plain file with more than one name: it is then written in
// place, never replaced, and each name's folder has a lock file of its own. Open for reading
// alone, so that the write in place may still open it for writing without sharing writes.
TLockedHandle OpenFileOfSeveralNames(const std::wstring& path)
{
    TLockedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FullSharing, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || !IsPlainFile(file.Get()) ||
        !GetFileInformationByHandle(file.Get(), &information) || information.nNumberOfLinks < 2)
        return TLockedHandle();
    return file;
}

enum class TLockTry { Locked, Busy, CannotLock, Failed };

TLockTry TryLock(TLockedHandle& handle)
{
    OVERLAPPED range = TLockedHandle::LockedRange();
    if (LockFileEx(handle.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &range)) {
        handle.SetLocked();
        return TLockTry::Locked;
    }
    switch (GetLastError()) {
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
        return TLockTry::Busy;
    // A file system or a network server without byte-range locks.
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return TLockTry::CannotLock;
    default:
        return TLockTry::Failed;
    }
}

// Tries again until the lock comes or the bound has passed since Start.
TLockTry Lock(TLockedHandle& handle, ULONGLONG start)
{
    const auto bound = static_cast<ULONGLONG>(FileSystemTestHooks::lockWaitMilliseconds);
    while (true) {
        const TLockTry result = TryLock(handle);
        if (result != TLockTry::Busy || NowMilliseconds() - start >= bound)
            return result;
        Sleep(RetryMilliseconds);
    }
}

// The lock file's lock; a handle that is not open when it cannot be had in time. A lock file that
// another program holds open without sharing (an older version of the game) counts as held.
TLockedHandle LockFolder(const std::wstring& name, ULONGLONG start)
{
    const auto bound = static_cast<ULONGLONG>(FileSystemTestHooks::lockWaitMilliseconds);
    while (true) {
        TLockedHandle lockFile(OpenLockFile(name));
        if (!lockFile.IsOpen()) {
            if (GetLastError() != ERROR_SHARING_VIOLATION || NowMilliseconds() - start >= bound)
                return TLockedHandle();
            Sleep(RetryMilliseconds);
            continue;
        }
        if (!IsPlainFile(lockFile.Get()))
            return TLockedHandle();
        const TLockTry result = Lock(lockFile, start);
        return result == TLockTry::Locked || result == TLockTry::CannotLock ? std::move(lockFile)
                                                                            : TLockedHandle();
    }
}
} // namespace

// The lock file first, then the file: a writer never waits for a lock file while it holds the
// file's lock, so that two writers through two names cannot wait on each other.
std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    const ULONGLONG start = NowMilliseconds();
    TLockedHandle folder = LockFolder(LongPath(LockFileName(Path)), start);
    if (!folder.IsOpen())
        return nullptr;
    TLockedHandle file = OpenFileOfSeveralNames(LongPath(Path));
    if (file.IsOpen()) {
        const TLockTry result = Lock(file, start);
        if (result == TLockTry::Busy || result == TLockTry::Failed)
            return nullptr;
    }
    return std::make_unique<TWindowsFileLock>(std::move(folder), std::move(file));
}
