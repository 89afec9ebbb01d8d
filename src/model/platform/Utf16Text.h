#pragma once
// Files in UTF-16 with a byte order mark, as Windows Notepad saves "Unicode": their text in
// UTF-8 for the ini logic, and back.

#include <optional>
#include <string>
#include <string_view>

enum class TTextEncoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

// The encoding that a file's first bytes announce: UTF-16 for its byte order marks, otherwise
// the bytes as they stand (ASCII, UTF-8, a local code page).
TTextEncoding EncodingOf(std::string_view bytes);

// The UTF-16 text after its byte order mark, in UTF-8; none when it is not whole UTF-16 (an odd
// length, a lone surrogate), which would not come back the same.
std::optional<std::string> DecodeUtf16(std::string_view bytes, TTextEncoding encoding);

// UTF-8 text as UTF-16 with its byte order mark.
std::string EncodeUtf16(std::string_view text, TTextEncoding encoding);
