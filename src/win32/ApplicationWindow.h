#pragma once
// The application window: it carries the title "poramina" and the program's button on the taskbar
// and in Alt+Tab, and owns the main window, which has no button of its own. It has no size and is
// never seen; minimising the main window minimises it, which hides the windows it owns, and it
// hands its activation on to the window the player works in.

#include "NativeWindow.h"

class TApplicationWindow : public TNativeWindow
{
public:
    TApplicationWindow();

protected:
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    void ActivateWorkingWindow();
};

// The one application window of the program, made and shown on first use.
HWND ApplicationWindow();
// The program's icon at Size x Size pixels.
HICON ProgramIcon(int Size);
