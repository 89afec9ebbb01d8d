/*
 * Fills the score dialog's labels from win, loss and streak counts, with the win rates and the
 * current run worked out as text. OK sets mrOk, and a confirmed clear sets mrNo. The constructor
 * copies the designer's widgets into the public label and button members, which ShowScore writes
 * through.
 */
#include "ScoreDialog.h"

#include "Modal.h"
#include "ui_TForm3.h"

namespace {
QString Decimal(int32_t value)
{
    return QString::number(value);
}
} // namespace

// Gives the rate in whole percent, truncated toward zero: 3 wins and 1 loss give 300 / 4 = 75 %,
// and 1 win and 2 losses give 100 / 3 = 33 %.
QString RateText(int32_t Wins, int32_t Losses)
{
    // 32-bit arithmetic, wrapping as the record's range allows, without overflow in C++ terms.
    const auto games =
        static_cast<int32_t>(static_cast<uint32_t>(Wins) + static_cast<uint32_t>(Losses));
    // With no games there is nothing to divide by, so 0 % is shown.
    if (games == 0)
        return "0 %";
    const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(Wins) * 100U);
    // INT32_MIN / -1 overflows in C++, and its wrapped quotient is INT32_MIN, so that one case is
    // given directly.
    if (games == -1 && scaled == INT32_MIN)
        return Decimal(INT32_MIN) + " %";
    return Decimal(scaled / games) + " %";
}

QString CurrentRunText(int32_t Streak)
{
    if (Streak > 0)
        return Decimal(Streak) + " 連勝中";
    // The value is widened to 64 bits, so a streak of INT32_MIN shows as 2147483648 instead of
    // overflowing when negated.
    if (Streak < 0)
        return QString::number(-static_cast<int64_t>(Streak)) + " 連敗中";
    // With no run going, the label is cleared.
    return {};
}

TForm3::TForm3(QWidget* Owner) : TToolDialog(Owner), FUi(std::make_unique<Ui::TForm3>())
{
    FUi->setupUi(this);
    wLabel = FUi->wLabel;
    lLabel = FUi->lLabel;
    wRateLabel = FUi->wRateLabel;
    twLabel = FUi->twLabel;
    tlLabel = FUi->tlLabel;
    tRateLabel = FUi->tRateLabel;
    rwLabel = FUi->rwLabel;
    rlLabel = FUi->rlLabel;
    nLabel = FUi->nLabel;
    OkButton = FUi->OkButton;
    ClearButton = FUi->ClearButton;
    for (QLabel* caption : {FUi->Label1, FUi->Label2, FUi->Label3, FUi->Label4, FUi->Label5,
                            FUi->Label6, FUi->Label7, FUi->Label8, FUi->Label9})
        caption->adjustSize(); // captions are sized to their text
    PlaceAt(192, 114, 240, 240);
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
}

TForm3::~TForm3() = default;

void TForm3::ShowScore(int32_t SinceStartWins, int32_t SinceStartLosses, int32_t Wins,
                       int32_t Losses, int32_t MaxWinStreak, int32_t MaxLoseStreak, int32_t Streak)
{
    wLabel->setText(Decimal(SinceStartWins));
    lLabel->setText(Decimal(SinceStartLosses));
    wRateLabel->setText(RateText(SinceStartWins, SinceStartLosses));
    twLabel->setText(Decimal(Wins));
    tlLabel->setText(Decimal(Losses));
    tRateLabel->setText(RateText(Wins, Losses));
    rwLabel->setText(Decimal(MaxWinStreak) + " 連勝");
    rlLabel->setText(Decimal(MaxLoseStreak) + " 連敗");
    nLabel->setText(CurrentRunText(Streak));
}

void TForm3::OkButtonClick()
{
    SetModalResult(mrOk);
}

void TForm3::ClearButtonClick()
{
    // Only a confirmed clear sets mrNo, a result that differs from OK's mrOk. Cancel leaves the
    // modal result untouched.
    if (MessageBox(this, "成績を消去します", "警告", TButtons::OkCancel, TBoxIcon::None, mrOk) ==
        mrOk)
        SetModalResult(mrNo);
}
