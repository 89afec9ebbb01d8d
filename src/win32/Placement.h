#pragma once
// Where the windows go on the player's screens: in the work area of a monitor, the part of its
// screen that the taskbar and the docked toolbars leave free.

#include <windows.h>

// The work area of Monitor.
RECT WorkArea(HMONITOR Monitor);
// The monitor a window with these bounds opens on: the one it covers most, else the nearest.
HMONITOR MonitorOf(const RECT& Bounds);
// The monitor Window is on; the primary one for none.
HMONITOR MonitorOf(HWND Window);
// Bounds as they stand where they fit in Work; otherwise moved into it by as little as they
// must. Bounds larger than Work have their top-left corner at Work's, so that the caption stays
// within reach.
RECT MovedInto(const RECT& Bounds, const RECT& Work);
// A design's screen point (at its scale) on Monitor: from the monitor's top-left corner, as the
// design has it from the primary monitor's.
POINT OnMonitor(POINT Designed, HMONITOR Monitor);
