/*
 * Returns the running executable's folder in UTF-8 with its trailing separator, or empty when the
 * system gives no name.
 */
#include "platform/ExecutableFolder.h"

#include "platform/win32/WinText.h"

#include <windows.h>

std::string ProgramFileFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A name that fills the buffer may have been cut short.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Doubles from MAX_PATH, e.g. 260 to 520, until the whole name fits.
        path.resize(path.size() * 2);
    }
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return {};
    return Utf8(std::wstring_view(path).substr(0, separator + 1));
}
