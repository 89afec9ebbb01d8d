#include "Modal.h"

#include "ApplicationWindow.h"
#include "ToolDialog.h"
#include "platform/win32/WinText.h"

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

int ModalBox(HWND Owner, const std::string& Text, const std::string& Caption, TButtons Buttons,
             TBoxIcon Icon, int DefaultButton)
{
    TModalRequest request;
    request.Kind = TModalRequest::TKind::MessageBox;
    request.Text = Text;
    request.Caption = Caption;
    request.Buttons = Buttons;
    request.Icon = Icon;
    request.DefaultButton = DefaultButton;
    request.Owner = Owner;
    const TModalUp up;
    if (Responder())
        return Responder()(request);
    // IDOK, IDCANCEL, IDYES and IDNO are the modal results' own values.
    return MessageBoxW(Owner, Utf16(Text).c_str(), Utf16(Caption).c_str(),
                       MessageBoxFlags(Buttons, Icon, DefaultButton));
}

int ShowModal(TToolDialog& Dialog)
{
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
