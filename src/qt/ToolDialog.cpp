/*
 * Gives the program's dialogs a shared base: a tool window with the program font, a fixed size and
 * place, and a button-face background. No key ends it, and rejecting it gives mrCancel.
 */
#include "ToolDialog.h"

#include "Application.h"
#include "Modal.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

TToolDialog::TToolDialog(QWidget* Owner)
    : QDialog(Owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFont(ProgramFont());
}

void TToolDialog::PlaceAt(int Left, int Top, int ClientWidth, int ClientHeight)
{
    setFixedSize(ClientWidth, ClientHeight);
    move(Left, Top);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    // This must be called after the design is set up so it finds the buttons. With no default
    // button, Enter presses nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void TToolDialog::reject()
{
    // The close box, or any other reject, ends the dialog with mrCancel, matching what MessageBox
    // reports.
    done(mrCancel);
}

void TToolDialog::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Event->accept(); // no default or cancel button
        return;
    default:
        QDialog::keyPressEvent(Event);
    }
}
