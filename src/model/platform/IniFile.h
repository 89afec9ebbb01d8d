#pragma once
// The ini file access behind the results file: a read, and a transaction of lock, read, apply
// and replace for a write. The text rules are carried out by platform/IniText.h.
//
// Format: "[section]" lines open a section; "key=value" lines inside a section hold values; lines
// starting with ";" or "#" are comments; anything else is kept but ignored. Section and key names
// are compared without regard to ASCII letter case, and blanks (spaces, tabs, NULs) around names
// and values are ignored. Only the first section of a name counts, and within it only the first
// key of a name. A line ends at LF, CRLF or a CR alone; a UTF-8 byte order mark at the start is
// skipped. A value in matching double or single quotes reads without them.
//
// Encodings: a file in UTF-16 with a byte order mark (either byte order), or without one when its
// first character is ASCII with a NUL byte beside it, is read as that text and written back in its
// encoding, with or without the mark as it had it. A file that so looks like UTF-16 but is not
// whole UTF-16 (an odd length, a lone surrogate) is read as the bytes it holds and is not
// rewritten: a write fails as for a read-only file, so that no file ever holds two encodings.
// Anything else is read and written as bytes.
//
// A value that breaks the integer text rule (letters, a number beyond 32 bits) reads as the
// default, and a write of its key replaces it like any other value.
//
// Writers of one file, in this process or others, take turns: each write holds the file's lock
// (platform/FileSystem.h), and an update holds it across several reads and writes.

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TIniFile
{
public:
    // Files larger than this are read in parts, once for all the keys of a read, and are not
    // rewritten: a write fails as for a read-only file. Of such a file only the first
    // MaxReadBytes are read; a key beyond them counts as missing, and so does a key on a line
    // longer than MaxLineBytes. Such a file is read as bytes, whatever its encoding.
    static constexpr size_t MaxFileBytes = 16 * 1024 * 1024;
    static constexpr size_t MaxReadBytes = 64 * 1024 * 1024;
    static constexpr size_t MaxLineBytes = 64 * 1024;

    // Opens nothing; every read and write goes to the file on its own.
    explicit TIniFile(std::string fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The value by the integer text rule, or defaultValue for a missing or unreadable file,
    // section or key, or a value that breaks the rule.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;

    // The values of several keys of one section, in the order given, as ReadInteger would give
    // each, from one read of the file.
    std::vector<int32_t> ReadIntegers(std::string_view section,
                                      std::span<const std::string_view> keys,
                                      int32_t defaultValue) const;

    // Writes value in plain decimal at once. An existing key has its value replaced in place;
    // a new key goes right after the last key line of its section (after the section line when
    // there is none), so comments and blank lines that close a section stay after it; a new
    // section goes at the end of the file. Every other byte of the file stays as it was. A file
    // name that is a symbolic link writes to the file the link names, and the link stays. The
    // file is replaced by renaming a fully written and synced temporary file over it, so it is
    // either the old or the new content; where a replacement would make another file of it
    // (FileSystem::ReplaceFile) it is written in place behind a journal, which keeps it whole
    // for the next reader and writer. Throws EIniFileError
    // "<full path> に書き込めません" when the file or its folder is read-only, the lock cannot be
    // had within its bound, or anything else fails; the old file is then unchanged.
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);

    // Several keys of one section as one change: each is applied as WriteInteger would, in the
    // order given, and the file is replaced once, so it holds all of them or none.
    struct TKeyValue
    {
        std::string_view Key;
        int32_t Value;
    };
    void WriteIntegers(std::string_view section, std::span<const TKeyValue> values);

    const std::string& FileName() const { return FFileName; }

    // A read-apply-write that no other writer of the file comes between: while an update lives,
    // its ini file object holds the file's lock, reads see the file as it stood when the lock
    // was taken with this object's own writes applied, and writes take no lock of their own.
    // Updates of one object do not nest.
    class TUpdate
    {
    public:
        explicit TUpdate(TIniFile& ini);
        ~TUpdate();
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

        // True when the lock is held and the file could be read (a missing file reads as
        // empty). When false, every write of the update fails.
        bool Holds() const;

    private:
        TIniFile& FIni;
    };

private:
    struct TLocked;
    static std::unique_ptr<TLocked> Lock(const std::string& fullPath);

    std::string FFileName;
    std::unique_ptr<TLocked> FLocked; // while an update lives
    bool FInUpdate = false;
};

// The test hook of the file layer, under the name the tests have always used.
namespace IniFileTestHooks = FileSystemTestHooks;
