#include "platform/FileStream.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

bool FileExists(const std::string& FileName)
{
    std::error_code error;
    return !FileName.empty() && std::filesystem::is_regular_file(FileName, error);
}

TFileStream::TFileStream(const std::string& FileName)
{
    FFile = std::fopen(FileName.c_str(), "rb");
    if (FFile == nullptr) {
        const int reason = errno;
        std::error_code error;
        auto full = std::filesystem::absolute(FileName, error);
        throw EFOpenError("ファイル " + (error ? FileName : full.string()) + " を開けません。" +
                          std::strerror(reason));
    }
}

TFileStream::~TFileStream()
{
    std::fclose(FFile);
}

void TFileStream::ReadBuffer(void* Buffer, size_t Count)
{
    if (std::fread(Buffer, 1, Count, FFile) != Count)
        throw EReadError();
}
