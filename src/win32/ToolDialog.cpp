#include "ToolDialog.h"

#include "Application.h"
#include "Modal.h"
#include "platform/win32/WinText.h"

#include <commctrl.h>

namespace {
const wchar_t* const DialogClass = L"poramina.TToolDialog";
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD DialogExStyle = WS_EX_TOOLWINDOW;

int TextWidth(HWND Control, const std::wstring& Text)
{
    HDC dc = GetDC(Control);
    const HGDIOBJ previous = SelectObject(dc, ProgramFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(Control, dc);
    return size.cx;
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
    : FOwner(Owner), FCaption(Caption)
{
    RegisterOnce({DialogClass, GetSysColorBrush(COLOR_BTNFACE)});
    RECT frame{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, DialogStyle, FALSE, DialogExStyle);
    Create(DialogClass, Caption, DialogStyle, DialogExStyle,
           {Left, Top, frame.right - frame.left, frame.bottom - frame.top}, Owner, nullptr);
}

HWND TToolDialog::AddControl(const wchar_t* ClassName, const std::string& Text, DWORD Style,
                             DWORD ExStyle, const TPlacement& Placement, int Id)
{
    HWND control = CreateWindowExW(
        ExStyle, ClassName, Utf16(Text).c_str(), WS_CHILD | WS_VISIBLE | Style, Placement.Left,
        Placement.Top, Placement.Width, Placement.Height, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), ProgramInstance(), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(ProgramFont()), FALSE);
    return control;
}

HWND TToolDialog::AddLabel(const std::string& Text, int Left, int Top, int Width, int Height,
                           TAlign Align, bool OneLine)
{
    DWORD style = Align == TAlign::Centre ? SS_CENTER : Align == TAlign::Right ? SS_RIGHT : SS_LEFT;
    // Centred in its height as a single line: what does not fit is cut off, nothing wraps.
    if (OneLine)
        style |= SS_CENTERIMAGE;
    HWND label =
        AddControl(L"STATIC", Text, style | SS_NOPREFIX, 0, {Left, Top, Width, Height}, -1);
    if (Width == 0)
        SetWindowPos(label, nullptr, 0, 0, TextWidth(label, Utf16(Text)), Height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return label;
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
