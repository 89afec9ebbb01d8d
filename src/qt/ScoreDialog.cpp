/*
 * Builds the results dialog from its design and fills its nine value labels from the texts the
 * flow made. It ends with mrOk for OK, or with mrNo once Clear's erase question is confirmed,
 * which the caller reads as the request to erase.
 */
#include "ScoreDialog.h"

#include "Boxes.h"
#include "Modal.h"
#include "Texts.h"
#include "ui_TForm3.h"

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
    // Fixes the dialog at a set screen position with a 240 × 240 client area.
    PlaceAt(192, 114, 240, 240);
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
}

TForm3::~TForm3() = default;

void TForm3::ShowScore(const TScoreTexts& Texts)
{
    // The pairs hold references into Texts, so they are valid only during this call.
    const std::pair<QLabel*, const std::string&> labels[] = {
        {wLabel, Texts.Wins},         {lLabel, Texts.Losses},         {wRateLabel, Texts.Rate},
        {twLabel, Texts.TotalWins},   {tlLabel, Texts.TotalLosses},   {tRateLabel, Texts.TotalRate},
        {rwLabel, Texts.LongestWins}, {rlLabel, Texts.LongestLosses}, {nLabel, Texts.CurrentRun}};
    for (const auto& [label, text] : labels)
        label->setText(QString::fromStdString(text));
}

void TForm3::OkButtonClick()
{
    SetModalResult(mrOk);
}

void TForm3::ClearButtonClick()
{
    const TBox question = EraseQuestion();
    // Without confirmation the dialog stays open and the results are unchanged. Confirms decides
    // from the question and the button pressed.
    if (Confirms(question, MessageBox(this, question)))
        SetModalResult(mrNo);
}
