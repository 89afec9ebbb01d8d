// Writing files in the page: one localStorage entry set whole, which no reader sees half done.
#include "platform/FileSystem.h"
#include "platform/web/Storage.h"

#include <emscripten.h>

namespace {
// clang-format off
EM_JS(int, js_storage_usable, (), {
    try {
        return window.localStorage ? 1 : 0;
    } catch (error) {
        return 0;
    }
});

// clang-format on
} // namespace

// storage.js: 0 when storage refuses the text (over the quota, disabled, or a private window's).
extern "C" int js_storage_write(const char* key, const char* data, size_t size);

bool FileSystem::CanReplace(const std::string&)
{
    return js_storage_usable() != 0;
}

bool FileSystem::ReplaceFile(const std::string& Path, std::string_view Content)
{
    int64_t& budget = FileSystemTestHooks::failWriteAfterBytes;
    if (budget >= 0 && static_cast<uint64_t>(budget) < Content.size()) {
        budget = 0;
        return false;
    }
    if (budget >= 0)
        budget -= static_cast<int64_t>(Content.size());
    return js_storage_write(WebStorage::KeyOf(Path).c_str(), Content.data(), Content.size()) != 0;
}
