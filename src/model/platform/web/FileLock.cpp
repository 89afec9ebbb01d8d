// The writers' lock in the page: a Web Lock named after the entry, shared by every tab of the
// site and released by the browser when a tab goes away.
#include "platform/FileSystem.h"
#include "platform/web/Storage.h"

#include <emscripten.h>

namespace {
// clang-format off
// Waits (through Asyncify) until the lock is granted: 1 then, 0 when it is refused. Without the
// Web Locks API (a page not served from a secure origin), and while the page is being left, it
// returns at once with 1 and no lock held: the write then goes ahead on its own.
EM_JS(int, js_lock_take, (const char* key), {
    const name = UTF8ToString(key);
    return Asyncify.handleSleep(wakeUp => {
        const locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
        if (!locks || Module["storageWaitsAllowed"] === false) {
            wakeUp(1);
            return;
        }
        Module["storageLocks"] = Module["storageLocks"] || {};
        locks.request(name, () => new Promise(release => {
            Module["storageLocks"][name] = release;
            wakeUp(1);
        })).catch(() => wakeUp(0));
    });
});

EM_JS(void, js_lock_release, (const char* key), {
    const held = Module["storageLocks"] || {};
    const name = UTF8ToString(key);
    const release = held[name];
    delete held[name];
    if (release)
        release();
});
// clang-format on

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
    if (js_lock_take(key.c_str()) == 0)
        return nullptr;
    return std::make_unique<TWebLock>(std::move(key));
}
