// The long play straight through the game flow, with no toolkit: the flow's window is the test's
// own, which answers as the stand-in player and runs the game number dialog over the flow's entry
// as the real dialogs do (the offered number, the check of each entry, a new offer after each OK).

#include "Boxes.h"
#include "GameNumberEntry.h"
#include "LongPlayTest.h"
#include "ShippedTileSheet.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {
// The sanitizer build plays about eight times slower; it plays a twentieth of the games.
constexpr int Games = UnderAddressSanitizer ? 1000 : 20000;

class TFlowFront : public TLongPlayFront, private TWindow
{
public:
    TFlowFront() { FGame.FormCreate(); }

    const TGame& Game() const override { return FGame; }
    void Handle(TItem Item) override { CallHandler(FGame, Item); }
    void MouseMove(int32_t X, int32_t Y) override { FGame.AreaImageMouseMove(X, Y); }
    void MouseDown(TMouseButton Button, int32_t X, int32_t Y) override
    {
        FGame.AreaImageMouseDown(Button, X, Y);
    }
    void MouseUp(TMouseButton Button, int32_t X, int32_t Y) override
    {
        FGame.AreaImageMouseUp(Button, X, Y);
    }
    // R1 and U1 as the flow last set them; the others never change.
    bool Enabled(TItem Item) const override
    {
        switch (Item) {
        case TItem::R1:
            return FR1Enabled;
        case TItem::U1:
            return FU1Enabled;
        case TItem::O1:
        case TItem::H1:
            return false;
        default:
            return true;
        }
    }
    void Trigger(TItem Item) override
    {
        if (Enabled(Item))
            Handle(Item);
    }
    std::optional<TCursor> AreaCursor() const override { return FCursor; }
    std::string Caption() const override { return FCaption; }
    bool Close() override
    {
        CloseWindow();
        return FClosed;
    }
    TStandInAnswers& Player() override { return FPlayer; }

private:
    void ShowPicture(const TPicture&) override {}
    void SetCaption(const std::string& Caption) override { FCaption = Caption; }
    void SetItemEnabled(TMenuItem Item, bool Enabled) override
    {
        (Item == TMenuItem::R1 ? FR1Enabled : FU1Enabled) = Enabled;
    }
    void SetAreaCursor(TCursor Cursor) override { FCursor = Cursor; }
    int ShowMessageBox(const TBox& Shown) override
    {
        return FPlayer.AnswerBox(Box(Shown.Text, Shown.Caption, Shown.Buttons, Shown.Icon));
    }

    // The edit box holds what Entry offers until the player types; each OK hands it to Entry.
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry& Entry) override
    {
        FPlayer.Note(NumberDialogSeen);
        for (const std::string& typed : FPlayer.TakeNumberEntries())
            if (const auto number = Entry.Accept(typed.empty() ? Entry.Offered() : typed))
                return number;
        return std::nullopt;
    }

    // Clear asks first; confirmed, it ends the dialog with mrNo.
    int RunScoreDialog(const TScoreTexts&) override
    {
        FPlayer.Note(ResultsDialogSeen);
        const TBox question = EraseQuestion();
        if (FPlayer.EraseResults && Confirms(question, ShowMessageBox(question)))
            return mrNo;
        return mrOk;
    }

    void CloseWindow() override
    {
        bool canClose = true;
        FGame.FormCloseQuery(canClose);
        FClosed = canClose;
    }

    TStandInAnswers FPlayer;
    std::string FCaption = CaptionBase;
    bool FR1Enabled = false;
    bool FU1Enabled = false;
    TCursor FCursor = TCursor::Arrow;
    bool FClosed = false;
    TGame FGame{*this, ShippedTileSheet()};
};
} // namespace

TEST(LongPlay, ThroughTheGameFlow)
{
    PlayLong(Games, "the game flow", [] { return std::make_unique<TFlowFront>(); });
}
