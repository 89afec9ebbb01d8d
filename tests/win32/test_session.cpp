// What reaches the main window from outside while a box or dialog is up, and signing out or
// shutting down during a game.

#include "WindowTest.h"

namespace {
// These are the exact Described() entries of the boxes these tests meet, and each is compared
// whole.
const std::string QuestionBox = "box|このゲームを終了しますか？|確認|YesNo|None|0";
const std::string WinBox = "box|あなたの勝ちです！|ゲームオーバー|Ok|None|0";
const std::string ClearBox = "box|成績を消去します|警告|OkCancel|None|1";
// Stands for a score key that was never written.
constexpr int32_t None = TScoreKeys::Missing;
// The game number that SetUp deals and types into the number dialog.
constexpr int32_t Game = 4242;

// A close command from another program (taskkill without /f, a script): posted and sent, then
// taken by the loop that runs now, the box's or the dialog's.
void CloseFromOutside(TForm1& Form, HWND Window)
{
    // Both routes are taken. The sent message reaches the window procedure at once, while the
    // posted one waits for Pump, which runs inside the box's or dialog's loop because this is
    // called from its answer.
    PostMessageW(Window, WM_CLOSE, 0, 0);
    SendMessageW(Window, WM_CLOSE, 0, 0);
    Pump(Form);
}
} // namespace

class Session : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.OpenForm();
        // Fills Trace with the pairs of this game; removing them in order wins it.
        DealtBoard(Game, &Trace);
        // The dialog's answer is scripted before F3, because F3 opens the number dialog and waits
        // on it.
        S.Script.WorkDialog(TypeNumber(std::to_string(Game)));
        S.Press(VK_F3);
        ASSERT_TRUE(Form().Game().Board());
        // Clears the log so that each test's Described() holds only its own boxes and dialogs.
        S.Script.ClearLog();
    }
    void TearDown() override
    {
        // Each test must use every scripted answer and meet no box or dialog that it did not
        // script.
        EXPECT_EQ(S.Script.Unexpected(), std::vector<std::string>());
        EXPECT_EQ(S.Script.Pending(), 0u);
    }

    TForm1& Form() { return *S.Form; }
    void RemoveFirstPair() { ASSERT_TRUE(S.Remove(Trace.Pairs[0].First, Trace.Pairs[0].Second)); }

    TWindowSession S;
    TDealTrace Trace;
};

TEST_F(Session, CloseWhileTheQuestionIsUpAsksOnceAndCountsOneLoss)
{
    RemoveFirstPair();
    S.Script.AnswerBox([&] {
        // Runs while the question box is up; the close from outside must not raise a second
        // question.
        CloseFromOutside(Form(), Form().Handle());
        return int(mrYes);
    });
    PostMessageW(Form().Handle(), WM_CLOSE, 0, 0);
    Pump(Form());
    EXPECT_EQ(S.Script.Described(), std::vector<std::string>{QuestionBox});
    // The loss is written once, although three closes arrived.
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()), (TScoreKeys{None, 1, None, 1, -1}));
    EXPECT_EQ(Form().Handle(), nullptr);
}

TEST_F(Session, CloseWhileTheWinBoxIsUpCountsOneWinAndNothingElse)
{
    // Removes every pair but the last, so the next removal wins.
    for (size_t i = 0; i + 1 < Trace.Pairs.size(); ++i)
        ASSERT_TRUE(S.Remove(Trace.Pairs[i].First, Trace.Pairs[i].Second)) << "pair " << i;
    S.Script.AnswerBox([&] {
        CloseFromOutside(Form(), Form().Handle());
        return int(mrOk);
    });
    // The last pair wins the game and shows WinBox, and the close arrives while that box is up.
    ASSERT_TRUE(S.Remove(Trace.Pairs.back().First, Trace.Pairs.back().Second));
    EXPECT_EQ(S.Script.Described(), std::vector<std::string>{WinBox});
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()), (TScoreKeys{1, None, 1, None, 1}));
    // The close during the win box does not close the program.
    EXPECT_TRUE(IsWindow(Form().Handle()));
}

TEST_F(Session, CloseWhileADialogIsUpIsLeftAlone)
{
    S.Script.AnswerBox(mrYes); // F3 during the game: the question, then the dialog
    S.Script.WorkDialog([&](TToolDialog& dialog) {
        CloseFromOutside(Form(), Form().Handle());
        // The close arrives while the number dialog runs, and the dialog still takes 5.
        return TypeNumber("5")(dialog);
    });
    S.Press(VK_F3);
    EXPECT_EQ(S.Script.Described(),
              (std::vector<std::string>{QuestionBox, "dialog|ゲーム番号入力"}));
    EXPECT_EQ(Form().Game().GameNumber(), 5);
    EXPECT_TRUE(IsWindow(Form().Handle()));
}

TEST_F(Session, CloseOfTheResultsDialogWhileItsBoxIsUpIsLeftAlone)
{
    int result = mrNone;
    S.Script.WorkDialog([&](TToolDialog& dialog) {
        // The dialog that F4 opens is the results dialog, TForm3.
        auto& results = dynamic_cast<TForm3&>(dialog);
        // Begun by hand so that its Clear button can be clicked and its loop pumped inside this
        // callback.
        results.BeginModal();
        S.Script.AnswerBox([&] {
            // Both the results dialog and the main window get a close while the clear box is up.
            CloseFromOutside(Form(), results.Handle());
            CloseFromOutside(Form(), Form().Handle());
            return int(mrCancel);
        });
        SendMessageW(results.ClearButton, BM_CLICK, 0, 0);
        PumpDialog(results);
        result = results.ModalResult(); // Cancel in the box: the dialog stays
        results.EndModal();
        return int(mrOk);
    });
    S.Press(VK_F4);
    // mrNone means neither the box's Cancel nor the closes ended the results dialog.
    EXPECT_EQ(result, mrNone);
    EXPECT_EQ(S.Script.Described(), (std::vector<std::string>{"dialog|成績", ClearBox}));
    EXPECT_TRUE(IsWindow(Form().Handle()));
}

TEST_F(Session, SigningOutAsksAndYesCountsTheLoss)
{
    RemoveFirstPair();
    S.Script.AnswerBox(mrNo);
    // With No, the query returns FALSE, refusing the sign-out, and the game and the score stay as
    // they were.
    EXPECT_EQ(SendMessageW(Form().Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_TRUE(Form().Game().Board());
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()).Lose, None);
    SendMessageW(Form().Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF); // called off
    EXPECT_TRUE(IsWindow(Form().Handle()));

    S.Script.AnswerBox(mrYes);
    // A query without ENDSESSION_LOGOFF, as at shutdown, asks the same question, and Yes counts
    // the loss before answering TRUE.
    EXPECT_EQ(SendMessageW(Form().Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()), (TScoreKeys{None, 1, None, 1, -1}));
    // WM_ENDSESSION with TRUE ends the program and destroys the main window.
    SendMessageW(Form().Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(Form().Handle(), nullptr);
    EXPECT_EQ(S.Script.Described(), (std::vector<std::string>{QuestionBox, QuestionBox}));
}

TEST_F(Session, SigningOutWhileABoxIsUpAsksNothingMore)
{
    RemoveFirstPair();
    LRESULT answer = TRUE;
    S.Script.AnswerBox([&] {
        // The query arrives while F2's question is up, and it is answered FALSE without a second
        // box.
        answer = SendMessageW(Form().Handle(), WM_QUERYENDSESSION, 0, 0);
        return int(mrNo);
    });
    S.Press(VK_F2);
    EXPECT_EQ(answer, FALSE); // the box up is answered first
    EXPECT_EQ(S.Script.Described(), std::vector<std::string>{QuestionBox});
    EXPECT_TRUE(Form().Game().Board());
    // No in the box keeps the game, so no loss is written.
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()).Lose, None);
}

TEST_F(Session, PictureForAWindowThatIsGoneRepaintsNothingElse)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    // Painted, then validated, so that other has no update region before the test.
    UpdateWindow(other);
    ValidateRect(other, nullptr);
    // The form outlives its window, so the methods below are called with the handle already null.
    DestroyWindow(Form().Handle());
    ASSERT_EQ(Form().Handle(), nullptr);
    Form().ShowPicture(Form().Game().Picture());
    Form().SetCaption("ポラミナ");
    Form().SetAreaCursor(TCursor::Hand);
    // InvalidateRect with a null window invalidates every window, so any update region on other
    // would show that one of these calls reached the whole screen.
    EXPECT_FALSE(GetUpdateRect(other, nullptr, FALSE));
    DestroyWindow(other);
}

namespace {
// Process is what to look for, and Window is what was found.
struct TFound
{
    DWORD Process;
    HWND Window;
};

BOOL CALLBACK FindMainWindow(HWND Window, LPARAM Found)
{
    auto& found = *reinterpret_cast<TFound*>(Found);
    DWORD process = 0;
    GetWindowThreadProcessId(Window, &process);
    wchar_t name[64] = {};
    GetClassNameW(Window, name, 64);
    if (process == found.Process && std::wstring(name) == L"poramina.TForm1" &&
        IsWindowVisible(Window)) {
        found.Window = Window;
        // Returning FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}
} // namespace

TEST(StartUp, ShortcutSetToMaximisedShowsTheFixedWindowAsDesigned)
{
    // poramina.exe from the game's folder, started as a shortcut set to "maximised" starts it.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // STARTF_USESHOWWINDOW makes the new process's first ShowWindow use wShowWindow, as a shortcut
    // set to maximised does.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets a mutable buffer.
    std::wstring command = L"poramina.exe";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &started));
    TFound found{started.dwProcessId, nullptr};
    // Polls every 50 ms, for up to 300 tries or about 15 seconds, until the process shows its main
    // window.
    for (int i = 0; i < 300 && !found.Window; ++i) {
        Sleep(50);
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_TRUE(found.Window);
    // Gives the start's show command time to take effect before the checks.
    Sleep(200);
    EXPECT_FALSE(IsZoomed(found.Window));
    EXPECT_EQ(ClientSize(found.Window).cx, 612);
    EXPECT_EQ(ClientSize(found.Window).cy, 510);
    const RECT placed = PlacementOf(found.Window);
    EXPECT_EQ(placed.left, 192);
    EXPECT_EQ(placed.top, 114);
    PostMessageW(found.Window, WM_CLOSE, 0, 0); // no game: it closes without a question
    // The process has up to 10 seconds to exit, and its exit code must be 0.
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    EXPECT_EQ(status, 0u);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

// The taskbar's view: the application window with the title and the button owns the main window.
class Taskbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.OpenForm();
        // The application window is the main window's owner.
        App = GetWindow(Form().Handle(), GW_OWNER);
        ASSERT_TRUE(App);
    }
    void TearDown() override { EXPECT_EQ(S.Script.Unexpected(), std::vector<std::string>()); }

    TForm1& Form() { return *S.Form; }
    // Lets the deferred activation and the show and hide of owned windows happen.
    void Settle()
    {
        // Ten rounds of pumping with 10 ms pauses, about 100 ms, so that messages posted by the
        // handlers are handled too.
        for (int i = 0; i < 10; ++i) {
            Pump(Form());
            Sleep(10);
        }
    }

    TWindowSession S;
    HWND App = nullptr;
};

TEST_F(Taskbar, ApplicationWindowCarriesTheTitleAndTheIcon)
{
    // A visible window without an owner and not a tool window: the one with a taskbar button.
    EXPECT_EQ(WindowText(App), "poramina");
    EXPECT_TRUE(IsWindowVisible(App));
    EXPECT_EQ(GetWindow(App, GW_OWNER), nullptr);
    EXPECT_FALSE(GetWindowLongW(App, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongW(App, GWL_STYLE) & WS_MINIMIZEBOX);
    EXPECT_EQ(S.Caption(), "ポラミナ");
    // Both windows' classes must carry a large icon and a small one.
    for (HWND window : {App, Form().Handle()}) {
        EXPECT_TRUE(GetClassLongPtrW(window, GCLP_HICON));
        EXPECT_TRUE(GetClassLongPtrW(window, GCLP_HICONSM));
    }
}

TEST_F(Taskbar, MinimiseAndRestoreGoThroughTheTaskbarButton)
{
    SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); // the minimise box
    Settle();
    // Minimising the main window minimises the application window and hides the main one.
    // Restoring the application window shows the main window again, active and AreaWidth wide.
    EXPECT_TRUE(IsIconic(App));
    EXPECT_FALSE(IsWindowVisible(Form().Handle()));
    SendMessageW(App, WM_SYSCOMMAND, SC_RESTORE, 0); // a click on the taskbar button
    Settle();
    EXPECT_FALSE(IsIconic(App));
    EXPECT_TRUE(IsWindowVisible(Form().Handle()));
    EXPECT_FALSE(IsIconic(Form().Handle()));
    EXPECT_EQ(GetActiveWindow(), Form().Handle());
    EXPECT_EQ(ClientSize(Form().Handle()).cx, AreaWidth);
}

TEST_F(Taskbar, SwitchingToTheProgramActivatesTheMainWindow)
{
    SetForegroundWindow(App); // Alt+Tab to "poramina"
    Settle();
    EXPECT_EQ(GetForegroundWindow(), Form().Handle());
}

TEST_F(Taskbar, CloseFromTheTaskbarAsksAsTheCloseBoxDoes)
{
    S.Script.WorkDialog(TypeNumber("12"));
    S.Press(VK_F3);
    ASSERT_TRUE(Form().Game().Board());
    S.Script.AnswerBox(mrNo);
    // Posted to the application window, the close must reach the main window's question, and No
    // keeps both windows.
    PostMessageW(App, WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
    EXPECT_EQ(S.Script.LastDescribed(), "box|このゲームを終了しますか？|確認|YesNo|None|0");
    EXPECT_TRUE(IsWindow(Form().Handle()));
    EXPECT_TRUE(IsWindow(App));
}

TEST_F(Taskbar, WhileABoxIsUpTheTaskbarButtonIsDisabled)
{
    bool disabled = false;
    S.Script.AnswerBox([&] {
        disabled = !IsWindowEnabled(App);
        return int(mrOk);
    });
    // ModalBox runs the scripted answer while the box is up, and that answer records whether the
    // application window is disabled at that moment.
    ModalBox(Form().Handle(), {"テスト", "確認", TButtons::Ok});
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsWindowEnabled(App));
}
