/*
 * Runs the game window: the menu actions and the play area's mouse callbacks go through Guarded to
 * handlers that start, replay, end or undo a game. FBoard holds the dealt game and FUndoBoard
 * holds a clone taken before the last removal. FSelecting, FSelected and the two hover kinds track
 * a pick in progress. FScore is loaded in FormCreate and updated on each win or loss. DrawBoard
 * builds the area's picture from a cached tiles picture, redrawn only when the cells change. The
 * preview faces and a frame around the selected tile go on top.
 */
#include "GameForm.h"

#include "Application.h"
#include "Blit.h"
#include "Modal.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "platform/Assert.h"
#include "platform/Random.h"
#include "ui_TForm1.h"

#include <QCloseEvent>
#include <QPainter>
#include <cstring>

const char* const CaptionBase = "ポラミナ";

namespace {
const char* const LayoutFileName = "dragon.pzl";
const QColor Background(0, 128, 0);
const QColor FrameColour(0, 0, 255);
constexpr int FrameWidth = 4;
} // namespace

TForm1::TForm1(QWidget* Parent) : QMainWindow(Parent), FUi(std::make_unique<Ui::TForm1>())
{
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
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    centralWidget()->setFixedSize(AreaWidth, AreaHeight);
    // The window is the play area plus the menu bar's height, so the area is never scaled.
    setFixedSize(AreaWidth, AreaHeight + MainMenu1->sizeHint().height());
    move(192, 114);
    ConnectDesign();
    // Guarded lets the window still be built when FormCreate throws; the error is shown instead.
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
    // The inner lambdas capture by reference safely because Guarded calls them before the outer
    // one returns.
    AreaImage->OnMouseDown = [this](TMouseButton b, int x, int y) {
        Guarded([&] { AreaImageMouseDown(b, x, y); });
    };
    AreaImage->OnMouseMove = [this](int x, int y) { Guarded([&] { AreaImageMouseMove(x, y); }); };
    AreaImage->OnMouseUp = [this](TMouseButton b, int x, int y) {
        Guarded([&] { AreaImageMouseUp(b, x, y); });
    };
}

void TForm1::FormCreate()
{
    Randomize();
    FBoard.reset();
    FUndoBoard.reset();
    FSelected.reset();
    FAppDir = ExecutableFolder();
    // T1Click and the win and loss records dereference FScore, so FormCreate must run before any
    // game ends.
    FScore = LoadScore(ScoreFile());
    PrepareFaces();
    DrawBoard();
}

void TForm1::FormDestroy()
{
    FScore.reset();
    FBoard.reset();
    FUndoBoard.reset();
}

void TForm1::PrepareFaces()
{
    // Converted and doubled once, so that every repaint is a plain copy of ready pixels.
    const QImage sheet = PaiImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    FFaces = sheet.scaled(sheet.width() * 2, sheet.height() * 2, Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
    // Same size and format as the area's picture, which DrawBoard's whole-picture memcpy relies
    // on.
    FTilesPicture = QImage(AreaImage->Picture().size(), AreaImage->Picture().format());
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
    // The window closes only when the query finished without throwing and allowed it.
    if (queried && canClose)
        Event->accept();
}

void TForm1::FormCloseQuery(bool& CanClose)
{
    if (!AskEndOfGame())
        CanClose = false;
}

bool TForm1::AskEndOfGame()
{
    if (!FBoard)
        return true;
    if (MessageBox(this, "このゲームを終了しますか？", "確認", TButtons::YesNo) == mrNo)
        return false;
    // The board is dropped before the record is written, so a throw from the record still leaves
    // no game to end again.
    FBoard.reset();
    // A game without any pair taken ends with no loss recorded.
    if (FPlayed)
        RecordLoss(*FScore, ScoreFile());
    return true;
}

void TForm1::N1Click()
{
    if (!AskEndOfGame())
        return;
    // Game numbers start at 1.
    StartGame(Random(1000000) + 1);
}

void TForm1::S1Click()
{
    if (!AskEndOfGame())
        return;
    auto dialog = std::make_unique<TForm2>(this);
    if (ShowModal(*dialog) == mrOk) {
        // The dialog is released first; the number is read from the global ::GameNumber.
        dialog.reset();
        StartGame(::GameNumber);
        return;
    }
    // On cancel the old game was already ended by AskEndOfGame, so the caption loses its number
    // and the empty area is drawn.
    setWindowTitle(QString::fromUtf8(CaptionBase));
    DrawBoard();
}

void TForm1::R1Click()
{
    if (!AskEndOfGame())
        return;
    // R1 is enabled only by StartGame, so FGameNumber holds a dealt number here.
    StartGame(FGameNumber);
}

void TForm1::T1Click()
{
    auto dialog = std::make_unique<TForm3>(this);
    dialog->ShowScore(FScore->SinceStartWins, FScore->SinceStartLosses, FScore->Wins,
                      FScore->Losses, FScore->MaxWinStreak, FScore->MaxLoseStreak, FScore->Streak);
    // Answering No in the score dialog erases the score.
    if (ShowModal(*dialog) == mrNo)
        EraseScore(FScore, ScoreFile());
}

void TForm1::U1Click()
{
    // U1 is enabled only after a pair is taken. Moving FUndoBoard out and disabling U1 allows one
    // step back.
    ASSERT_PLAIN(FUndoBoard != nullptr);
    FSelected.reset();
    FSelecting = 0;
    FBoard = std::move(FUndoBoard);
    U1->setEnabled(false);
    DrawBoard();
}

void TForm1::X1Click()
{
    close();
}

void TForm1::StartGame(int32_t Number)
{
    FGameNumber = Number;
    FHoverKind = 0;
    FHoverKind2 = 0;
    FSelected.reset();
    FUndoBoard.reset();
    FSelecting = 0;
    FPlayed = false;
    FBoard = std::make_unique<TBoard>();
    FBoard->LoadFromFile(LayoutFileName);
    FBoard->Deal(FGameNumber);
    R1->setEnabled(true);
    U1->setEnabled(false);
    setWindowTitle(QString::fromUtf8(CaptionBase) + " #" + QString::number(FGameNumber));
    DrawBoard();
}

void TForm1::AreaImageMouseMove(int X, int Y)
{
    AreaImage->setCursor(Qt::ArrowCursor);
    if (!FBoard)
        return;
    std::optional<TXYZ> picked;
    PickTile(picked, X, Y);
    if (!picked)
        return;
    // With no tile selected the hover goes to the first preview slot, otherwise to the second.
    int32_t& preview = FSelecting == 0 ? FHoverKind : FHoverKind2;
    if (FBoard->IsFree(picked->X, picked->Y, picked->Z)) {
        AreaImage->setCursor(Qt::PointingHandCursor);
        preview = FBoard->GetCell(picked->X, picked->Y, picked->Z);
    } else {
        preview = 0;
    }
    // Points off every tile return above without a repaint, so the last preview stays shown.
    DrawBoard();
}

void TForm1::AreaImageMouseDown(TMouseButton Button, int X, int Y)
{
    if (!FBoard)
        return;
    // FLeftDown, cleared on release, ignores a second press that arrives before the release.
    if (Button == TMouseButton::Left && !FLeftDown) {
        if (FSelecting == 0) {
            ASSERT_PLAIN(!FSelected);
            PickTile(FSelected, X, Y);
            // Only a free tile becomes the selection. Any other pick is cleared, so the assertion
            // holds at the next first click.
            if (FSelected && FBoard->IsFree(FSelected->X, FSelected->Y, FSelected->Z)) {
                FSelecting = 1;
                DrawBoard();
            } else {
                FSelected.reset();
            }
        } else {
            std::optional<TXYZ> picked;
            PickTile(picked, X, Y);
            if (picked && FBoard->IsFree(picked->X, picked->Y, picked->Z))
                TakeSelectedPairWith(*picked);
        }
    }
    // A right press while a tile is selected cancels the selection.
    if (Button == TMouseButton::Right && !FRightDown && FSelecting == 1) {
        FSelected.reset();
        FSelecting = 0;
        DrawBoard();
    }
    if (Button == TMouseButton::Left)
        FLeftDown = true;
    if (Button == TMouseButton::Right)
        FRightDown = true;
}

void TForm1::TakeSelectedPairWith(const TXYZ& Second)
{
    // The clone is taken before RemovePair changes the board. It becomes the undo board only when
    // the removal took something.
    auto copy = FBoard->Clone();
    const int32_t result = FBoard->RemovePair(Second, *FSelected);
    if (result == RemoveNothing)
        return;
    FSelected.reset();
    FHoverKind = 0;
    FUndoBoard = std::move(copy);
    U1->setEnabled(true);
    FSelecting = 0;
    FPlayed = true;
    DrawBoard();
    // After a win the board is dropped, so ending or starting a game asks nothing and records no
    // second result.
    if (result == RemoveBoardEmpty) {
        MessageBox(this, "あなたの勝ちです！", "ゲームオーバー", TButtons::Ok);
        FBoard.reset();
        RecordWin(*FScore, ScoreFile());
    } else if (result == RemoveDeadEnd) {
        MessageBox(this, "手詰まりです", "警告", TButtons::Ok);
        // After a dead end the board stays for Undo. FPlayed is cleared so that ending the game
        // now does not record the loss again.
        FPlayed = false;
        RecordLoss(*FScore, ScoreFile());
    }
}

void TForm1::AreaImageMouseUp(TMouseButton Button, int, int)
{
    if (Button == TMouseButton::Left)
        FLeftDown = false;
    if (Button == TMouseButton::Right)
        FRightDown = false;
}

bool TForm1::TileAt(int32_t X, int32_t Y, int32_t Z) const
{
    ASSERT_MSG(FBoard != nullptr, "えー。");
    return TileOfBoardAt(*FBoard, X, Y, Z);
}

void TForm1::PickTile(std::optional<TXYZ>& Position, int X, int Y) const
{
    // Position is left unchanged when nothing is hit, so callers pass it empty.
    if (const auto hit =
            PickTileAt(X, Y, [this](int32_t x, int32_t y, int32_t z) { return TileAt(x, y, z); }))
        Position = hit;
}

void TForm1::CopyFace(QImage& Picture, int32_t Kind, const TRect& Target) const
{
    const TRect face = FaceRect(Kind);
    // The face sheet was doubled in PrepareFaces, so the face's rectangle is doubled to match.
    CopyPixels(Picture, QPoint(Target.Left, Target.Top), FFaces,
               QRect(2 * face.Left, 2 * face.Top, 2 * face.Width(), 2 * face.Height()));
}

void TForm1::DrawTiles(QImage& Picture) const
{
    // Layers go from the lowest z up, so higher tiles are copied over the ones beneath.
    Picture.fill(Background);
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (const int32_t kind = FBoard->GetCell(x, y, z); kind > 0)
                    CopyFace(Picture, kind, TileRect(x, y, z));
}

void TForm1::DrawBoard()
{
    QImage& picture = AreaImage->Picture();
    if (!FBoard) {
        picture.fill(Background);
        AreaImage->ShowPicture();
        return;
    }
    // Most repaints follow a pointer movement over an unchanged board: the tiles are drawn again
    // only when the cells differ from those last drawn, and copied whole otherwise.
    if (!FDrawnCells || *FDrawnCells != FBoard->Cells()) {
        DrawTiles(FTilesPicture);
        // The cells are copied, so later changes to the board make the comparison above fail and
        // redraw.
        FDrawnCells = FBoard->Cells();
    }
    std::memcpy(picture.bits(), FTilesPicture.constBits(),
                static_cast<size_t>(picture.sizeInBytes()));
    // The first preview slot is drawn on every repaint, with the hovered kind or 0.
    CopyFace(picture, FHoverKind, FirstPreviewSlot);
    if (FSelected) {
        const TRect r = TileRect(FSelected->X, FSelected->Y, FSelected->Z);
        QPainter painter(&picture);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(FrameColour, FrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The frame runs round the top surface only, stopping EdgeHeight above the tile's bottom
        // edge.
        const QPoint corners[] = {{r.Left, r.Top},
                                  {r.Left, r.Bottom - EdgeHeight},
                                  {r.Right, r.Bottom - EdgeHeight},
                                  {r.Right, r.Top}};
        painter.drawPolygon(corners, 4);
        // The painter is ended before CopyFace writes to the same picture through its raw pixels.
        painter.end();
        CopyFace(picture, FHoverKind2, SecondPreviewSlot);
    }
    AreaImage->ShowPicture();
}
