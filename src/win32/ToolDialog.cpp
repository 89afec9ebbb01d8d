#include "ToolDialog.h"

#include "Application.h"
#include "Dpi.h"
#include "Modal.h"
#include "Placement.h"
#include "platform/win32/WinText.h"

#include <commctrl.h>

#include <algorithm>

namespace {
const wchar_t* const DialogClass = L"poramina.TToolDialog";
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD DialogExStyle = WS_EX_TOOLWINDOW;

int TextWidth(HWND Control, int Dpi)
{
    const std::wstring Text = Utf16(WindowText(Control));
    HDC dc = GetDC(Control);
    const HGDIOBJ previous = SelectObject(dc, ProgramFont(Dpi));
    SIZE size{};
    GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(Control, dc);
    return size.cx;
}

// The height a line of the program's font takes at Dpi, what a label must have not to cut a glyph.
int LineHeight(HWND Control, int Dpi)
{
    HDC dc = GetDC(Control);
    const HGDIOBJ previous = SelectObject(dc, ProgramFont(Dpi));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(Control, dc);
    return metrics.tmHeight;
}

bool IsLabel(HWND Control)
{
    wchar_t name[8] = {};
    GetClassNameW(Control, name, 8);
    return lstrcmpiW(name, L"Static") == 0;
}

bool IsEnterOrEsc(const MSG& Message)
{
    switch (Message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return Message.wParam == VK_RETURN || Message.wParam == VK_ESCAPE;
    default:
        return false;
    }
}

// The dialog handling makes a push button the default one when it takes the focus, and then clicks
// it on Enter. These buttons never say they are push buttons to it, and never take the style.
LRESULT CALLBACK PlainButton(HWND Button, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                             DWORD_PTR)
{
    if (Message == WM_GETDLGCODE)
        return DefSubclassProc(Button, Message, WParam, LParam) &
               ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    if (Message == BM_SETSTYLE && (WParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        WParam = (WParam & ~WPARAM{BS_TYPEMASK}) | BS_PUSHBUTTON;
    return DefSubclassProc(Button, Message, WParam, LParam);
}
} // namespace

TToolDialog::TToolDialog(HWND Owner, const std::string& Caption, int Left, int Top, int ClientWidth,
                         int ClientHeight)
    : FOwner(Owner), FCaption(Caption), FDesign{Left, Top, ClientWidth, ClientHeight},
      FDpi(Owner ? WindowDpi(Owner) : SystemDpi())
{
    RegisterOnce({DialogClass, GetSysColorBrush(COLOR_BTNFACE)});
    // The design's corner on the monitor its owner is on, which the whole dialog stays on.
    HMONITOR monitor = MonitorOf(Owner);
    const POINT corner = OnMonitor({Scaled(Left, FDpi), Scaled(Top, FDpi)}, monitor);
    const SIZE frame = FrameSize();
    Create(DialogClass, Caption, DialogStyle, DialogExStyle,
           {corner.x, corner.y, frame.cx, frame.cy}, Owner, nullptr);
    KeepFixedSize();
    FitClient(Scaled(ClientWidth, FDpi), Scaled(ClientHeight, FDpi));
    RECT bounds{};
    GetWindowRect(Handle(), &bounds);
    SetBounds(MovedInto(bounds, WorkArea(monitor)));
}

SIZE TToolDialog::FrameSize() const
{
    RECT frame{0, 0, Scaled(FDesign.Width, FDpi), Scaled(FDesign.Height, FDpi)};
    AdjustWindowRectForDpi(frame, DialogStyle, false, DialogExStyle, FDpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

HWND TToolDialog::AddControl(const wchar_t* ClassName, const std::string& Text, DWORD Style,
                             DWORD ExStyle, const TPlacement& Placement, int Id)
{
    HWND control = CreateWindowExW(
        ExStyle, ClassName, Utf16(Text).c_str(), WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0,
        Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), ProgramInstance(), nullptr);
    FControls.push_back({control, Placement});
    PlaceControl(FControls.back());
    return control;
}

void TToolDialog::PlaceControl(const TDesigned& Control)
{
    const TPlacement& design = Control.Placement;
    SendMessageW(Control.Control, WM_SETFONT, reinterpret_cast<WPARAM>(ProgramFont(FDpi)), TRUE);
    // Width 0: as wide as its text.
    const int width =
        design.Width == 0 ? TextWidth(Control.Control, FDpi) : Scaled(design.Width, FDpi);
    // A label is at least a line of its font high, whatever cell the design gives it.
    int height = Scaled(design.Height, FDpi);
    if (IsLabel(Control.Control))
        height = std::max(height, LineHeight(Control.Control, FDpi));
    SetWindowPos(Control.Control, nullptr, Scaled(design.Left, FDpi), Scaled(design.Top, FDpi),
                 width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TToolDialog::ChangeDpi(int Dpi, const RECT& Suggested)
{
    FDpi = Dpi;
    const SIZE frame = FrameSize();
    SetBounds({Suggested.left, Suggested.top, Suggested.left + frame.cx, Suggested.top + frame.cy});
    FitClient(Scaled(FDesign.Width, FDpi), Scaled(FDesign.Height, FDpi));
    for (const TDesigned& control : FControls)
        PlaceControl(control);
    InvalidateRect(Handle(), nullptr, TRUE);
}

HWND TToolDialog::AddLabel(const std::string& Text, int Left, int Top, int Width, int Height,
                           TAlign Align, bool OneLine)
{
    DWORD style = Align == TAlign::Centre ? SS_CENTER : Align == TAlign::Right ? SS_RIGHT : SS_LEFT;
    // Centred in its height as a single line: what does not fit is cut off, nothing wraps.
    if (OneLine)
        style |= SS_CENTERIMAGE;
    return AddControl(L"STATIC", Text, style | SS_NOPREFIX, 0, {Left, Top, Width, Height}, -1);
}

HWND TToolDialog::AddEdit(int Left, int Top, int Width, int Height)
{
    return AddControl(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                      {Left, Top, Width, Height}, FirstButtonId - 1);
}

HWND TToolDialog::AddButton(const std::string& Text, int Left, int Top, int Width, int Height,
                            int Id)
{
    HWND button =
        AddControl(L"BUTTON", Text, WS_TABSTOP | BS_PUSHBUTTON, 0, {Left, Top, Width, Height}, Id);
    SetWindowSubclass(button, PlainButton, 0, 0);
    return button;
}

int TToolDialog::RunModal()
{
    BeginModal();
    MSG message{};
    while (FModalResult == mrNone && Handle()) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam)); // for the loop outside
            FModalResult = mrCancel;
            break;
        }
        ProcessMessage(message);
    }
    EndModal();
    return FModalResult;
}

void TToolDialog::BeginModal()
{
    FLevel = ModalLevel();
    FOwnerDisabled = FOwner && !EnableWindow(FOwner, FALSE);
    ShowWindow(Handle(), SW_SHOW);
    Guarded([this] { Shown(); });
}

void TToolDialog::EndModal()
{
    // The owner comes back first, so that it is the window activated when the dialog goes.
    if (FOwnerDisabled)
        EnableWindow(FOwner, TRUE);
    FOwnerDisabled = false;
    if (Handle())
        ShowWindow(Handle(), SW_HIDE);
}

void TToolDialog::ProcessMessage(const MSG& Message)
{
    // Enter and Esc do nothing here, wherever the focus is.
    if (Handle() && IsEnterOrEsc(Message) &&
        (Message.hwnd == Handle() || IsChild(Handle(), Message.hwnd)))
        return;
    if (Handle() && IsDialogMessageW(Handle(), const_cast<MSG*>(&Message)))
        return;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
}

void TToolDialog::Command(int Id, int Code, HWND Control)
{
    // IsDialogMessageW sends IDOK for Enter and IDCANCEL for Esc; both are left unanswered.
    if (!Control || Id == IDOK || Id == IDCANCEL)
        return;
    if (Code == EN_SETFOCUS) {
        // The edit box takes focus with its whole text selected, unless a click placed the caret.
        if (GetKeyState(VK_LBUTTON) >= 0)
            SendMessageW(Control, EM_SETSEL, 0, -1);
        return;
    }
    if (Code == BN_CLICKED && Id >= FirstButtonId)
        Guarded([&] { ButtonClick(Id); });
}

LRESULT TToolDialog::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_COMMAND:
        Command(LOWORD(WParam), HIWORD(WParam), reinterpret_cast<HWND>(LParam));
        return 0;
    case WM_DPICHANGED: // moved to a monitor of another scale
        ChangeDpi(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam));
        return 0;
    case DM_GETDEFID:
        return 0; // no default button
    case DM_SETDEFID:
        return TRUE;                // and none is made one
    case WM_CLOSE:                  // the close box, Alt+F4 and the system menu's close command
        if (ModalLevel() <= FLevel) // not while its own box is up
            SetModalResult(mrCancel);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(WParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                FFocus = focus;
        } else if (FFocus && IsWindow(FFocus)) {
            SetFocus(FFocus); // back to the control that had it, as a dialog does
            return 0;
        }
        return TNativeWindow::WindowProc(Message, WParam, LParam);
    default:
        return TNativeWindow::WindowProc(Message, WParam, LParam);
    }
}
