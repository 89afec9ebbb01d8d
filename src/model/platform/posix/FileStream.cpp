/*
 * Reads a file's bytes on POSIX systems through a stdio handle opened in binary mode, which the
 * stream holds from construction to destruction; ReadBuffer takes exactly Count bytes or throws
 * EReadError.
 */
#include "platform/FileStream.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

bool FileExists(const std::string& FileName)
{
    std::error_code error;
    return !FileName.empty() && std::filesystem::is_regular_file(FileName, error);
}

struct TFileStream::TOpenFile
{
    std::FILE* File;
};

TFileStream::TFileStream(const std::string& FileName)
{
    std::FILE* file = std::fopen(FileName.c_str(), "rb");
    if (file == nullptr) {
        // Saved first, as the calls that form the full path may overwrite errno before strerror
        // reads it.
        const int reason = errno;
        std::error_code error;
        auto full = std::filesystem::absolute(FileName, error);
        throw EFOpenError("ファイル " + (error ? FileName : full.string()) + " を開けません。" +
                          std::strerror(reason));
    }
    FFile = std::make_unique<TOpenFile>(TOpenFile{file});
}

TFileStream::~TFileStream()
{
    std::fclose(FFile->File);
}

void TFileStream::ReadBuffer(void* Buffer, size_t Count)
{
    if (std::fread(Buffer, 1, Count, FFile->File) != Count)
        throw EReadError();
}
