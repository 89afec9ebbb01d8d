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
    // Makes the window one whose size only the program sets: its system menu loses Size and
    // Maximize, and no command, double click on the caption or tool maximises or resizes it.
    void KeepFixedSize();
    // Moves and sizes the window; the only way a window of fixed size changes its size.
    void SetBounds(const RECT& Bounds);

    // Handles a message; the default leaves it to DefWindowProcW.
    virtual LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam);

private:
    static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    // A message that would maximise or resize a window of fixed size; true when it was stopped.
    bool StopResize(UINT Message, WPARAM WParam, LPARAM LParam);

    HWND FHandle = nullptr;
    bool FFixedSize = false;
    bool FSizing = false; // while SetBounds sizes it
};

HINSTANCE ProgramInstance();
// A window's or control's text, UTF-8.
std::string WindowText(HWND Window);
