#pragma once
// The ini file access behind the results file.
//
// Format: "[section]" lines open a section; "key=value" lines inside a section hold values; lines
// starting with ";" or "#" are comments; anything else is kept but ignored. Section and key names
// are compared without regard to ASCII letter case, and blanks (spaces, tabs) around names and
// values are ignored. Only the first section of a name counts, and within it only the first key
// of a name. Lines end in LF or CRLF; a UTF-8 byte order mark at the start is skipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TIniFile
{
public:
    // Files larger than this read as missing and are not rewritten.
    static constexpr size_t MaxFileBytes = 16 * 1024 * 1024;

    // Opens nothing; every read and write goes to the file on its own.
    explicit TIniFile(std::string fileName);

    // The value by the integer text rule, or defaultValue for a missing or unreadable file,
    // section or key, or a value that breaks the rule.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;

    // Writes value in plain decimal at once. An existing key has its value replaced in place;
    // a new key goes right after the last key line of its section (after the section line when
    // there is none), so comments and blank lines that close a section stay after it; a new
    // section goes at the end of the file. Every other byte of the file stays as it was. The file
    // is replaced by renaming a fully written and synced temporary file over it, so it is either
    // the old or the new content. Throws EIniFileError "<full path> に書き込めません" when the
    // file or its folder is read-only or anything else fails; the old file is then unchanged.
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);

    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

namespace IniFileTestHooks {
// When 0 or more: the number of bytes that writes may still put into temporary files before the
// disk counts as full (ENOSPC). Each write that gets through uses up its bytes. -1 turns it off.
inline int64_t failWriteAfterBytes = -1;
} // namespace IniFileTestHooks
