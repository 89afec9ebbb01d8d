#pragma once
// The main window in the page: the menu and the play area are elements of the document, drawn
// and read by page.js. Every handler is one call into the game flow; what the flow raises is
// shown in the error box, and the page goes on.

#include "Game.h"
#include "Window.h"

#include <optional>
#include <string_view>

class TForm1 final : public TWindow
{
public:
    TForm1();
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void FormCreate();
    // A click on the menu item of that name ("N1" ... "H1"), or its shortcut.
    void MenuClick(std::string_view Name);
    // 選択 with Entry in place of the number dialog's answer; the page is told of an entry the
    // game refuses.
    void SelectGame(const std::string& Entry);
    void AreaImageMouseMove(int32_t X, int32_t Y);
    void AreaImageMouseDown(TMouseButton Button, int32_t X, int32_t Y);
    void AreaImageMouseUp(TMouseButton Button, int32_t X, int32_t Y);
    // While the page is being left, after the browser's own question, nothing waits: a box is
    // answered at once as leaving answers it (Yes to the end-of-game question, OK, Cancel), a
    // dialog as by its close box, and results are written without waiting for other tabs.
    void SetLeaving(bool Leaving);
    // The game ends as on Yes to the end-of-game question. Called while leaving.
    void PageLeave();

    const TGame& Game() const { return FGame; }

    void ShowPicture(const TPicture& Picture) override;
    void SetCaption(const std::string& Caption) override;
    void SetItemEnabled(TMenuItem Item, bool Enabled) override;
    void SetAreaCursor(TCursor Cursor) override;
    int ShowMessageBox(const TBox& Box) override;
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry& Entry) override;
    int RunScoreDialog(const TScoreTexts& Texts) override;
    void CloseWindow() override;

private:
    template <typename THandler> void Guarded(THandler&& Handler);
    void ShowException(const char* Message);

    TGame FGame;
    bool FLeaving = false;
    bool FClosed = false;
};

// The tile sheet built into the program.
TPicture BuiltInTileSheet();
