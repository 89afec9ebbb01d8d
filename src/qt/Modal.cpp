/*
 * Puts every message box and modal dialog behind one process-wide responder. When a responder is
 * set it answers each request; otherwise the real Qt box or dialog is shown. MessageBox turns a
 * TBox into a request, and ShowRealBox builds a QMessageBox with Japanese button texts and maps
 * the button pressed back to the mr constants. ShowModal works the same way for dialogs and hands
 * the responder the dialog itself.
 */
#include "Modal.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {
TModalResponder& Responder()
{
    // A function-local static, built on first use and shared by every call.
    static TModalResponder responder;
    return responder;
}

struct ButtonChoice
{
    QMessageBox::StandardButton button;
    const char* text;
    int result;
};

// Each entry pairs a Qt button with its shown text and the result returned for it. A value outside
// the enum gives no buttons.
std::vector<ButtonChoice> ButtonsOf(TButtons buttons)
{
    switch (buttons) {
    case TButtons::Ok:
        return {{QMessageBox::Ok, "OK", mrOk}};
    case TButtons::OkCancel:
        return {{QMessageBox::Ok, "OK", mrOk}, {QMessageBox::Cancel, "キャンセル", mrCancel}};
    case TButtons::YesNo:
        return {{QMessageBox::Yes, "はい(&Y)", mrYes}, {QMessageBox::No, "いいえ(&N)", mrNo}};
    }
    return {};
}

// Qt presses a box's No or Cancel button for Esc and for its close box; this box notes that it
// was closed so, which the answer then reports as mrCancel, as a Windows box does.
class TBoxWindow : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool Dismissed() const { return FDismissed; }

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Escape)
            FDismissed = true;
        QMessageBox::keyPressEvent(Event);
    }
    void closeEvent(QCloseEvent* Event) override
    {
        FDismissed = true;
        QMessageBox::closeEvent(Event);
    }

private:
    bool FDismissed = false;
};

int ShowRealBox(QWidget* owner, const TModalRequest& request)
{
    TBoxWindow box(owner);
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    box.setIcon(request.Icon == TBoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);
    const auto choices = ButtonsOf(request.Buttons);
    for (const ButtonChoice& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        button->setText(QString::fromUtf8(choice.text));
        // A default button is set only when DefaultButton matches one of the offered results;
        // otherwise Qt chooses. For example, mrNo with YesNo gives いいえ the focus.
        if (choice.result == request.DefaultButton)
            box.setDefaultButton(button);
    }
    // Every button was added as a standard button, so exec returns the standard button pressed.
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    // This is checked before the button, because Esc or the close box makes Qt report No or
    // Cancel. A YesNo box closed with Esc therefore gives mrCancel, not mrNo.
    if (box.Dismissed())
        return mrCancel;
    for (const ButtonChoice& choice : choices)
        if (choice.button == pressed)
            return choice.result;
    return mrCancel;
}
} // namespace

void SetModalResponder(TModalResponder Responder_)
{
    Responder() = std::move(Responder_);
}

int MessageBox(QWidget* Owner, const TBox& Box)
{
    TModalRequest request;
    request.Kind = TModalRequest::TKind::MessageBox;
    request.Text = QString::fromStdString(Box.Text);
    request.Caption = QString::fromStdString(Box.Caption);
    request.Buttons = Box.Buttons;
    request.Icon = Box.Icon;
    request.DefaultButton = Box.DefaultButton;
    // When a responder answers, no box is shown and Owner goes unused.
    if (Responder())
        return Responder()(request);
    return ShowRealBox(Owner, request);
}

int ShowModal(QDialog& Dialog)
{
    if (Responder()) {
        TModalRequest request;
        request.Kind = TModalRequest::TKind::Dialog;
        request.Caption = Dialog.windowTitle();
        // The responder gets the live dialog and may work its controls before it returns a result
        // in place of exec's.
        request.Dialog = &Dialog;
        return Responder()(request);
    }
    return Dialog.exec();
}
