#pragma once
// Every message box and modal dialog of the program passes through here, so that tests can see
// what was asked and answer it without a screen.

#include "Window.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

struct TModalRequest
{
    enum class TKind { MessageBox, Dialog };
    TKind Kind = TKind::MessageBox;
    QString Text;
    QString Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    int DefaultButton = mrNone; // mrNone: the platform's choice
    QDialog* Dialog = nullptr;  // for TKind::Dialog
};

// Answers a request in place of the user; for a dialog it may work the dialog's controls and
// returns the modal result.
using TModalResponder = std::function<int(const TModalRequest&)>;

// An empty responder restores the real boxes and dialogs.
void SetModalResponder(TModalResponder Responder);

// A modal message box; returns the button pressed (mrOk, mrCancel, mrYes, mrNo), or mrCancel
// when Esc or its close box closed it.
int MessageBox(QWidget* Owner, const TBox& Box);

// Shows a dialog modally and returns its modal result.
int ShowModal(QDialog& Dialog);
