#include "platform/FileStream.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <windows.h>

bool FileExists(const std::string& FileName)
{
    if (FileName.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(Utf16(FileName).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {
// A sharing violation from another reader of the same file (a second window dealing at the same
// moment) lasts only as long as its read, so it is tried again for a short while. A file that
// another program keeps open still fails, this much later.
// The bound is measured on the clock: a Sleep lasts a whole tick of the system's timer, often
// 15 ms, whatever it was asked for.
constexpr ULONGLONG SharedRetryMilliseconds = 500;
constexpr DWORD SharedRetryStep = 5;

HANDLE OpenUnshared(const std::wstring& Name)
{
    const ULONGLONG start = NowMilliseconds();
    while (true) {
        // No sharing: nobody else may open the file while it is read.
        const HANDLE handle = CreateFileW(Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            NowMilliseconds() - start >= SharedRetryMilliseconds)
            return handle;
        Sleep(SharedRetryStep);
    }
}
} // namespace

struct TFileStream::TOpenFile
{
    HANDLE Handle;
};

TFileStream::TFileStream(const std::string& FileName)
{
    const HANDLE handle = OpenUnshared(Utf16(FileName));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        throw EFOpenError("ファイル " + FileSystem::FullPath(FileName) + " を開けません。" +
                          SystemMessage(reason));
    }
    FFile = std::make_unique<TOpenFile>(TOpenFile{handle});
}

TFileStream::~TFileStream()
{
    CloseHandle(FFile->Handle);
}

void TFileStream::ReadBuffer(void* Buffer, size_t Count)
{
    auto* at = static_cast<char*>(Buffer);
    while (Count > 0) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(Count, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(FFile->Handle, at, part, &got, nullptr) || got == 0)
            throw EReadError();
        at += got;
        Count -= got;
    }
}
