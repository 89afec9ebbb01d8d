// Start-up: the main window, shown, and the message loop until it closes.

#include "Application.h"
#include "GameForm.h"

#include <commctrl.h>

namespace {
// The window has one fixed size: a shortcut set to start maximised shows it as designed. Windows
// may take the first show's command from the starting program whatever is passed, so a window
// that came up maximised all the same is put back.
void ShowFixed(HWND Window, int Show)
{
    ShowWindow(Window, Show == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL : Show);
    if (IsZoomed(Window))
        ShowWindow(Window, SW_SHOWNORMAL);
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int Show)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        TForm1 form;
        ShowFixed(form.Handle(), Show);
        return RunMessageLoop(form);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return 1;
}
