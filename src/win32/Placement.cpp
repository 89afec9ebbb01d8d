/*
 * Small helpers over GetMonitorInfoW and the MonitorFrom functions that pick a monitor and place
 * rectangles and points on it.
 */
#include "Placement.h"

#include <algorithm>

namespace {
MONITORINFO InfoOf(HMONITOR Monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(Monitor, &info);
    return info;
}

// The start of a span of Length moved into [Low, High): kept where it fits.
LONG Into(LONG Start, LONG Length, LONG Low, LONG High)
{
    // Example: Start 900 and Length 300 in [0, 1000) give min(900, 700) = 700. When Length exceeds
    // the span, High - Length falls below Low and max returns Low.
    return std::max(Low, std::min(Start, High - Length));
}
} // namespace

RECT WorkArea(HMONITOR Monitor)
{
    return InfoOf(Monitor).rcWork;
}

HMONITOR MonitorOf(const RECT& Bounds)
{
    return MonitorFromRect(&Bounds, MONITOR_DEFAULTTONEAREST);
}

HMONITOR MonitorOf(HWND Window)
{
    // The point (0, 0) is always on the primary monitor.
    return Window ? MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST)
                  : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

RECT MovedInto(const RECT& Bounds, const RECT& Work)
{
    const LONG width = Bounds.right - Bounds.left;
    const LONG height = Bounds.bottom - Bounds.top;
    const LONG left = Into(Bounds.left, width, Work.left, Work.right);
    const LONG top = Into(Bounds.top, height, Work.top, Work.bottom);
    return {left, top, left + width, top + height};
}

POINT OnMonitor(POINT Designed, HMONITOR Monitor)
{
    const RECT screen = InfoOf(Monitor).rcMonitor;
    return {screen.left + Designed.x, screen.top + Designed.y};
}
