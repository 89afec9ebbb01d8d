#pragma once
// What the game flow asks of a window. Each front end implements it over its own toolkit and
// does nothing else: the flow decides, the window shows and asks.

#include "Menu.h"

#include <cstdint>
#include <optional>
#include <string>

class TGameNumberEntry;
class TPicture;
struct TScoreTexts;

// The buttons of a message box or the way a dialog ended.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

enum class TButtons { Ok, OkCancel, YesNo };
enum class TBoxIcon { None, Stop };
enum class TCursor { Arrow, Hand };
enum class TMouseButton { Left, Right, Middle };
// A message box: its text, caption, buttons and icon, and the button that has the focus as it
// opens (mrNone: the platform's choice).
struct TBox
{
    std::string Text;
    std::string Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    int DefaultButton = mrNone;
};

class TWindow
{
public:
    virtual ~TWindow() = default;

    // Shows the finished play area; the picture stays valid until the next call.
    virtual void ShowPicture(const TPicture& Picture) = 0;
    // Texts are UTF-8 throughout.
    virtual void SetCaption(const std::string& Caption) = 0;
    // Only the items whose state changes during play (R1, U1) are set; the others keep the
    // state the menu table gives them at start-up.
    virtual void SetItemEnabled(TMenuItem Item, bool Enabled) = 0;
    virtual void SetAreaCursor(TCursor Cursor) = 0;
    // A modal box owned by the main window; returns the button pressed, or mrCancel when it was
    // closed another way (Esc, its close box).
    virtual int ShowMessageBox(const TBox& Box) = 0;
    // The game number dialog over Entry, which gives the offered text and checks each OK: the
    // accepted number on OK, nothing when it was closed.
    virtual std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry& Entry) = 0;
    // The results dialog showing Texts; returns its modal result (mrNo: the player confirmed
    // Clear's EraseQuestion, erase the results).
    virtual int RunScoreDialog(const TScoreTexts& Texts) = 0;
    // Closes the main window, which asks the flow's FormCloseQuery first.
    virtual void CloseWindow() = 0;
};
