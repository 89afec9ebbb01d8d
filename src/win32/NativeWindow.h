#pragma once
// A window of the program on the Win32 API: its class, its handle and its window procedure. What a
// handler raises is caught where Windows called the procedure, since a C++ exception must never
// unwind through the system's own frames.

#include <windows.h>

#include <string>

class TNativeWindow
{
public:
    TNativeWindow() = default;
    virtual ~TNativeWindow();
    TNativeWindow(const TNativeWindow&) = delete;
    TNativeWindow& operator=(const TNativeWindow&) = delete;

    // None once the window has been destroyed.
    HWND Handle() const { return FHandle; }

protected:
    struct TClass
    {
        const wchar_t* Name;
        HBRUSH Background = nullptr; // none: the window paints all of itself
        HICON Icon = nullptr;
        HICON SmallIcon = nullptr;
    };
    // Registers the class on first use; every window of the program has its procedure.
    static void RegisterOnce(const TClass& Class);

    struct TPlacement
    {
        int Left, Top, Width, Height;
    };
    void Create(const wchar_t* ClassName, const std::string& Caption, DWORD Style, DWORD ExStyle,
                const TPlacement& Placement, HWND Parent, HMENU Menu);
    void Destroy();
    // Sizes the window so that its client area is Width x Height, whatever its frame takes.
    void FitClient(int Width, int Height);

    // Handles a message; the default leaves it to DefWindowProcW.
    virtual LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam);

private:
    static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

    HWND FHandle = nullptr;
};

HINSTANCE ProgramInstance();
// A window's or control's text, UTF-8.
std::string WindowText(HWND Window);
