#pragma once
// The main window: the menu, the play area, and the play itself.

#include "AreaImage.h"
#include "Geometry.h"
#include "Score.h"
#include "poramina.h"

#include <QImage>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QPainter;
class QLabel;
class QMenu;
class QMenuBar;
namespace Ui {
class TForm1;
}

extern const char* const CaptionBase; // "ポラミナ"

class TForm1 : public QMainWindow
{
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    // The components of the design.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* G1 = nullptr;
    QAction* H1 = nullptr;
    QAction* N1 = nullptr;
    QAction* S1 = nullptr;
    QAction* R1 = nullptr;
    QAction* T1 = nullptr;
    QAction* O1 = nullptr;
    QAction* U1 = nullptr;
    QAction* X1 = nullptr;
    QLabel* PaiImage = nullptr;
    TAreaImage* AreaImage = nullptr;

    void FormCreate();
    void FormDestroy();
    void FormCloseQuery(bool& CanClose);
    void N1Click();
    void S1Click();
    void R1Click();
    void T1Click();
    void O1Click() {}
    void U1Click();
    void X1Click();
    void H1Click() {}
    void AreaImageMouseMove(int X, int Y);
    void AreaImageMouseDown(TMouseButton Button, int X, int Y);
    void AreaImageMouseUp(TMouseButton Button, int X, int Y);

    void DrawBoard();
    // Stores the position of the tile under the point; leaves Position as it was without a hit.
    void PickTile(std::optional<TXYZ>& Position, int X, int Y) const;
    bool TileAt(int32_t X, int32_t Y, int32_t Z) const;

    // The game state, for looking at.
    const TBoard* Board() const { return FBoard.get(); }
    const TBoard* UndoBoard() const { return FUndoBoard.get(); }
    const TScore& Score() const { return *FScore; }
    const std::optional<TXYZ>& Selected() const { return FSelected; }
    int32_t Selecting() const { return FSelecting; }
    int32_t GameNumber() const { return FGameNumber; }
    bool Played() const { return FPlayed; }
    bool LeftDown() const { return FLeftDown; }
    bool RightDown() const { return FRightDown; }
    int32_t HoverKind() const { return FHoverKind; }
    int32_t HoverKind2() const { return FHoverKind2; }
    std::string ScoreFile() const { return FAppDir + "score.ini"; }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void ConnectDesign();
    void PrepareFaces();
    void StartGame(int32_t Number);
    bool AskEndOfGame(); // false when the player answers No
    void TakeSelectedPairWith(const TXYZ& Second);
    void DrawTiles(QImage& Picture) const;
    void CopyFace(QImage& Picture, int32_t Kind, const TRect& Target) const;

    std::unique_ptr<Ui::TForm1> FUi;
    QImage FFaces;                     // the tile sheet doubled, ready to copy
    QImage FTilesPicture;              // the background and tiles last drawn
    std::optional<TCells> FDrawnCells; // the cells they were drawn from

    std::string FAppDir;
    std::unique_ptr<TBoard> FBoard;
    std::unique_ptr<TBoard> FUndoBoard;
    std::unique_ptr<TScore> FScore;
    int32_t FGameNumber = 0;
    bool FPlayed = false;
    bool FLeftDown = false;
    bool FRightDown = false;
    std::optional<TXYZ> FSelected;
    int32_t FSelecting = 0;
    int32_t FHoverKind = 0;
    int32_t FHoverKind2 = 0;
};
