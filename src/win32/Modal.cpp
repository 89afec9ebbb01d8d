/*
 * Sends every message box and modal dialog either to the installed responder or to the real
 * MessageBoxW and dialog loop, and keeps the modal state that other window code reads. Scoped
 * guards hold that state: TModalUp counts the level and disables the application window,
 * TOpenDialog also makes the dialog the owner of new boxes, and TBoxPlacing hooks the thread only
 * while a real box is up.
 */
#include "Modal.h"

#include "ApplicationWindow.h"
#include "Placement.h"
#include "ToolDialog.h"
#include "platform/win32/WinText.h"

#include <string_view>
#include <vector>

namespace {
TModalResponder& Responder()
{
    static TModalResponder responder;
    return responder;
}

HWND& MainWindowHandle()
{
    static HWND window = nullptr;
    return window;
}

// The dialogs running now, the innermost last.
std::vector<HWND>& OpenDialogs()
{
    static std::vector<HWND> dialogs;
    return dialogs;
}

int& Level()
{
    static int level = 0;
    return level;
}

// While a box or dialog is up, the application window is disabled too, as every other window of
// the program is: the taskbar cannot minimise the program away from under it.
class TModalUp
{
public:
    // EnableWindow returns nonzero when the window was already disabled, so FAppEnabled is true
    // only for the outermost guard, and only that guard enables the window again.
    TModalUp() : FAppEnabled(!EnableWindow(ApplicationWindow(), FALSE)) { ++Level(); }
    ~TModalUp()
    {
        --Level();
        if (FAppEnabled)
            EnableWindow(ApplicationWindow(), TRUE);
    }
    TModalUp(const TModalUp&) = delete;
    TModalUp& operator=(const TModalUp&) = delete;

private:
    bool FAppEnabled;
};

// While a box of MessageBoxW comes up: a hook of this thread moves it, as it is first activated,
// into the work area of the monitor the main window is on, where the system did not place it there.
class TBoxPlacing
{
public:
    // The monitor comes from the main window when there is one, else from Owner; with neither,
    // MonitorOf gives the primary. FOuter keeps an enclosing placing so that a nested box restores
    // it.
    explicit TBoxPlacing(HWND Owner)
        : FMonitor(MonitorOf(MainWindowHandle() ? MainWindowHandle() : Owner)), FOuter(Current()),
          FHook(SetWindowsHookExW(WH_CBT, Place, nullptr, GetCurrentThreadId()))
    {
        Current() = this;
    }
    ~TBoxPlacing()
    {
        if (FHook)
            UnhookWindowsHookEx(FHook);
        Current() = FOuter;
    }
    TBoxPlacing(const TBoxPlacing&) = delete;
    TBoxPlacing& operator=(const TBoxPlacing&) = delete;

private:
    static TBoxPlacing*& Current()
    {
        static TBoxPlacing* current = nullptr;
        return current;
    }

    // #32770 is the system dialog class that MessageBoxW boxes use; the 8-character buffer holds
    // it with its terminator, and a longer name is cut short and does not match.
    static bool IsBox(HWND Window)
    {
        wchar_t name[8] = {};
        GetClassNameW(Window, name, 8);
        return std::wstring_view(name) == L"#32770";
    }

    // HCBT_ACTIVATE passes the activated window in WParam. FPlaced limits the move to the first
    // activation, so a box the user drags and reactivates stays put; the hook chain is always
    // called on.
    static LRESULT CALLBACK Place(int Code, WPARAM WParam, LPARAM LParam)
    {
        TBoxPlacing* placing = Current();
        HWND box = reinterpret_cast<HWND>(WParam);
        if (Code == HCBT_ACTIVATE && placing && !placing->FPlaced && IsBox(box)) {
            placing->FPlaced = true;
            RECT shown{};
            GetWindowRect(box, &shown);
            const RECT moved = MovedInto(shown, WorkArea(placing->FMonitor));
            if (!EqualRect(&moved, &shown))
                SetWindowPos(box, nullptr, moved.left, moved.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return CallNextHookEx(nullptr, Code, WParam, LParam);
    }

    HMONITOR FMonitor;
    TBoxPlacing* FOuter;
    HHOOK FHook;
    bool FPlaced = false;
};

// The base is built first: the level rises and the application window is disabled before the
// dialog becomes ActiveOwner, and the destructor undoes both in reverse.
class TOpenDialog : TModalUp
{
public:
    explicit TOpenDialog(HWND Dialog) { OpenDialogs().push_back(Dialog); }
    ~TOpenDialog() { OpenDialogs().pop_back(); }
    TOpenDialog(const TOpenDialog&) = delete;
    TOpenDialog& operator=(const TOpenDialog&) = delete;
};
} // namespace

void SetModalResponder(TModalResponder Responder_)
{
    Responder() = std::move(Responder_);
}

void SetMainWindow(HWND Window)
{
    MainWindowHandle() = Window;
}

HWND MainWindow()
{
    return MainWindowHandle();
}

int ModalLevel()
{
    return Level();
}

HWND ActiveOwner()
{
    return OpenDialogs().empty() ? MainWindowHandle() : OpenDialogs().back();
}

// Only Stop maps to an icon flag. The second button is the default only when DefaultButton names
// it, e.g. OkCancel with mrCancel gives MB_DEFBUTTON2; mrNone and any other value give the first.
UINT MessageBoxFlags(TButtons Buttons, TBoxIcon Icon, int DefaultButton)
{
    UINT flags = Icon == TBoxIcon::Stop ? MB_ICONSTOP : 0;
    switch (Buttons) {
    case TButtons::Ok:
        return flags | MB_OK;
    case TButtons::OkCancel:
        return flags | MB_OKCANCEL | (DefaultButton == mrCancel ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    case TButtons::YesNo:
        return flags | MB_YESNO | (DefaultButton == mrNo ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    }
    return flags;
}

int ModalBox(HWND Owner, const TBox& Box)
{
    TModalRequest request;
    request.Kind = TModalRequest::TKind::MessageBox;
    request.Text = Box.Text;
    request.Caption = Box.Caption;
    request.Buttons = Box.Buttons;
    request.Icon = Box.Icon;
    request.DefaultButton = Box.DefaultButton;
    request.Owner = Owner;
    // The guard comes before the responder check, so a responder sees ModalLevel raised as a real
    // box would; the hook is set only for a real box.
    const TModalUp up;
    if (Responder())
        return Responder()(request);
    const TBoxPlacing placing(Owner);
    // IDOK, IDCANCEL, IDYES and IDNO are the modal results' own values.
    return MessageBoxW(Owner, Utf16(Box.Text).c_str(), Utf16(Box.Caption).c_str(),
                       MessageBoxFlags(Box.Buttons, Box.Icon, Box.DefaultButton));
}

int ShowModal(TToolDialog& Dialog)
{
    // Pushed before the responder runs, so boxes raised while answering are owned by the dialog.
    const TOpenDialog open(Dialog.Handle());
    if (Responder()) {
        TModalRequest request;
        request.Kind = TModalRequest::TKind::Dialog;
        request.Caption = Dialog.Caption();
        request.Owner = Dialog.Owner();
        request.Dialog = &Dialog;
        return Responder()(request);
    }
    return Dialog.RunModal();
}
