/*
 * Binds each C++ window object to its HWND and routes its messages to the virtual WindowProc.
 * Create passes the object through CreateWindowExW, and the static Procedure stores it in the
 * window's user data on WM_NCCREATE and clears it on WM_NCDESTROY, so the message flow sets and
 * clears FHandle. For windows marked by KeepFixedSize, StopResize first swallows maximising and
 * sizing messages, and SetBounds opens a short span in which the program itself may resize.
 */
#include "NativeWindow.h"

#include "Application.h"
#include "platform/win32/WinText.h"

#include <exception>
#include <stdexcept>

HINSTANCE ProgramInstance()
{
    return GetModuleHandleW(nullptr);
}

std::string WindowText(HWND Window)
{
    // One extra character for the terminator that GetWindowTextW writes; the string is then cut to
    // the count it copied, which is 0, an empty string, on failure.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

// DestroyWindow leads to WM_NCDESTROY, which nulls FHandle; messages sent from here reach this
// class's WindowProc, as the derived part is already destroyed.
TNativeWindow::~TNativeWindow()
{
    Destroy();
}

void TNativeWindow::RegisterOnce(const TClass& Class)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already registered under this name is kept as it is, whatever Class holds now.
    if (GetClassInfoExW(ProgramInstance(), Class.Name, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = ProgramInstance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = Class.Background;
    windowClass.hIcon = Class.Icon;
    windowClass.hIconSm = Class.SmallIcon;
    windowClass.lpszClassName = Class.Name;
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error("window class " + Utf8(Class.Name) + ": " +
                                 SystemMessage(GetLastError()));
}

void TNativeWindow::Create(const wchar_t* ClassName, const std::string& Caption, DWORD Style,
                           DWORD ExStyle, const TPlacement& Placement, HWND Parent, HMENU Menu)
{
    // Procedure sets FHandle inside this call on WM_NCCREATE, and clears it on WM_NCDESTROY if
    // creation fails after that, so FHandle tells whether creation succeeded.
    CreateWindowExW(ExStyle, ClassName, Utf16(Caption).c_str(), Style, Placement.Left,
                    Placement.Top, Placement.Width, Placement.Height, Parent, Menu,
                    ProgramInstance(), this);
    if (!FHandle)
        throw std::runtime_error("window " + Utf8(ClassName) + ": " +
                                 SystemMessage(GetLastError()));
}

void TNativeWindow::Destroy()
{
    if (FHandle)
        DestroyWindow(FHandle);
}

void TNativeWindow::FitClient(int Width, int Height)
{
    RECT client{}, window{};
    GetClientRect(FHandle, &client);
    GetWindowRect(FHandle, &window);
    // Example: a 300 x 200 client asked to be 320 x 240 gives dx 20 and dy 40; the window keeps
    // its top-left corner and grows by those amounts.
    const int dx = Width - (client.right - client.left);
    const int dy = Height - (client.bottom - client.top);
    if (dx != 0 || dy != 0)
        SetBounds({window.left, window.top, window.right + dx, window.bottom + dy});
}

void TNativeWindow::SetBounds(const RECT& Bounds)
{
    // The earlier flag is restored, not cleared, so a SetBounds nested inside another leaves the
    // outer one still allowed to size.
    const bool sizing = FSizing;
    FSizing = true;
    SetWindowPos(FHandle, nullptr, Bounds.left, Bounds.top, Bounds.right - Bounds.left,
                 Bounds.bottom - Bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FSizing = sizing;
}

void TNativeWindow::KeepFixedSize()
{
    FFixedSize = true;
    HMENU menu = GetSystemMenu(FHandle, FALSE);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
}

namespace {
// Posted to a window of fixed size that was maximised all the same (ShowWindow by another
// program): it is put back.
UINT UnmaximiseMessage()
{
    static const UINT message = RegisterWindowMessageW(L"poramina.Unmaximise");
    return message;
}

// The window's own size as the only one it may take, and its own place as its maximised one.
void HoldSize(HWND Window, MINMAXINFO& Info)
{
    RECT window{};
    GetWindowRect(Window, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &monitor);
    const POINT size{window.right - window.left, window.bottom - window.top};
    Info.ptMaxSize = Info.ptMinTrackSize = Info.ptMaxTrackSize = size;
    // Where the maximised window stands on its monitor, from the monitor's corner.
    Info.ptMaxPosition = {window.left - monitor.rcMonitor.left, window.top - monitor.rcMonitor.top};
}
} // namespace

bool TNativeWindow::StopResize(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_SYSCOMMAND:
        return (WParam & 0xfff0) == SC_MAXIMIZE || (WParam & 0xfff0) == SC_SIZE;
    case WM_NCLBUTTONDBLCLK:
        return WParam == HTCAPTION;
    case WM_GETMINMAXINFO:
        // While SetBounds runs, the limits are not held and the message goes on to WindowProc, so
        // the program can resize.
        if (!FSizing)
            HoldSize(FHandle, *reinterpret_cast<MINMAXINFO*>(LParam));
        return !FSizing;
    case WM_SIZE:
        // The restore is posted, so it runs after the maximise has finished; WM_SIZE still reaches
        // WindowProc.
        if (WParam == SIZE_MAXIMIZED)
            PostMessageW(FHandle, UnmaximiseMessage(), 0, 0);
        return false;
    default:
        // True for the posted message even when the window is no longer zoomed, so WindowProc
        // never sees it.
        if (Message == UnmaximiseMessage() && IsZoomed(FHandle))
            ShowWindow(FHandle, SW_SHOWNOACTIVATE);
        return Message == UnmaximiseMessage();
    }
}

LRESULT TNativeWindow::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcW(FHandle, Message, WParam, LParam);
}

LRESULT CALLBACK TNativeWindow::Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // lpCreateParams is the this pointer that Create passed. Messages that find no object in the
    // user data go to DefWindowProcW.
    if (Message == WM_NCCREATE) {
        auto* self =
            static_cast<TNativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        self->FHandle = Window;
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(Window, Message, WParam, LParam);
    if (Message == WM_NCDESTROY) {
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    try {
        if (self->FFixedSize && self->StopResize(Message, WParam, LParam))
            return 0;
        return self->WindowProc(Message, WParam, LParam);
    } catch (const std::exception& error) {
        // A handler's exception is shown to the user and the message is answered with 0.
        ShowException(error);
    } catch (...) {
        // The program raises nothing else; this is a fault that must not pass through user32.
        std::terminate();
    }
    return 0;
}
