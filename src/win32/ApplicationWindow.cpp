#include "ApplicationWindow.h"

#include "Modal.h"
#include "Resources.h"
#include "Texts.h"

namespace {
const wchar_t* const ApplicationClass = L"poramina.TApplication";
constexpr DWORD ApplicationStyle =
    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
// Sent to itself once an activation has been handled, to pass it on.
constexpr UINT WM_PASSACTIVATION = WM_APP + 1;

// The window the player works in: the main window, or the innermost dialog or box over it.
HWND WorkingWindow()
{
    HWND window = ActiveOwner();
    if (window && !IsWindowEnabled(window))
        if (HWND box = GetWindow(window, GW_ENABLEDPOPUP))
            window = box;
    return window;
}
} // namespace

TApplicationWindow::TApplicationWindow()
{
    RegisterOnce({ApplicationClass, nullptr, ProgramIcon(GetSystemMetrics(SM_CXICON)),
                  ProgramIcon(GetSystemMetrics(SM_CXSMICON))});
    Create(ApplicationClass, ApplicationTitle, ApplicationStyle, 0,
           {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0}, nullptr,
           nullptr);
    // Its system menu is the taskbar button's: it neither maximises nor resizes.
    KeepFixedSize();
    // Shown without the show command of the program's start, which is the main window's.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void TApplicationWindow::ActivateWorkingWindow()
{
    HWND working = WorkingWindow();
    if (working && IsWindowVisible(working) && !IsIconic(Handle()))
        SetForegroundWindow(working);
}

LRESULT TApplicationWindow::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_SIZE:
        // As Windows does for an owner: its windows go with it and come back with it.
        if (WParam == SIZE_MINIMIZED)
            ShowOwnedPopups(Handle(), FALSE);
        else if (WParam == SIZE_RESTORED)
            ShowOwnedPopups(Handle(), TRUE);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(WParam) != WA_INACTIVE)
            PostMessageW(Handle(), WM_PASSACTIVATION, 0, 0);
        return 0;
    case WM_PASSACTIVATION:
        ActivateWorkingWindow();
        return 0;
    case WM_CLOSE: // the taskbar's close command: the main window's close, with its question
        if (MainWindow())
            SendMessageW(MainWindow(), WM_CLOSE, 0, 0);
        return 0;
    default:
        break;
    }
    return TNativeWindow::WindowProc(Message, WParam, LParam);
}

HICON ProgramIcon(int Size)
{
    return static_cast<HICON>(LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(IDI_PORAMINA),
                                         IMAGE_ICON, Size, Size, LR_DEFAULTCOLOR));
}

HWND ApplicationWindow()
{
    static TApplicationWindow window;
    return window.Handle();
}
