/*
 * Builds the main window from its design, owns the game flow, and implements TWindow so the flow
 * can show pictures, set texts and run boxes and dialogs. The tile sheet is loaded from the
 * resources before the flow is built. Every menu item and mouse callback then reaches the flow's
 * handlers through Guarded. Closing asks the flow first, and the destructor tells the flow the
 * form is going.
 */
#include "GameForm.h"

#include "Application.h"
#include "GameNumberEntry.h"
#include "Modal.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "Texts.h"
#include "ui_TForm1.h"

#include <QCloseEvent>
#include <QFile>
#include <stdexcept>

// Runs in the member initialiser, so a throw here stops the window from being built. The bytes go
// to DecodeBitmap8 as a view that lives only for this call.
TPicture ResourceTileSheet()
{
    QFile file(":/tiles.bmp");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the tile sheet is missing from the resources");
    const QByteArray bytes = file.readAll();
    return DecodeBitmap8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

TForm1::TForm1(QWidget* Parent)
    : QMainWindow(Parent), FUi(std::make_unique<Ui::TForm1>()), FGame(*this, ResourceTileSheet())
{
    // The design's widgets are copied into public pointers so the handlers reach them by their
    // design names.
    FUi->setupUi(this);
    MainMenu1 = FUi->MainMenu1;
    G1 = FUi->G1;
    H1 = FUi->H1;
    N1 = FUi->N1;
    S1 = FUi->S1;
    R1 = FUi->R1;
    T1 = FUi->T1;
    O1 = FUi->O1;
    U1 = FUi->U1;
    X1 = FUi->X1;
    PaiImage = FUi->PaiImage;
    AreaImage = FUi->AreaImage;
    // There is no maximise button because the window is fixed in size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    centralWidget()->setFixedSize(AreaWidth, AreaHeight);
    // The window's height adds the menu bar to the play area, so the area keeps its exact size.
    setFixedSize(AreaWidth, AreaHeight + MainMenu1->sizeHint().height());
    move(192, 114);
    ConnectDesign();
    // FormCreate runs only after the handlers are connected. If it throws, the error is shown and
    // the window is still built.
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::ConnectDesign()
{
    // What a handler raises is shown where Qt called the handler: unwinding through Qt's own
    // frames, which are built without exceptions, would skip their clean-up.
    auto handle = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    handle(N1, &TForm1::N1Click);
    handle(S1, &TForm1::S1Click);
    handle(R1, &TForm1::R1Click);
    handle(T1, &TForm1::T1Click);
    handle(O1, &TForm1::O1Click);
    handle(U1, &TForm1::U1Click);
    handle(X1, &TForm1::X1Click);
    handle(H1, &TForm1::H1Click);
    AreaImage->OnMouseDown = [this](TMouseButton b, int x, int y) {
        Guarded([&] { AreaImageMouseDown(b, x, y); });
    };
    AreaImage->OnMouseMove = [this](int x, int y) { Guarded([&] { AreaImageMouseMove(x, y); }); };
    AreaImage->OnMouseUp = [this](TMouseButton b, int x, int y) {
        Guarded([&] { AreaImageMouseUp(b, x, y); });
    };
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    Event->ignore(); // stays open unless the query lets it close
    bool canClose = true;
    bool queried = false; // false when the query raised: the window stays open then
    Guarded([&] {
        FormCloseQuery(canClose);
        queried = true;
    });
    if (queried && canClose)
        Event->accept();
}

void TForm1::ShowPicture(const TPicture& Picture)
{
    AreaImage->ShowPicture(Picture);
}

void TForm1::SetCaption(const std::string& Caption)
{
    setWindowTitle(QString::fromStdString(Caption));
}

void TForm1::SetItemEnabled(TMenuItem Item, bool Enabled)
{
    // The action is found by the object name the menu table gives, so an item whose name is not in
    // the design is ignored.
    if (auto* action = findChild<QAction*>(QString::fromUtf8(MenuEntry(Item).Name)))
        action->setEnabled(Enabled);
}

void TForm1::SetAreaCursor(TCursor Cursor)
{
    AreaImage->setCursor(Cursor == TCursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

int TForm1::ShowMessageBox(const TBox& Box)
{
    return MessageBox(this, Box);
}

std::optional<int32_t> TForm1::RunGameNumberDialog(TGameNumberEntry& Entry)
{
    TForm2 dialog(this, Entry);
    // Any result but OK means no number, including mrCancel from the close box. On OK the number
    // is the one the entry accepted.
    if (ShowModal(dialog) != mrOk)
        return std::nullopt;
    return Entry.Accepted();
}

int TForm1::RunScoreDialog(const TScoreTexts& Texts)
{
    TForm3 dialog(this);
    dialog.ShowScore(Texts);
    // The result goes back unchanged, so the flow sees mrNo when Clear was confirmed.
    return ShowModal(dialog);
}
