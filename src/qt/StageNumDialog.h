#pragma once
// The game number dialog: asks for the number of the game to play, offering a random one. What it
// offers and which entry it accepts are the entry's, of the game flow.

#include "ToolDialog.h"

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TGameNumberEntry;
namespace Ui {
class TForm2;
}

class TForm2 : public TToolDialog
{
public:
    TForm2(QWidget* Owner, TGameNumberEntry& Entry);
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
    void ShowOffer();

    TGameNumberEntry& FEntry;
    std::unique_ptr<Ui::TForm2> FUi;
};
