#include "StageNumDialog.h"

#include "Application.h"
#include "Modal.h"
#include "Texts.h"
#include "platform/Random.h"
#include "ui_TForm2.h"

int32_t GameNumber = 0;

TForm2::TForm2(QWidget* Owner) : TToolDialog(Owner), FUi(std::make_unique<Ui::TForm2>())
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
    Randomize();
    OfferRandomNumber();
}

void TForm2::OfferRandomNumber()
{
    NumberEdit->setText(QString::fromStdString(OfferedGameNumber()));
}

void TForm2::OKButtonClick()
{
    if (CheckGameNumber(NumberEdit->text().toStdString(), ::GameNumber))
        SetModalResult(mrOk);
    OfferRandomNumber();
}

void TForm2::showEvent(QShowEvent* Event)
{
    TToolDialog::showEvent(Event);
    NumberEdit->setFocus(Qt::OtherFocusReason);
    NumberEdit->selectAll();
}
