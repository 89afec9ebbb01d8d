/*
 * Finds the screen's scale through user32 functions looked up by name at run time, falling back to
 * older calls where they are missing. Each lookup is made once and kept in a function-local
 * static.
 */
#include "Dpi.h"

namespace {
template <class Function> Function User32(const char* Name)
{
    // Cast through void (*)() to turn the looked-up address into the wanted type; it is null when
    // user32 lacks the name.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), Name)));
}
} // namespace

int SystemDpi()
{
    static const auto forSystem = User32<UINT(WINAPI*)()>("GetDpiForSystem");
    if (forSystem)
        return static_cast<int>(forSystem());
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int WindowDpi(HWND Window)
{
    static const auto forWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    // A null window, or a zero result, falls back to SystemDpi.
    const int dpi = forWindow && Window ? static_cast<int>(forWindow(Window)) : 0;
    return dpi > 0 ? dpi : SystemDpi();
}

void AdjustWindowRectForDpi(RECT& Rect, DWORD Style, bool Menu, DWORD ExStyle, int Dpi)
{
    static const auto forDpi =
        User32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    // The fallback measures the frame at the system's scale, whatever Dpi is.
    if (forDpi)
        forDpi(&Rect, Style, Menu, ExStyle, static_cast<UINT>(Dpi));
    else
        AdjustWindowRectEx(&Rect, Style, Menu, ExStyle);
}
