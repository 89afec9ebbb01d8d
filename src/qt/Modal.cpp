#include "Modal.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
TModalResponder& Responder()
{
    static TModalResponder responder;
    return responder;
}

struct ButtonChoice
{
    QMessageBox::StandardButton button;
    const char* text;
    int result;
};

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

int ShowRealBox(QWidget* owner, const TModalRequest& request)
{
    QMessageBox box(owner);
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    box.setIcon(request.Icon == TBoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);
    const auto choices = ButtonsOf(request.Buttons);
    for (const ButtonChoice& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        button->setText(QString::fromUtf8(choice.text));
        if (choice.result == request.DefaultButton)
            box.setDefaultButton(button);
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonChoice& choice : choices)
        if (choice.button == pressed)
            return choice.result;
    return request.Buttons == TButtons::YesNo ? mrNo : mrCancel;
}
} // namespace

void SetModalResponder(TModalResponder Responder_)
{
    Responder() = std::move(Responder_);
}

int MessageBox(QWidget* Owner, const QString& Text, const QString& Caption, TButtons Buttons,
               TBoxIcon Icon, int DefaultButton)
{
    TModalRequest request;
    request.Kind = TModalRequest::TKind::MessageBox;
    request.Text = Text;
    request.Caption = Caption;
    request.Buttons = Buttons;
    request.Icon = Icon;
    request.DefaultButton = DefaultButton;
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
        request.Dialog = &Dialog;
        return Responder()(request);
    }
    return Dialog.exec();
}
