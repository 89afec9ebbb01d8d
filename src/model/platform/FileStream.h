#pragma once
// A read-only file stream that reads exact byte counts, and the test whether a file exists. File
// names are UTF-8 on every system.

#include <cstddef>
#include <memory>
#include <string>

// True when a file (not a folder) of that name exists; a relative name is taken from the current
// folder.
bool FileExists(const std::string& FileName);

class TFileStream
{
public:
    // Raises EFOpenError, naming the full path and the system's reason, when the file won't open.
    explicit TFileStream(const std::string& FileName);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Reads exactly Count bytes. When fewer remain, what was read stays in Buffer and EReadError
    // is raised.
    void ReadBuffer(void* Buffer, size_t Count);

private:
    struct TOpenFile; // the system's handle of the open file
    std::unique_ptr<TOpenFile> FFile;
};
