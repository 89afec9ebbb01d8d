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
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

TNativeWindow::~TNativeWindow()
{
    Destroy();
}

void TNativeWindow::RegisterOnce(const TClass& Class)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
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
    const int dx = Width - (client.right - client.left);
    const int dy = Height - (client.bottom - client.top);
    if (dx != 0 || dy != 0)
        SetWindowPos(FHandle, nullptr, 0, 0, window.right - window.left + dx,
                     window.bottom - window.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TNativeWindow::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcW(FHandle, Message, WParam, LParam);
}

LRESULT CALLBACK TNativeWindow::Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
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
        return self->WindowProc(Message, WParam, LParam);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        // The program raises nothing else; this is a fault that must not pass through user32.
        std::terminate();
    }
    return 0;
}
