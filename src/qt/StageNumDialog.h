#pragma once
// The game number dialog: asks for the number of the game to play, offering a random one.

#include "ToolDialog.h"

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class TForm2;
}

// The number last checked; it holds the chosen game once the dialog has closed with OK.
extern int32_t GameNumber;

class TForm2 : public TToolDialog
{
public:
    explicit TForm2(QWidget* Owner);
    ~TForm2() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* NumberEdit = nullptr;
    QPushButton* OKButton = nullptr;

    void FormCreate();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void OfferRandomNumber();

    std::unique_ptr<Ui::TForm2> FUi;
};
