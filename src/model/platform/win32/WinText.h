#pragma once
// Text at the Windows calls: the program keeps UTF-8, Windows takes and gives UTF-16.

#include <string>
#include <string_view>

std::wstring Utf16(std::string_view Text);
std::string Utf8(std::wstring_view Text);

// A full path as the file functions take it at any length: one too long for the old limit gets
// the "\\?\" prefix, which lifts it (the lock and temporary names are longer than the file's).
std::wstring LongPath(std::string_view FullPath);

// Milliseconds on a clock that only goes forward, for the bounds of the waits.
unsigned long long NowMilliseconds();

// The system's text for an error code, in the user's language, without the line end and the
// full stop it ends with.
std::string SystemMessage(unsigned long Code);
