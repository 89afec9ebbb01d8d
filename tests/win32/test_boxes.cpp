// The real message boxes: MessageBoxW owned by the main window, looked at while it is up and
// answered by its own buttons, with no script in between.

#include "Boxes.h"
#include "Placement.h"
#include "WindowTest.h"

#include <stdexcept>

namespace {
struct TBoxButton
{
    int Id;
    std::string Text;
    bool Default;
};

// What a message box showed, found while it was up.
struct TBoxSeen
{
    bool Found = false;
    std::string Caption;
    std::string Text;
    HWND Owner = nullptr;
    RECT Bounds{}; // on the screen
    bool OwnerEnabled = true;
    bool Icon = false;
    std::vector<TBoxButton> Buttons;
    // The box stayed up after the keys or the close command, and the watch pressed Yes.
    bool StayedUp = false;
};

// Ways to answer a box other than a button of it.
enum TOtherAnswer : int {
    EscTyped = -1,   // Esc from the keyboard
    AltF4Typed = -2, // the system's close key
    CloseBox = -3,   // the close box of its title bar
};

std::string ClassOf(HWND Window)
{
    wchar_t name[64] = {};
    GetClassNameW(Window, name, 64);
    return Utf8(name);
}

// Finds the box on a timer of this thread, which the box's own message loop runs, notes what it
// shows and presses the button Answer, or answers it a TOtherAnswer way. A box still up two
// seconds after that is answered Yes.
class TBoxWatch
{
public:
    explicit TBoxWatch(int Answer)
    {
        Current() = this;
        FAnswer = Answer;
        FTimer = SetTimer(nullptr, 0, 20, Tick);
    }
    ~TBoxWatch()
    {
        KillTimer(nullptr, FTimer);
        Current() = nullptr;
    }
    TBoxWatch(const TBoxWatch&) = delete;
    TBoxWatch& operator=(const TBoxWatch&) = delete;

    TBoxSeen Seen;

private:
    static TBoxWatch*& Current()
    {
        static TBoxWatch* current = nullptr;
        return current;
    }

    static BOOL CALLBACK FindBox(HWND Window, LPARAM Found)
    {
        if (ClassOf(Window) == "#32770" && IsWindowVisible(Window)) {
            *reinterpret_cast<HWND*>(Found) = Window;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK NoteControl(HWND Control, LPARAM Seen)
    {
        auto& seen = *reinterpret_cast<TBoxSeen*>(Seen);
        if (!IsWindowVisible(Control))
            return TRUE;
        const std::string kind = ClassOf(Control);
        const LONG style = GetWindowLongW(Control, GWL_STYLE);
        if (kind == "Button")
            seen.Buttons.push_back({GetDlgCtrlID(Control), WindowText(Control),
                                    (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON});
        else if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON)
            seen.Icon = seen.Icon || SendMessageW(Control, STM_GETICON, 0, 0) != 0;
        else if (kind == "Static" && !WindowText(Control).empty())
            seen.Text = WindowText(Control);
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TBoxWatch* watch = Current();
        HWND box = nullptr;
        if (!watch)
            return;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
        if (!box)
            return;
        if (watch->Seen.Found) {
            if (++watch->FTicksUp == 100) {
                watch->Seen.StayedUp = true;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
            }
            return;
        }
        TBoxSeen& seen = watch->Seen;
        seen.Found = true;
        seen.Caption = WindowText(box);
        seen.Owner = GetWindow(box, GW_OWNER);
        GetWindowRect(box, &seen.Bounds);
        seen.OwnerEnabled = seen.Owner && IsWindowEnabled(seen.Owner);
        EnumChildWindows(box, NoteControl, reinterpret_cast<LPARAM>(&seen));
        switch (watch->FAnswer) {
        case EscTyped:
            TypeChord({VK_ESCAPE});
            break;
        case AltF4Typed:
            TypeChord({VK_MENU, VK_F4});
            break;
        case CloseBox:
            PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(watch->FAnswer, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, watch->FAnswer)));
        }
    }

    int FAnswer = IDOK;
    int FTicksUp = 0;
    UINT_PTR FTimer = 0;
};

std::vector<int> IdsOf(const TBoxSeen& Seen)
{
    std::vector<int> ids;
    for (const TBoxButton& button : Seen.Buttons)
        ids.push_back(button.Id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

int DefaultOf(const TBoxSeen& Seen)
{
    for (const TBoxButton& button : Seen.Buttons)
        if (button.Default)
            return button.Id;
    return 0;
}
} // namespace

class RealBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.OpenForm();
        SetModalResponder({}); // the real boxes
    }

    TWindowSession S;
};

TEST_F(RealBoxes, ErrorBoxHasTheStopIconAndTheTitle)
{
    TBoxWatch watch(IDOK);
    ShowException(std::runtime_error("abc"));
    ASSERT_TRUE(watch.Seen.Found);
    EXPECT_EQ(watch.Seen.Caption, "poramina");
    EXPECT_EQ(watch.Seen.Text, "abc.");
    EXPECT_EQ(watch.Seen.Owner, S.Form->Handle());
    EXPECT_FALSE(watch.Seen.OwnerEnabled);
    EXPECT_TRUE(watch.Seen.Icon);
    EXPECT_EQ(IdsOf(watch.Seen), std::vector<int>{IDOK});
    EXPECT_TRUE(IsWindowEnabled(S.Form->Handle()));
}

TEST_F(RealBoxes, QuestionBoxHasTheSystemsYesAndNo)
{
    TBoxWatch watch(IDNO);
    EXPECT_EQ(S.Form->ShowMessageBox(EndOfGameQuestion()), mrNo);
    ASSERT_TRUE(watch.Seen.Found);
    EXPECT_EQ(watch.Seen.Caption, "確認");
    EXPECT_EQ(watch.Seen.Text, "このゲームを終了しますか？");
    EXPECT_EQ(watch.Seen.Owner, S.Form->Handle());
    EXPECT_FALSE(watch.Seen.Icon);
    EXPECT_EQ(IdsOf(watch.Seen), (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(DefaultOf(watch.Seen), IDYES);
    for (const TBoxButton& button : watch.Seen.Buttons) {
        EXPECT_FALSE(button.Text.empty());
        std::printf("button %d: %s\n", button.Id, button.Text.c_str());
    }
}

TEST_F(RealBoxes, ConfirmationHasOkAsItsDefault)
{
    TBoxWatch watch(IDCANCEL);
    EXPECT_EQ(ModalBox(S.Form->Handle(), EraseQuestion()), mrCancel);
    ASSERT_TRUE(watch.Seen.Found);
    EXPECT_EQ(IdsOf(watch.Seen), (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(DefaultOf(watch.Seen), IDOK);
    EXPECT_FALSE(watch.Seen.Icon);
}

TEST_F(RealBoxes, ErrorBoxRule)
{
    // The rule of the text is the game flow's, tested there; here the box that shows it.
    const std::pair<std::string, std::string> rows[] = {{"abc", "abc."}, {"x)", "x)"}};
    for (const auto& [message, shown] : rows) {
        TBoxWatch watch(IDOK);
        ShowException(std::runtime_error(message));
        EXPECT_EQ(watch.Seen.Text, shown) << message;
    }
}

// Each box of the program inside the work area of the monitor the main window is on.
TEST_F(RealBoxes, OnScreenEachBoxInTheWorkArea)
{
    const RECT work = WorkArea(MonitorOf(S.Form->Handle()));
    const std::pair<std::string, std::string> boxes[] = {
        {"このゲームを終了しますか？", "確認"},
        {"あなたの勝ちです！", "ゲームオーバー"},
        {"手詰まりです", "警告"},
        {"成績を消去します", "警告"},
        {"ファイルが見つかりません: dragon.pzl.", "poramina"},
    };
    for (const auto& [text, caption] : boxes) {
        TBoxWatch watch(IDOK);
        ModalBox(S.Form->Handle(), {text, caption, TButtons::OkCancel});
        ASSERT_TRUE(watch.Seen.Found) << text;
        EXPECT_TRUE(Inside(watch.Seen.Bounds, work))
            << text << ": " << Describe(watch.Seen.Bounds) << " in " << Describe(work);
    }
}

struct TAnswerRow
{
    const char* Name;
    int Answer;
    bool Ends;
};

class QuestionOnTheRealBox : public RealBoxes, public ::testing::WithParamInterface<TAnswerRow>
{
};

// Only Yes ends the game. Esc, Alt+F4 and the close box, which the box reports as Cancel, mean
// No, as No does.
TEST_P(QuestionOnTheRealBox, OnlyYesEndsTheGame)
{
    S.Press(VK_F2);
    ASSERT_TRUE(S.Form->Game().Board());
    const int32_t number = S.Form->Game().GameNumber();
    TDealTrace trace;
    DealtBoard(number, &trace);
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    ASSERT_EQ(S.Form->Game().Board()->Count(), TileCount - 2);
    TBoxWatch watch(GetParam().Answer);
    S.Press(VK_F2);
    ASSERT_TRUE(watch.Seen.Found);
    EXPECT_EQ(watch.Seen.Text, "このゲームを終了しますか？");
    EXPECT_FALSE(watch.Seen.StayedUp);
    ASSERT_TRUE(S.Form->Game().Board());
    if (GetParam().Ends) {
        EXPECT_EQ(S.Form->Game().Board()->Count(), TileCount);
        EXPECT_EQ(ReadScoreKeys(S.ScorePath()).Lose, 1);
    } else {
        EXPECT_EQ(S.Form->Game().Board()->Count(), TileCount - 2);
        EXPECT_EQ(S.Form->Game().GameNumber(), number);
        EXPECT_EQ(S.Caption(), GameCaption(number));
        EXPECT_FALSE(std::filesystem::exists(S.ScorePath()));
    }
}

INSTANTIATE_TEST_SUITE_P(, QuestionOnTheRealBox,
                         ::testing::Values(TAnswerRow{"Esc", EscTyped, false},
                                           TAnswerRow{"AltF4", AltF4Typed, false},
                                           TAnswerRow{"CloseBox", CloseBox, false},
                                           TAnswerRow{"No", IDNO, false},
                                           TAnswerRow{"Yes", IDYES, true}),
                         [](const auto& info) { return std::string(info.param.Name); });
