#pragma once
// The look and behaviour every dialog of the program shares: a small-caption tool window with only
// a close box, fixed in size and screen position, on the button-face colour. Neither Enter nor Esc
// closes it; its close box gives Cancel.

#include <QDialog>

class TToolDialog : public QDialog
{
public:
    explicit TToolDialog(QWidget* Owner);

    // Ends the modal loop with this result (mrOk, mrCancel, mrNo).
    void SetModalResult(int Result) { done(Result); }
    void reject() override;

protected:
    // Call once the design is set up: client size and the screen position of the window's corner.
    void PlaceAt(int Left, int Top, int ClientWidth, int ClientHeight);
    void keyPressEvent(QKeyEvent* Event) override;
};
