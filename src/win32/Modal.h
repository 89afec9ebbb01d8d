#pragma once
// Every message box and modal dialog of the program passes through here, so that tests can see
// what was asked and answer it without a screen; otherwise the real ones run.

#include "Window.h"

#include <windows.h>

#include <functional>
#include <string>

class TToolDialog;

struct TModalRequest
{
    enum class TKind { MessageBox, Dialog };
    TKind Kind = TKind::MessageBox;
    std::string Text; // UTF-8
    std::string Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    int DefaultButton = mrNone; // mrNone: the system's choice
    HWND Owner = nullptr;
    TToolDialog* Dialog = nullptr; // for TKind::Dialog
};

// Answers a request in place of the user; for a dialog it may work the dialog's controls, or run
// its real modal loop, and returns the modal result.
using TModalResponder = std::function<int(const TModalRequest&)>;

// An empty responder restores the real boxes and dialogs.
void SetModalResponder(TModalResponder Responder);

// A modal MessageBoxW; returns the button pressed (mrOk, mrCancel, mrYes, mrNo), which is
// mrCancel when Esc or the close box closed it.
int ModalBox(HWND Owner, const TBox& Box);

// Shows a dialog modally and returns its modal result.
int ShowModal(TToolDialog& Dialog);

// The main window, which owns the boxes and dialogs; none while there is none.
void SetMainWindow(HWND Window);
HWND MainWindow();
// How many message boxes and dialogs are up now, one over the other. The windows under them take
// no input meanwhile, a close command included.
int ModalLevel();
// The window a box raised now belongs to: the innermost modal dialog, else the main window.
HWND ActiveOwner();

// The MessageBoxW flags of a box.
UINT MessageBoxFlags(TButtons Buttons, TBoxIcon Icon, int DefaultButton);
