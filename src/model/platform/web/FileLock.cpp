// The writers' lock in the page: a Web Lock named after the entry, shared by every tab of the
// site and released by the browser when a tab goes away (storage.js). As on the desktop, a lock
// that another tab keeps beyond the bound fails the write.
#include "platform/FileSystem.h"
#include "platform/web/Storage.h"

// storage.js: the lock, and what its holder waits for (through Asyncify) once it is granted.
extern "C" {
// Waits until the lock is granted: 1 then, 0 when it is refused or not granted within
// WaitMilliseconds.
int js_lock_take(const char* key, int waitMilliseconds);
void js_lock_release(const char* key);
}

namespace {
class TWebLock final : public FileSystem::TFileLock
{
public:
    explicit TWebLock(std::string Key) : FKey(std::move(Key)) {}
    ~TWebLock() override { js_lock_release(FKey.c_str()); }
    TWebLock(const TWebLock&) = delete;
    TWebLock& operator=(const TWebLock&) = delete;

private:
    std::string FKey;
};
} // namespace

std::unique_ptr<FileSystem::TFileLock> FileSystem::LockFile(const std::string& Path)
{
    std::string key = WebStorage::KeyOf(Path);
    if (js_lock_take(key.c_str(), FileSystemTestHooks::lockWaitMilliseconds) == 0)
        return nullptr;
    return std::make_unique<TWebLock>(std::move(key));
}
