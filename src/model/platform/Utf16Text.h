#pragma once
// Files in UTF-16, as Windows Notepad saves "Unicode" and some tools save without a byte order
// mark: their text in UTF-8 for the ini logic, and back.

#include <optional>
#include <string>
#include <string_view>

enum class TTextEncoding {
    Bytes,             // ASCII, UTF-8, a local code page: the bytes as they stand
    Utf16LittleEndian, // with its byte order mark
    Utf16BigEndian,
    Utf16LittleEndianUnmarked, // without one, told by the NUL beside its first character
    Utf16BigEndianUnmarked,
    Undecided, // looks like UTF-16 but is not whole UTF-16: the bytes as they stand
};

struct TFileText
{
    std::string Text;
    TTextEncoding Encoding;
};

// A file's bytes as text. UTF-16 is announced by its byte order mark, or, without one, by a first
// character that is ASCII other than NUL with a NUL byte beside it; it is then decoded whole (the
// mark is not part of the text). UTF-16 that does not decode whole (an odd length, a lone
// surrogate) would not come back the same: it stays as bytes and is Undecided. Anything else is
// Bytes.
TFileText DecodeFileText(std::string bytes);

// Text in the encoding it was read from, with the byte order mark it had. None for Undecided,
// for UTF-16 whose text is not well-formed UTF-8 (a name of other bytes put into it), and where
// the bytes would read as another encoding (a NUL put after an ASCII character at the start of a
// file of bytes), so that what is written reads back as written.
std::optional<std::string> EncodeFileText(std::string_view text, TTextEncoding encoding);
