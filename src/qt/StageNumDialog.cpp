/*
 * Runs the game number dialog over an entry owned by the flow. The edit shows the entry's offer,
 * and OK ends the dialog only when the entry accepts the typed text.
 */
#include "StageNumDialog.h"

#include "Application.h"
#include "GameNumberEntry.h"
#include "Modal.h"
#include "ui_TForm2.h"

TForm2::TForm2(QWidget* Owner, TGameNumberEntry& Entry)
    : TToolDialog(Owner), FEntry(Entry), FUi(std::make_unique<Ui::TForm2>())
{
    FUi->setupUi(this);
    Label1 = FUi->Label1;
    Label2 = FUi->Label2;
    NumberEdit = FUi->NumberEdit;
    OKButton = FUi->OKButton;
    PlaceAt(379, 275, 240, 120);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    Guarded([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

void TForm2::FormCreate()
{
    ShowOffer();
}

void TForm2::ShowOffer()
{
    NumberEdit->setText(QString::fromStdString(FEntry.Offered()));
}

void TForm2::OKButtonClick()
{
    if (FEntry.Accept(NumberEdit->text().toStdString()))
        SetModalResult(mrOk);
    // The offer is shown again after every OK, so a rejected text is replaced by whatever the
    // entry now offers.
    ShowOffer();
}

void TForm2::showEvent(QShowEvent* Event)
{
    TToolDialog::showEvent(Event);
    // Selecting all lets the first keystroke replace the offered number.
    NumberEdit->setFocus(Qt::OtherFocusReason);
    NumberEdit->selectAll();
}
