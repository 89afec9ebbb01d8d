#pragma once
// The main window on the Win32 API: the menu and the play area of the design. Every handler is
// one call into the game flow, and the window shows and asks what the flow hands it.

#include "AreaImage.h"
#include "Game.h"
#include "NativeWindow.h"
#include "Window.h"

#include <optional>

// The command identifier of a menu item.
constexpr UINT CommandOf(TMenuItem Item)
{
    return 1000 + static_cast<UINT>(Item);
}

class TForm1 : public TNativeWindow, public TWindow
{
public:
    // Creates the window, hidden, and runs FormCreate.
    TForm1();
    ~TForm1() override;

    // The menu items' command identifiers.
    enum TItem : UINT {
        N1 = CommandOf(TMenuItem::N1),
        S1 = CommandOf(TMenuItem::S1),
        R1 = CommandOf(TMenuItem::R1),
        T1 = CommandOf(TMenuItem::T1),
        O1 = CommandOf(TMenuItem::O1),
        U1 = CommandOf(TMenuItem::U1),
        X1 = CommandOf(TMenuItem::X1),
        H1 = CommandOf(TMenuItem::H1),
    };

    // The components of the design.
    HMENU MainMenu1 = nullptr;
    HMENU G1 = nullptr;
    TAreaImage AreaImage;

    void FormCreate() { FGame.FormCreate(); }
    void FormDestroy() { FGame.FormDestroy(); }
    void FormCloseQuery(bool& CanClose) { FGame.FormCloseQuery(CanClose); }
    void AreaImageMouseMove(int X, int Y) { FGame.AreaImageMouseMove(X, Y); }
    void AreaImageMouseDown(TMouseButton B, int X, int Y) { FGame.AreaImageMouseDown(B, X, Y); }
    void AreaImageMouseUp(TMouseButton B, int X, int Y) { FGame.AreaImageMouseUp(B, X, Y); }

    const TGame& Game() const { return FGame; }
    bool ItemEnabled(TItem Item) const;
    // The menu's shortcut keys, for the message loop; true when Message was one.
    bool TranslateShortcut(const MSG& Message) const;
    // The plain key of Item in the shortcut table, or 0.
    UINT ShortcutOf(TItem Item) const;

    // What the flow asks of its window.
    void ShowPicture(const TPicture& Picture) override;
    void SetCaption(const std::string& Caption) override;
    void SetItemEnabled(TMenuItem Item, bool Enabled) override;
    void SetAreaCursor(TCursor Cursor) override;
    int ShowMessageBox(const TBox& Box) override;
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry& Entry) override;
    int RunScoreDialog(const TScoreTexts& Texts) override;
    void CloseWindow() override;

protected:
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    void CreateMenus();
    void FitClientArea();
    RECT Bounds() const;
    // Shows the play area smaller where the window would not fit in Work otherwise.
    void FitWorkArea(const RECT& Work);
    void ConnectArea();
    void RunItem(UINT Item);
    void Close();
    BOOL QueryEndSession();
    void ChangeDpi(int Dpi, const RECT& Suggested);

    HACCEL FShortcuts = nullptr;
    int FDpi = 96;     // the scale of the monitor the window is on
    int FAreaDpi = 96; // the play area's: FDpi, or less where the window would not fit
    TGame FGame;
};

// The tile sheet as the program's resources hold it.
TPicture ResourceTileSheet();
