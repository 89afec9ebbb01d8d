/*
 * Converts text between the program's UTF-8 and the UTF-16 that Windows calls take, prefixes paths
 * too long for the old limit, reads a forward-only tick clock and fetches the system's wording for
 * an error code.
 */
#include "platform/win32/WinText.h"

#include <windows.h>

std::wstring Utf16(std::string_view Text)
{
    if (Text.empty())
        return {};
    const int size = static_cast<int>(Text.size());
    // The first call, given no buffer, returns the number of UTF-16 units needed; the second fills
    // exactly that many, and no terminator is counted because the length is passed.
    std::wstring wide(
        static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8(std::wstring_view Text)
{
    if (Text.empty())
        return {};
    const int size = static_cast<int>(Text.size());
    std::string narrow(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, Text.data(), size,
                                                               nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

std::wstring LongPath(std::string_view FullPath)
{
    // Room for the longest name that a folder may hold under the old limit.
    constexpr size_t OldLimit = MAX_PATH - 12;
    std::wstring path = Utf16(FullPath);
    // A path that is short enough or already prefixed passes unchanged; with the prefix the system
    // no longer turns '/' into '\', so the loop below does it.
    if (path.size() < OldLimit || path.starts_with(L"\\\\?\\"))
        return path;
    for (wchar_t& c : path)
        c = c == L'/' ? L'\\' : c;
    // A UNC path \\server\share becomes \\?\UNC\server\share, and a drive path such as C:\a
    // becomes \\?\C:\a; a relative path keeps no prefix.
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return L"\\\\?\\" + path;
    return path;
}

unsigned long long NowMilliseconds()
{
    return GetTickCount64();
}

std::string SystemMessage(unsigned long Code)
{
    wchar_t* buffer = nullptr;
    // Language 0 picks the thread's, then the user's, then the system's language.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0)
        return "エラー " + std::to_string(Code);
    std::wstring_view text(buffer, length);
    // Trailing spaces, line ends and full stops are cut, so "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.remove_suffix(1);
    std::string message = Utf8(text);
    LocalFree(buffer);
    return message;
}
