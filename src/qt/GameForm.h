#pragma once
// The main window on Qt: the menu and the play area of the design. Every handler is one call into
// the game flow, and the window shows and asks what the flow hands it.

#include "AreaImage.h"
#include "Game.h"
#include "Window.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow, public TWindow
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

    void FormCreate() { FGame.FormCreate(); }
    void FormDestroy() { FGame.FormDestroy(); }
    void FormCloseQuery(bool& CanClose) { FGame.FormCloseQuery(CanClose); }
    void N1Click() { FGame.N1Click(); }
    void S1Click() { FGame.S1Click(); }
    void R1Click() { FGame.R1Click(); }
    void T1Click() { FGame.T1Click(); }
    void O1Click() { FGame.O1Click(); }
    void U1Click() { FGame.U1Click(); }
    void X1Click() { FGame.X1Click(); }
    void H1Click() { FGame.H1Click(); }
    void AreaImageMouseMove(int X, int Y) { FGame.AreaImageMouseMove(X, Y); }
    void AreaImageMouseDown(TMouseButton B, int X, int Y) { FGame.AreaImageMouseDown(B, X, Y); }
    void AreaImageMouseUp(TMouseButton B, int X, int Y) { FGame.AreaImageMouseUp(B, X, Y); }

    const TGame& Game() const { return FGame; }

    // What the flow asks of its window.
    void ShowPicture(const TPicture& Picture) override;
    void SetCaption(const std::string& Caption) override;
    void SetItemEnabled(TMenuItem Item, bool Enabled) override;
    void SetAreaCursor(TCursor Cursor) override;
    int ShowMessageBox(const TBox& Box) override;
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry& Entry) override;
    int RunScoreDialog(const TScoreTexts& Texts) override;
    void CloseWindow() override { close(); }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void ConnectDesign();

    std::unique_ptr<Ui::TForm1> FUi;
    TGame FGame;
};

// The tile sheet as the program's resources hold it.
TPicture ResourceTileSheet();
