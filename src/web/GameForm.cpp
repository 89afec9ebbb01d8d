/*
 * Connects the game to the page: each event the page sends enters a handler that runs the game
 * flow inside Guarded, which shows any exception in the error box and then tells the page whether
 * a board exists. The game's output (pictures, caption, menu states, cursor, boxes and dialogs)
 * goes out through the js_ functions of Page.h, and boxes and dialogs wait there for the player.
 * FLeaving, set by SetLeaving, makes boxes answer at once and ends the dialog loops. FClosed, set
 * by CloseWindow once the game is destroyed, makes every handler run through Guarded return
 * without touching the game.
 */
#include "GameForm.h"

#include "Boxes.h"
#include "GameNumberEntry.h"
#include "Page.h"
#include "Texts.h"
#include "platform/web/Storage.h"

#include <cstdlib>
#include <exception>
#include <memory>

// The bytes of resources/tiles.bmp, made by the build.
extern const unsigned char TileSheet[];
extern const size_t TileSheetSize;

TPicture BuiltInTileSheet()
{
    return DecodeBitmap8(std::string_view(reinterpret_cast<const char*>(TileSheet), TileSheetSize));
}

TForm1::TForm1() : FGame(*this, BuiltInTileSheet()) {}

TForm1::~TForm1()
{
    FGame.FormDestroy();
}

namespace {
// What a box answers while the page is being left. The one Yes / No box is the end-of-game
// question, which the browser's own question has answered.
int LeavingAnswer(TButtons Buttons)
{
    switch (Buttons) {
    case TButtons::YesNo:
        return mrYes;
    case TButtons::OkCancel:
        return mrCancel;
    case TButtons::Ok:
        break;
    }
    return mrOk;
}
} // namespace

// The board flag is sent again after every handler, even one that raised, so the browser's
// question on leaving follows the game; once the game is closed, CloseWindow has sent it already.
template <typename THandler> void TForm1::Guarded(THandler&& Handler)
{
    if (FClosed)
        return;
    try {
        Handler();
    } catch (const std::exception& error) {
        ShowException(error.what());
    }
    if (!FClosed)
        js_set_board(FGame.Board() != nullptr);
}

void TForm1::ShowException(const char* Message)
{
    ShowMessageBox(ErrorMessageBox(Message));
}

void TForm1::FormCreate()
{
    Guarded([this] { FGame.FormCreate(); });
    js_ready();
}

void TForm1::MenuClick(std::string_view Name)
{
    // Names missing from the menu table, and entries without a Click, are ignored.
    if (const TMenuEntry* entry = MenuEntryNamed(Name); entry && entry->Click)
        Guarded([this, click = entry->Click] { (FGame.*click)(); });
}

void TForm1::SelectGame(const std::string& Entry)
{
    bool accepted = true;
    // If SelectEntry raises, accepted stays true, so only a plain refusal is reported to the page.
    Guarded([&] { accepted = FGame.SelectEntry(Entry); });
    if (!accepted)
        js_link_refused(Entry.c_str());
}

void TForm1::AreaImageMouseMove(int32_t X, int32_t Y)
{
    Guarded([&] { FGame.AreaImageMouseMove(X, Y); });
}

void TForm1::AreaImageMouseDown(TMouseButton Button, int32_t X, int32_t Y)
{
    Guarded([&] { FGame.AreaImageMouseDown(Button, X, Y); });
}

void TForm1::AreaImageMouseUp(TMouseButton Button, int32_t X, int32_t Y)
{
    Guarded([&] { FGame.AreaImageMouseUp(Button, X, Y); });
}

void TForm1::SetLeaving(bool Leaving)
{
    FLeaving = Leaving;
    // Storage waits are switched off while leaving, so results are written without waiting.
    WebStorage::SetWaitsAllowed(!Leaving);
}

void TForm1::PageLeave()
{
    bool canClose = true;
    Guarded([&] { FGame.FormCloseQuery(canClose); });
}

// A picture of one colour (the empty play area) is painted as that colour, its pixels never made.
void TForm1::ShowPicture(const TPicture& Picture)
{
    // Only a one-colour picture gives a colour: for 0x00332211, red is 0x11, green 0x22 and blue
    // 0x33.
    if (const std::optional<uint32_t> colour = Picture.OnlyColour()) {
        const uint32_t rgba = *colour; // red in the lowest byte
        js_fill_picture(rgba & 0xff, rgba >> 8 & 0xff, rgba >> 16 & 0xff, Picture.Width(),
                        Picture.Height());
        return;
    }
    js_show_picture(reinterpret_cast<const uint8_t*>(Picture.Bits()), Picture.Width(),
                    Picture.Height());
}

void TForm1::SetCaption(const std::string& Caption)
{
    js_set_caption(Caption.c_str());
}

void TForm1::SetItemEnabled(TMenuItem Item, bool Enabled)
{
    js_set_item_enabled(std::string(MenuEntry(Item).Name).c_str(), Enabled ? 1 : 0);
}

void TForm1::SetAreaCursor(TCursor Cursor)
{
    js_set_area_cursor(Cursor == TCursor::Hand ? 1 : 0);
}

int TForm1::ShowMessageBox(const TBox& Box)
{
    // Nothing can be shown to a page that is going away: the browser has asked already.
    if (FLeaving)
        return LeavingAnswer(Box.Buttons);
    // Page codes: Ok gives 0, OkCancel 1, and any other value (YesNo) 2.
    const int buttons = Box.Buttons == TButtons::Ok ? 0 : Box.Buttons == TButtons::OkCancel ? 1 : 2;
    return js_message_box(Box.Text.c_str(), Box.Caption.c_str(), buttons,
                          Box.Icon == TBoxIcon::Stop ? 1 : 0, Box.DefaultButton);
}

std::optional<int32_t> TForm1::RunGameNumberDialog(TGameNumberEntry& Entry)
{
    // Each OK returns a malloc'ed entry, which the unique_ptr frees. An entry that Accept refuses
    // loops, and Offered is put into the still-open dialog; null means the close box has already
    // closed it.
    while (!FLeaving) {
        const std::unique_ptr<char, decltype(&std::free)> entry(
            js_number_dialog(Entry.Offered().c_str()), &std::free);
        if (!entry)
            return std::nullopt;
        if (const std::optional<int32_t> number = Entry.Accept(entry.get())) {
            js_dialog_close();
            return number;
        }
    }
    // Reached only when leaving, with the dialog possibly still open.
    js_dialog_close();
    return std::nullopt;
}

int TForm1::RunScoreDialog(const TScoreTexts& Texts)
{
    const char* const labels[] = {
        Texts.Wins.c_str(),        Texts.Losses.c_str(),        Texts.Rate.c_str(),
        Texts.TotalWins.c_str(),   Texts.TotalLosses.c_str(),   Texts.TotalRate.c_str(),
        Texts.LongestWins.c_str(), Texts.LongestLosses.c_str(), Texts.CurrentRun.c_str()};
    // The labels open the dialog on the first call; after a declined Clear, null leaves it as it
    // is.
    const char* const* shown = labels;
    while (!FLeaving) {
        // 1 (OK) and 2 (close box) have already closed the dialog; 3 (Clear) leaves it open for
        // the question.
        switch (js_score_dialog(shown)) {
        case 1:
            return mrOk;
        case 3:
            if (const TBox question = EraseQuestion();
                Confirms(question, ShowMessageBox(question))) {
                js_dialog_close();
                return mrNo;
            }
            shown = nullptr;
            break;
        default:
            return mrCancel;
        }
    }
    js_dialog_close();
    return mrCancel;
}

void TForm1::CloseWindow()
{
    bool canClose = true;
    // Not guarded: an exception from the close query leaves CloseWindow before anything is
    // destroyed.
    FGame.FormCloseQuery(canClose);
    if (!canClose)
        return;
    FGame.FormDestroy();
    // Set after FormDestroy so that Guarded stops running handlers on the destroyed game and stops
    // sending the board flag; the flag is cleared here instead.
    FClosed = true;
    js_set_board(0);
    js_game_closed();
}
