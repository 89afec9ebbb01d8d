// The two dialogs as real windows: their design, the font, the keys that must do nothing, the
// close box, and the results dialog's Clear through the main window's F4.

#include "Texts.h"
#include "WindowTest.h"

#include <imm.h>

#include <algorithm>
#include <tuple>

namespace {
const std::string ClearBox = "box|成績を消去します|警告|OkCancel|None|1";
const std::string ResultsDialog = "dialog|成績";

enum class TAlignment { Left, Centre, Right };

// Masks the style with SS_TYPEMASK; only SS_CENTER and SS_RIGHT count as Centre and Right, and
// every other static type reads as Left.
TAlignment AlignmentOf(HWND Label)
{
    const LONG style = GetWindowLongW(Label, GWL_STYLE) & SS_TYPEMASK;
    return style == SS_CENTER  ? TAlignment::Centre
           : style == SS_RIGHT ? TAlignment::Right
                               : TAlignment::Left;
}

// Measures the control's own text in the font the control reports through WM_GETFONT, on the
// control's DC; the labels whose designed width is -1 must be exactly this wide.
int TextWidth(HWND Control)
{
    HDC dc = GetDC(Control);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)));
    const std::wstring text = Utf16(WindowText(Control));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The previous object goes back into the DC before it is released, so the DC is returned as it
    // was got.
    SelectObject(dc, previous);
    ReleaseDC(Control, dc);
    return size.cx;
}

// The tool window of the design: small caption, only a close box, fixed, on the button face,
// owned by the main window, placed with its corner at Left, Top and a client area of Width x
// Height.
void ExpectToolWindow(const TToolDialog& Dialog, HWND Owner, int Left, int Top, int Width,
                      int Height)
{
    HWND window = Dialog.Handle();
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    // WS_CAPTION is two style bits, so the test needs both set, not just one.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    // No sizing frame, minimize or maximize box, and at 348 no help box, which leaves the close
    // box of WS_SYSMENU as the only one in the title bar.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(exStyle & WS_EX_CONTEXTHELP);
    EXPECT_EQ(GetWindow(window, GW_OWNER), Owner);
    // The background is checked on the window class, not by painting: the class brush must be the
    // handle GetSysColorBrush gives for the button face.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)),
              GetSysColorBrush(COLOR_BTNFACE));
    const RECT placed = PlacementOf(window);
    EXPECT_EQ(placed.left, Left);
    EXPECT_EQ(placed.top, Top);
    // The size is checked on the client area, so the caption and border widths of the system's
    // theme do not enter.
    EXPECT_EQ(ClientSize(window).cx, Width);
    EXPECT_EQ(ClientSize(window).cy, Height);
}

void ExpectProgramFont(HWND Control)
{
    LOGFONTW font{};
    // An ASSERT in a void helper returns only from the helper; the caller's loop goes on with the
    // next control.
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)),
                           sizeof(font), &font));
    // A negative lfHeight gives the character height, so this is a 12-pixel character height and
    // not a 12-pixel cell.
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(Utf8(font.lfFaceName), "ＭＳ Ｐゴシック");
}

// A push button that is neither the default nor answers to Enter or Esc.
void ExpectPlainButton(HWND Button)
{
    EXPECT_EQ(GetWindowLongW(Button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    const int id = GetDlgCtrlID(Button);
    // The dialog manager answers Enter with the default button's id, IDOK when there is none, and
    // Esc with IDCANCEL, so a button with either id would take those keys.
    EXPECT_NE(id, IDOK);
    EXPECT_NE(id, IDCANCEL);
}

struct TControlRow
{
    const char* Name;
    // A pointer to a member of TForm3, read off the dialog object with .* in the loop below, so
    // one table serves any TForm3.
    HWND TForm3::*Control;
    int Left, Top, Width; // Width -1: sized to its text
    const char* Text;
    TAlignment Alignment;
};
} // namespace

// TearDown fails the test if the script met a modal it did not expect or any queued answer was
// left unused, so every AnswerBox a test queues must be taken.
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override { S.OpenForm(); }
    void TearDown() override
    {
        EXPECT_EQ(S.Script.Unexpected(), std::vector<std::string>());
        EXPECT_EQ(S.Script.Pending(), 0u);
    }

    HWND Owner() const { return S.Form->Handle(); }

    TWindowSession S;
    // Shared by the dialogs a test builds; Offered gives the number the edit box shows and
    // Accepted the number OK took, if any.
    TGameNumberEntry Entry;
};

TEST_F(Dialogs, NumberDialogDesign)
{
    TForm2 dialog(Owner(), Entry);
    EXPECT_EQ(WindowText(dialog.Handle()), "ゲーム番号入力");
    ExpectToolWindow(dialog, Owner(), 379, 275, 240, 120);
    const struct
    {
        HWND Control;
        RECT Rect;
        const char* Text;
    } controls[] = {
        {dialog.Label1, {16, 16, 16 + 209, 16 + 17}, "ゲーム番号を入力してください"},
        {dialog.Label2, {16, 40, 16 + 217, 40 + 12}, "[1 - 1,000,000]"},
        {dialog.NumberEdit, {16, 64, 16 + 209, 64 + 20}, nullptr},
        {dialog.OKButton, {80, 88, 80 + 81, 88 + 25}, "OK"},
    };
    for (const auto& row : controls) {
        SCOPED_TRACE(WindowText(row.Control));
        const RECT placed = PlacementOf(row.Control);
        EXPECT_EQ(placed.left, row.Rect.left);
        EXPECT_EQ(placed.top, row.Rect.top);
        EXPECT_EQ(placed.right, row.Rect.right);
        // A label is at least a line of its font high.
        const bool label = row.Control == dialog.Label1 || row.Control == dialog.Label2;
        // For a label the bottom is the top plus the larger of its designed height and one line of
        // its font: with a 15-pixel line Label2 ends at 40 + 15 = 55 and Label1 at 16 + 17 = 33.
        EXPECT_EQ(placed.bottom, label
                                     ? row.Rect.top + std::max<LONG>(row.Rect.bottom - row.Rect.top,
                                                                     LineHeight(row.Control))
                                     : row.Rect.bottom);
        if (row.Text) {
            EXPECT_EQ(WindowText(row.Control), row.Text);
        }
        ExpectProgramFont(row.Control);
    }
    EXPECT_EQ(AlignmentOf(dialog.Label1), TAlignment::Centre);
    EXPECT_EQ(AlignmentOf(dialog.Label2), TAlignment::Centre);
    ExpectPlainButton(dialog.OKButton);
    // The edit box, then OK, in the tab order.
    EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), dialog.NumberEdit, FALSE), dialog.OKButton);
    // Tab from OK wraps back to the edit box, so the tab cycle holds just these two controls.
    EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), dialog.OKButton, FALSE), dialog.NumberEdit);
    const std::string offered = WindowText(dialog.NumberEdit);
    EXPECT_EQ(offered, Entry.Offered());
    const std::optional<int32_t> number = CheckGameNumber(offered);
    ASSERT_TRUE(number) << offered;
    // The offer must pass CheckGameNumber and print back unchanged, so "0042" or "1,000" would
    // fail here.
    EXPECT_EQ(offered, std::to_string(*number)); // plain decimal
}

TEST_F(Dialogs, NumberDialogOpensWithTheOfferSelectedAndTabSelectsItAgain)
{
    TForm2 dialog(Owner(), Entry);
    dialog.BeginModal();
    // Reads the edit box's selection start and end through EM_GETSEL.
    auto selection = [&] {
        DWORD start = 0, end = 0;
        SendMessageW(dialog.NumberEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>(start, end);
    };
    const auto length = static_cast<DWORD>(GetWindowTextLengthW(dialog.NumberEdit));
    EXPECT_EQ(GetFocus(), dialog.NumberEdit);
    EXPECT_EQ(selection(), std::make_pair(DWORD{0}, length));
    // The selection is collapsed to a caret first, so the last check proves that Tab selected the
    // text again and not that the opening selection survived.
    SendMessageW(dialog.NumberEdit, EM_SETSEL, 1, 1);
    for (int i = 0; i < 2; ++i) { // to OK and back
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        // The key-up lParam sets bits 30 and 31, the previous key state and the transition, as a
        // real release does.
        PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, 1 | LPARAM{3} << 30);
        PumpDialog(dialog);
    }
    EXPECT_EQ(GetFocus(), dialog.NumberEdit);
    EXPECT_EQ(selection(), std::make_pair(DWORD{0}, length));
    dialog.EndModal();
}

struct TKeyRow
{
    const char* Name;
    UINT Key;
    // When set, the focus is moved to OK before the key is posted to it; otherwise the key goes to
    // the edit box.
    bool OnButton;
};

class NumberDialogKeys : public Dialogs, public ::testing::WithParamInterface<TKeyRow>
{
};

TEST_P(NumberDialogKeys, DoNothingInTheRealLoop)
{
    // The real modal loop takes the key, then "43" typed over the selected entry and a click on OK.
    // Had the key ended the dialog (Esc as Cancel, Enter as OK with "42"), the loop would have
    // stopped before.
    TForm2 dialog(Owner(), Entry);
    // With "42" in the box, an Enter taken as OK would accept 42, so the expected 43 tells the two
    // apart.
    SetWindowTextW(dialog.NumberEdit, L"42");
    const TKeyRow row = GetParam();
    HWND target = row.OnButton ? dialog.OKButton : dialog.NumberEdit;
    if (row.OnButton)
        PostMessageW(dialog.Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    PostMessageW(target, WM_KEYDOWN, row.Key, 1);
    PostMessageW(target, WM_KEYUP, row.Key, 1 | LPARAM{3} << 30);
    for (wchar_t typed : {L'4', L'3'})
        PostMessageW(dialog.NumberEdit, WM_CHAR, typed, 1);
    PostMessageW(dialog.OKButton, BM_CLICK, 0, 0);
    PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0); // in case the click went astray
    // RunModal handles the posted messages in order: the key, the two characters, then the click.
    EXPECT_EQ(dialog.RunModal(), mrOk);
    EXPECT_EQ(Entry.Accepted(), 43);
}

INSTANTIATE_TEST_SUITE_P(, NumberDialogKeys,
                         ::testing::Values(TKeyRow{"EnterInTheEditBox", VK_RETURN, false},
                                           TKeyRow{"EscInTheEditBox", VK_ESCAPE, false},
                                           TKeyRow{"EnterOnOK", VK_RETURN, true},
                                           TKeyRow{"EscOnOK", VK_ESCAPE, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Dialogs, NumberDialogRejectsSilentlyAndOffersAgain)
{
    TForm2 dialog(Owner(), Entry);
    dialog.BeginModal();
    // Zero and 1000001 lie just outside the range the dialog's label shows; a letter, a trailing
    // space and an empty box are rejected too.
    for (const wchar_t* entry : {L"0", L"1000001", L"12a", L"42 ", L""}) {
        SetWindowTextW(dialog.NumberEdit, entry);
        SendMessageW(dialog.OKButton, BM_CLICK, 0, 0);
        PumpDialog(dialog);
        EXPECT_EQ(dialog.ModalResult(), mrNone) << Utf8(entry);
        EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
        // After each rejection the box holds the entry's current offer again.
        EXPECT_EQ(WindowText(dialog.NumberEdit), Entry.Offered());
        EXPECT_FALSE(Entry.Accepted());
    }
    // An empty script log means no message box came up for any of the rejections.
    EXPECT_TRUE(S.Script.Log().empty()); // no message
    const std::string offered = WindowText(dialog.NumberEdit);
    SendMessageW(dialog.OKButton, BM_CLICK, 0, 0);
    PumpDialog(dialog);
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    // The offer made after the last rejection is accepted as it stands.
    EXPECT_EQ(Entry.Accepted(), std::stoi(offered));
    dialog.EndModal();
}

TEST_F(Dialogs, CloseBoxGivesCancel)
{
    // "0", which OK would reject, still closes as Cancel, so the close box checks nothing.
    for (const wchar_t* entry : {L"42", L"0"}) {
        TForm2 dialog(Owner(), Entry);
        SetWindowTextW(dialog.NumberEdit, entry);
        PostMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(dialog.RunModal(), mrCancel);
        EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
        EXPECT_TRUE(IsWindowEnabled(Owner())); // given back when the dialog ends
    }
    TForm3 results(Owner());
    // The results dialog closes to Cancel in the same way.
    PostMessageW(results.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(results.RunModal(), mrCancel);
}

TEST_F(Dialogs, OwnerIsDisabledWhileADialogRuns)
{
    TForm2 dialog(Owner(), Entry);
    dialog.BeginModal();
    EXPECT_FALSE(IsWindowEnabled(Owner()));
    EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
    dialog.EndModal();
    EXPECT_TRUE(IsWindowEnabled(Owner()));
}

TEST_F(Dialogs, ResultsDialogDesign)
{
    TForm3 dialog(Owner());
    EXPECT_EQ(WindowText(dialog.Handle()), "成績");
    ExpectToolWindow(dialog, Owner(), 192, 114, 240, 240);
    const TAlignment left = TAlignment::Left, right = TAlignment::Right;
    // Rows of width -1 are the captions, sized to their text; the value labels are 78 wide,
    // right-aligned at x 120; nLabel is empty, centred and 193 wide.
    const TControlRow rows[] = {
        {"Label1", &TForm3::Label1, 24, 8, -1, "今回", left},
        {"Label2", &TForm3::Label2, 48, 24, -1, "勝ち", left},
        {"wLabel", &TForm3::wLabel, 120, 24, 78, "0", right},
        {"Label3", &TForm3::Label3, 48, 40, -1, "負け", left},
        {"lLabel", &TForm3::lLabel, 120, 40, 78, "0", right},
        {"Label4", &TForm3::Label4, 48, 56, -1, "勝率", left},
        {"wRateLabel", &TForm3::wRateLabel, 120, 56, 78, "0 %", right},
        {"Label5", &TForm3::Label5, 24, 72, -1, "通算", left},
        {"Label6", &TForm3::Label6, 48, 88, -1, "勝ち", left},
        {"twLabel", &TForm3::twLabel, 120, 88, 78, "0", right},
        {"Label7", &TForm3::Label7, 48, 104, -1, "負け", left},
        {"tlLabel", &TForm3::tlLabel, 120, 104, 78, "0", right},
        {"Label8", &TForm3::Label8, 48, 120, -1, "勝率", left},
        {"tRateLabel", &TForm3::tRateLabel, 120, 120, 78, "0 %", right},
        {"Label9", &TForm3::Label9, 24, 136, -1, "最大連勝 / 連敗数", left},
        {"rwLabel", &TForm3::rwLabel, 120, 152, 78, "0 連勝", right},
        {"rlLabel", &TForm3::rlLabel, 120, 168, 78, "0 連敗", right},
        {"nLabel", &TForm3::nLabel, 24, 184, 193, "", TAlignment::Centre},
    };
    for (const TControlRow& row : rows) {
        SCOPED_TRACE(row.Name);
        HWND label = dialog.*row.Control;
        const RECT placed = PlacementOf(label);
        EXPECT_EQ(placed.left, row.Left);
        EXPECT_EQ(placed.top, row.Top);
        // Every label is 12 high, or one line of its font if that is taller.
        EXPECT_EQ(placed.bottom - placed.top, std::max(12, LineHeight(label)));
        EXPECT_EQ(placed.right - placed.left, row.Width < 0 ? TextWidth(label) : row.Width);
        EXPECT_EQ(WindowText(label), row.Text);
        EXPECT_EQ(AlignmentOf(label), row.Alignment);
        ExpectProgramFont(label);
    }
    // Both buttons sit at top 208 and are 81 by 25, OK at left 24 and Clear at 136.
    for (const auto& [button, left, text] :
         {std::tuple{dialog.OkButton, 24, "OK"}, std::tuple{dialog.ClearButton, 136, "Clear"}}) {
        SCOPED_TRACE(text);
        const RECT placed = PlacementOf(button);
        EXPECT_EQ(placed.left, left);
        EXPECT_EQ(placed.top, 208);
        EXPECT_EQ(placed.right - placed.left, 81);
        EXPECT_EQ(placed.bottom - placed.top, 25);
        EXPECT_EQ(WindowText(button), text);
        ExpectPlainButton(button);
    }
    EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), dialog.OkButton, FALSE), dialog.ClearButton);
    EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), dialog.ClearButton, FALSE), dialog.OkButton);
}

TEST_F(Dialogs, ResultsDialogKeysDoNothing)
{
    TForm3 dialog(Owner());
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        // Enter and Esc go to OK before the Clear click; if either ended the dialog, the loop
        // would stop before Clear and neither the mrNo nor the box description below would follow.
        PostMessageW(dialog.OkButton, WM_KEYDOWN, key, 1);
        PostMessageW(dialog.OkButton, WM_KEYUP, key, 1 | LPARAM{3} << 30);
    }
    PostMessageW(dialog.ClearButton, BM_CLICK, 0, 0); // the only way out left: Clear, confirmed
    // The answer is queued before RunModal because the confirmation comes up inside the dialog's
    // modal loop.
    S.Script.AnswerBox(mrOk);
    // Clear with its confirmation accepted ends the dialog with mrNo.
    EXPECT_EQ(dialog.RunModal(), mrNo);
    EXPECT_EQ(S.Script.Described(), std::vector<std::string>{ClearBox});
}

TEST_F(Dialogs, ResultsThroughF4AndClear)
{
    // Two losses and a win in score.ini; F4 shows them, Clear confirmed erases the five keys.
    {
        // The block ends the TIniFile before the form is dropped and opened again, so the new form
        // starts from the written keys.
        TIniFile ini(S.ScorePath());
        for (const auto& [key, value] :
             {std::pair{"WIN", 1}, {"LOSE", 2}, {"WSTREAK", 1}, {"LSTREAK", 2}, {"NOW", 1}})
            ini.WriteInteger("SCORE", key, value);
    }
    S.Form.reset();
    TForm1& form = S.OpenForm();
    std::vector<std::string> shown;
    HWND owner = nullptr;
    HWND dialogWindow = nullptr;
    HWND confirmationOwner = nullptr;
    // When F4 shows the results dialog, this lambda runs in place of its own modal run: it records
    // the owner, handle and labels, presses Clear twice and returns the result.
    S.Script.WorkDialog([&](TToolDialog& dialog) {
        auto& results = dynamic_cast<TForm3&>(dialog);
        owner = results.Owner();
        dialogWindow = results.Handle();
        for (HWND label :
             {results.wLabel, results.lLabel, results.wRateLabel, results.twLabel, results.tlLabel,
              results.tRateLabel, results.rwLabel, results.rlLabel, results.nLabel})
            shown.push_back(WindowText(label));
        results.BeginModal();
        // The first confirmation is answered Cancel; the dialog must then stay up with no result.
        S.Script.AnswerBox(mrCancel); // the first Clear is called off
        SendMessageW(results.ClearButton, BM_CLICK, 0, 0);
        PumpDialog(results);
        EXPECT_EQ(results.ModalResult(), mrNone);
        // Given as a function, the second answer reads the owner of the box logged last at the
        // moment that box is shown.
        S.Script.AnswerBox([&] {
            confirmationOwner = S.Script.Log().back().Owner;
            return int(mrOk);
        });
        SendMessageW(results.ClearButton, BM_CLICK, 0, 0);
        PumpDialog(results);
        results.EndModal();
        return results.ModalResult();
    });
    S.Press(VK_F4);
    EXPECT_EQ(owner, form.Handle());
    // The session values are all 0; the totals give 1 win out of 3 games, shown as "33 %"; with
    // NOW at 1, nLabel reads "1 連勝中".
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "0", "0 %", "1", "2", "33 %", "1 連勝",
                                               "2 連敗", "1 連勝中"}));
    // The cancelled confirmation is still described, so ClearBox appears twice after the dialog.
    EXPECT_EQ(S.Script.Described(), (std::vector<std::string>{ResultsDialog, ClearBox, ClearBox}));
    EXPECT_EQ(confirmationOwner, dialogWindow); // the dialog owns it, and stays modal
    // All five keys read back as zero after the confirmed Clear.
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()), (TScoreKeys{0, 0, 0, 0, 0}));
    EXPECT_EQ(form.Game().Score().Wins, 0);
}

// Keys typed on the keyboard into the real dialogs, from each place the focus can be.
class TypedKeys : public Dialogs
{
protected:
    // Shows the dialog in front, as the player meets it.
    void Open(TToolDialog& Dialog)
    {
        Dialog.BeginModal();
        // Keys typed on the keyboard reach the foreground window, so the dialog is brought to the
        // front before any typing.
        SetForegroundWindow(Dialog.Handle());
        PumpTyped(Dialog);
    }

    // Neither button has ever been made the default one.
    static void ExpectNoDefault(std::initializer_list<HWND> Buttons)
    {
        // Each button must still carry BS_PUSHBUTTON after taking the focus, with no
        // BS_DEFPUSHBUTTON set on it.
        for (HWND button : Buttons)
            EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON)
                << WindowText(button);
    }
};

TEST_F(TypedKeys, ResultsDialogOpensOnOkAndTabTabEnterEnterErasesNothing)
{
    TForm3 dialog(Owner());
    Open(dialog);
    EXPECT_EQ(GetFocus(), dialog.OkButton);
    // Two Tabs bring the focus back to OK, where the two Enters do nothing.
    TypeKeys({VK_TAB, VK_TAB, VK_RETURN, VK_RETURN});
    PumpTyped(dialog);
    EXPECT_EQ(GetFocus(), dialog.OkButton);
    // One Tab moves to Clear, where the Enters still press nothing, so no confirmation is logged.
    TypeKeys({VK_TAB, VK_RETURN, VK_RETURN});
    PumpTyped(dialog);
    EXPECT_EQ(GetFocus(), dialog.ClearButton);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_TRUE(S.Script.Log().empty()) << S.Script.LastDescribed(); // Clear was never pressed
    ExpectNoDefault({dialog.OkButton, dialog.ClearButton});
    dialog.EndModal();
}

TEST_F(TypedKeys, ResultsDialogEnterAndEscDoNothingAndSpacePresses)
{
    // Runs once with the focus on OK and once, after a Tab, on Clear.
    for (bool onClear : {false, true}) {
        SCOPED_TRACE(onClear ? "Clear" : "OK");
        TForm3 dialog(Owner());
        Open(dialog);
        HWND button = onClear ? dialog.ClearButton : dialog.OkButton;
        if (onClear) {
            TypeKeys({VK_TAB});
            PumpTyped(dialog);
        }
        ASSERT_EQ(GetFocus(), button);
        TypeKeys({VK_RETURN, VK_ESCAPE, VK_RETURN});
        PumpTyped(dialog);
        EXPECT_EQ(GetFocus(), button);
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_TRUE(S.Script.Log().empty()) << S.Script.LastDescribed();
        ExpectNoDefault({dialog.OkButton, dialog.ClearButton});
        if (onClear)
            S.Script.AnswerBox(mrOk);
        // Space presses the focused button: OK gives mrOk with no box; Clear, confirmed, gives
        // mrNo and one ClearBox.
        TypeKeys({VK_SPACE});
        PumpTyped(dialog);
        EXPECT_EQ(dialog.ModalResult(), onClear ? mrNo : mrOk);
        EXPECT_EQ(S.Script.Described(),
                  onClear ? std::vector<std::string>{ClearBox} : std::vector<std::string>{});
        // The log is cleared so the next round's check for an empty log starts afresh.
        S.Script.ClearLog();
        dialog.EndModal();
    }
}

TEST_F(TypedKeys, NumberDialogEnterAndEscDoNothingAndSpaceOnOkAccepts)
{
    TForm2 dialog(Owner(), Entry);
    Open(dialog);
    ASSERT_EQ(GetFocus(), dialog.NumberEdit);
    // '4' and '2' replace the selected offer; Enter and Esc in the edit box leave "42" in place
    // and the dialog open.
    TypeKeys({'4', '2', VK_RETURN, VK_ESCAPE});
    PumpTyped(dialog);
    EXPECT_EQ(WindowText(dialog.NumberEdit), "42");
    TypeKeys({VK_TAB});
    PumpTyped(dialog);
    ASSERT_EQ(GetFocus(), dialog.OKButton);
    ExpectNoDefault({dialog.OKButton});
    TypeKeys({VK_RETURN, VK_ESCAPE, VK_RETURN});
    PumpTyped(dialog);
    EXPECT_EQ(GetFocus(), dialog.OKButton);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_EQ(WindowText(dialog.NumberEdit), "42"); // OK was not pressed: no new offer
    ExpectNoDefault({dialog.OKButton});
    EXPECT_FALSE(Entry.Accepted());
    TypeKeys({VK_SPACE});
    PumpTyped(dialog);
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    // Space on OK accepts the typed 42.
    EXPECT_EQ(Entry.Accepted(), 42);
    dialog.EndModal();
}

TEST_F(Dialogs, ResultsDialogLongValueStaysOnOneLineAndShowsItsEnd)
{
    // An edited score.ini may hold any 32-bit value. The label cuts the text off on its left;
    // its end, "連敗", shows just as in a short value, rather than on a second line out of sight.
    TForm3 dialog(Owner());
    TScore record;
    // INT32_MIN makes the longest possible value text, "-2147483648 連敗".
    record.MaxLoseStreak = INT32_MIN;
    dialog.ShowScore(ScoreTexts(record));
    // tlLabel gets a short value with the same ending to compare against.
    SetWindowTextW(dialog.tlLabel, L"0 連敗");
    dialog.BeginModal();
    // UpdateWindow paints the dialog before its pixels are read from the screen.
    UpdateWindow(dialog.Handle());
    ASSERT_EQ(WindowText(dialog.rlLabel), "-2147483648 連敗");
    const TPicture longValue = ScreenPixels(dialog.rlLabel);
    const TPicture shortValue = ScreenPixels(dialog.tlLabel);
    ASSERT_EQ(longValue.Width(), shortValue.Width());
    int differing = 0, ink = 0;
    // The button face colour, used to tell ink from background.
    const uint32_t face =
        Rgb(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
            GetBValue(GetSysColor(COLOR_BTNFACE)));
    // Compares the rightmost 26 columns of both right-aligned labels; equal pixels there mean the
    // ending is neither moved nor wrapped.
    for (int y = 0; y < longValue.Height(); ++y)
        for (int x = longValue.Width() - 26; x < longValue.Width(); ++x) {
            differing += longValue.Pixel(x, y) != shortValue.Pixel(x, y);
            ink += shortValue.Pixel(x, y) != face;
        }
    EXPECT_GT(ink, 20); // "連敗" is there to compare
    EXPECT_EQ(differing, 0);
    // The digits fill the rest of the line up to its left edge.
    int left = 0;
    // Any ink in the first 6 columns shows the digits reaching the label's left edge.
    for (int y = 0; y < longValue.Height(); ++y)
        for (int x = 0; x < 6; ++x)
            left += longValue.Pixel(x, y) != face;
    EXPECT_GT(left, 0);
    dialog.EndModal();
}

TEST(ProgramFont, FirstFaceTheSystemHas)
{
    // This prefix is a Japanese player's Windows: "ＭＳ Ｐゴシック" is there. IPAPGothic is the
    // font behind it; a face that no system has is passed over.
    EXPECT_EQ(Utf8(ProgramFace()), "ＭＳ Ｐゴシック");
    // The first face in the list that the system has wins, passing over a face no system has.
    EXPECT_EQ(Utf8(FirstInstalledFace({L"ありえない書体", L"IPAPGothic", L"ＭＳ Ｐゴシック"})),
              "IPAPGothic");
    // When none of the faces is installed, the first one in the list is returned.
    EXPECT_EQ(Utf8(FirstInstalledFace({L"ありえない書体", L"もうひとつない書体"})),
              "ありえない書体");
}

TEST(NumberField, OpensWithNoInputMethod)
{
    TGameNumberEntry entry;
    TForm2 dialog(nullptr, entry);
    // The edit box must have no input context, while the dialog window itself keeps one.
    HIMC context = ImmGetContext(dialog.NumberEdit);
    EXPECT_EQ(context, nullptr);
    // A context is released only when one was got.
    if (context)
        ImmReleaseContext(dialog.NumberEdit, context);
    // The dialog's other windows keep theirs.
    HIMC own = ImmGetContext(dialog.Handle());
    EXPECT_NE(own, nullptr);
    ImmReleaseContext(dialog.Handle(), own);
}
