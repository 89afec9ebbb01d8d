// Files in the page's own folder: those of the site that the page fetched before the game
// started (the layout), which it keeps in Module.siteFiles, a Map of name -> Uint8Array. The
// page has no file system of its own.
#include "platform/FileStream.h"

#include "platform/Errors.h"
#include "platform/web/Storage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <vector>

namespace {
// clang-format off
// 1 when the page has the file, with a malloc'ed copy of its bytes in *data and their count in
// *size where data is not null; 0 when it has none of that name.
EM_JS(int, js_site_file_read, (const char* name, unsigned char** data, size_t* size), {
    const files = Module["siteFiles"];
    const bytes = files instanceof Map ? files.get(UTF8ToString(name)) : undefined;
    if (!bytes)
        return 0;
    if (data) {
        const buffer = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, buffer);
        HEAPU32[data >> 2] = buffer;
        HEAPU32[size >> 2] = bytes.length;
    }
    return 1;
});
// clang-format on
} // namespace

bool FileExists(const std::string& FileName)
{
    return js_site_file_read(WebStorage::KeyOf(FileName).c_str(), nullptr, nullptr) == 1;
}

// The stream reads a copy in memory that is its own and goes with it.
struct TFileStream::TOpenFile
{
    std::vector<unsigned char> Bytes;
    size_t Read = 0;
};

TFileStream::TFileStream(const std::string& FileName)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    if (js_site_file_read(WebStorage::KeyOf(FileName).c_str(), &data, &size) != 1)
        throw EFOpenError("ファイル " + FileName + " を開けません。" + std::strerror(ENOENT));
    FFile = std::make_unique<TOpenFile>(TOpenFile{{data, data + size}});
    std::free(data);
}

TFileStream::~TFileStream() = default;

void TFileStream::ReadBuffer(void* Buffer, size_t Count)
{
    const size_t count = std::min(Count, FFile->Bytes.size() - FFile->Read);
    std::memcpy(Buffer, FFile->Bytes.data() + FFile->Read, count);
    FFile->Read += count;
    if (count != Count)
        throw EReadError();
}
