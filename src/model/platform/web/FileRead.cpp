// Reading files in the page: entries of localStorage.
#include "platform/FileSystem.h"
#include "platform/web/Storage.h"

#include <cstdlib>
#include <emscripten.h>

namespace {
// clang-format off
// 0: read, with the UTF-8 bytes in *data (malloc'ed) and their count in *size; 1: no entry;
// 2: storage refused the read (disabled storage, a blocked origin).
EM_JS(int, js_storage_read, (const char* key, char** data, size_t* size), {
    let text;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (error) {
        return 2;
    }
    if (text === null)
        return 1;
    const bytes = new TextEncoder().encode(text);
    const buffer = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, buffer);
    HEAPU32[data >> 2] = buffer;
    HEAPU32[size >> 2] = bytes.length;
    return 0;
});
// clang-format on
} // namespace

std::string FileSystem::FullPath(const std::string& Path)
{
    return WebStorage::KeyOf(Path);
}

FileSystem::TReadResult FileSystem::ReadWholeFile(const std::string& Path, size_t MaxBytes,
                                                  std::string& Content)
{
    char* data = nullptr;
    size_t size = 0;
    switch (js_storage_read(WebStorage::KeyOf(Path).c_str(), &data, &size)) {
    case 0:
        break;
    case 1:
        return TReadResult::Missing;
    default:
        return TReadResult::Unreadable;
    }
    const bool fits = size <= MaxBytes;
    if (fits)
        Content.assign(data, size);
    std::free(data);
    return fits ? TReadResult::Read : TReadResult::Unreadable;
}

// Storage has no links.
std::optional<std::string> FileSystem::ResolveLinks(const std::string& Path)
{
    return FullPath(Path);
}
