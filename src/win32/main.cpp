// Start-up: the main window, shown, and the message loop until it closes.

#include "Application.h"
#include "GameForm.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int Show)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        TForm1 form;
        ShowAtStart(form.Handle(), Show);
        return RunMessageLoop(form);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return 1;
}
