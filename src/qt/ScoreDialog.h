#pragma once
// The results dialog: wins, losses, rates and runs, since start-up and in total, with a way to
// erase them all.

#include "ToolDialog.h"

#include <QString>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
struct TScoreTexts;
namespace Ui {
class TForm3;
}

class TForm3 : public TToolDialog
{
public:
    explicit TForm3(QWidget* Owner);
    ~TForm3() override;

    QLabel* wLabel = nullptr;
    QLabel* lLabel = nullptr;
    QLabel* wRateLabel = nullptr;
    QLabel* twLabel = nullptr;
    QLabel* tlLabel = nullptr;
    QLabel* tRateLabel = nullptr;
    QLabel* rwLabel = nullptr;
    QLabel* rlLabel = nullptr;
    QLabel* nLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* ClearButton = nullptr;

    // Fills the value labels.
    void ShowScore(const TScoreTexts& Texts);
    void OkButtonClick();
    void ClearButtonClick();

private:
    std::unique_ptr<Ui::TForm3> FUi;
};
