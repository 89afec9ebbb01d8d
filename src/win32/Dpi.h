#pragma once
// The screen's scale. The windows are designed in pixels at 96 dots per inch; on a monitor of
// another scale every size and position of the designs is multiplied by its factor. The calls of
// Windows 10 1607 and later are looked up at run time, so that older systems start too, at the
// system's scale.

#include <windows.h>

constexpr int DesignDpi = 96;

// The system's scale, the one of the primary monitor at the start.
int SystemDpi();
// The scale of the monitor Window is on.
int WindowDpi(HWND Window);
// Pixels of a design at Dpi.
inline int Scaled(int Pixels, int Dpi)
{
    return MulDiv(Pixels, Dpi, DesignDpi);
}
// AdjustWindowRectEx at the given scale.
void AdjustWindowRectForDpi(RECT& Rect, DWORD Style, bool Menu, DWORD ExStyle, int Dpi);
