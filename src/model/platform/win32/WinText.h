#pragma once
// Text at the Windows calls: the program keeps UTF-8, Windows takes and gives UTF-16.

#include <string>
#include <string_view>

std::wstring Utf16(std::string_view Text);
std::string Utf8(std::wstring_view Text);

// The system's text for an error code, in the user's language, without the line end and the
// full stop it ends with.
std::string SystemMessage(unsigned long Code);
