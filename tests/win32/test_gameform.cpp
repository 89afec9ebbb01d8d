// The main window on Win32 under real messages: start-up, the menu and its keys, the painted play
// area, the cursor, and games played with clicks to a win and to a dead end.

#include "WindowTest.h"

#include <regex>

namespace {
const std::string QuestionBox = "box|このゲームを終了しますか？|確認|YesNo|None|0";
const std::string WinBox = "box|あなたの勝ちです！|ゲームオーバー|Ok|None|0";
const std::string DeadEndBox = "box|手詰まりです|警告|Ok|None|0";
const std::string NumberDialog = "dialog|ゲーム番号入力";

std::string Caption(int32_t Number)
{
    return "ポラミナ #" + std::to_string(Number);
}

bool SameCells(const TBoard* A, const TBoard* B)
{
    return A && B && A->Cells() == B->Cells() && A->Count() == B->Count();
}

// Every item of the menu table shows the flow's rule for it.
void ExpectMenuShowsTheRule(const TForm1& Form, const char* When)
{
    for (const TMenuEntry& entry : MainMenu()) {
        if (!IsSeparator(entry) && entry.Item != TMenuItem::G1) {
            EXPECT_EQ(Form.ItemEnabled(TForm1::TItem(CommandOf(entry.Item))),
                      Form.Game().ItemEnabled(entry.Item))
                << When << ", " << entry.Name;
        }
    }
}

// Notes every sign of the menu bar being opened by the keyboard (the system's key-menu command, a
// menu loop), and leaves any menu at once so that the test goes on. WM_INITMENU is no such sign:
// TranslateAcceleratorW sends it for every shortcut of a menu item.
class TMenuWatch
{
public:
    TMenuWatch()
    {
        Opened() = 0;
        FHook = SetWindowsHookExW(WH_CALLWNDPROC, Watch, nullptr, GetCurrentThreadId());
    }
    ~TMenuWatch() { UnhookWindowsHookEx(FHook); }
    TMenuWatch(const TMenuWatch&) = delete;
    TMenuWatch& operator=(const TMenuWatch&) = delete;

    static int& Opened()
    {
        static int opened = 0;
        return opened;
    }

private:
    static LRESULT CALLBACK Watch(int Code, WPARAM WParam, LPARAM LParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(LParam);
        if (Code == HC_ACTION &&
            (sent->message == WM_ENTERMENULOOP ||
             (sent->message == WM_SYSCOMMAND && (sent->wParam & 0xfff0) == SC_KEYMENU)))
            ++Opened();
        if (Code == HC_ACTION && sent->message == WM_ENTERMENULOOP)
            PostMessageW(sent->hwnd, WM_KEYDOWN, VK_ESCAPE, 1); // leaves the menu bar again
        return CallNextHookEx(nullptr, Code, WParam, LParam);
    }

    HHOOK FHook = nullptr;
};
} // namespace

class GameForm : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(S.Script.Unexpected(), std::vector<std::string>());
        EXPECT_EQ(S.Script.Pending(), 0u);
    }

    // F3 with Number typed into the dialog; true when that game runs.
    bool SelectGame(int32_t Number)
    {
        S.Script.WorkDialog(TypeNumber(std::to_string(Number)));
        S.Press(VK_F3);
        return S.Form->Game().Board() && S.Form->Game().GameNumber() == Number;
    }

    TForm1& Form() { return *S.Form; }

    TWindowSession S;
};

TEST_F(GameForm, StartsWithTheDesignedWindow)
{
    TForm1& form = S.OpenForm();
    EXPECT_EQ(S.Caption(), "ポラミナ");
    const RECT window = PlacementOf(form.Handle());
    EXPECT_EQ(window.left, 192);
    EXPECT_EQ(window.top, 114);
    EXPECT_EQ(ClientSize(form.Handle()).cx, AreaWidth);
    EXPECT_EQ(ClientSize(form.Handle()).cy, AreaHeight);
    const RECT area = PlacementOf(S.Area());
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, AreaWidth);
    EXPECT_EQ(area.bottom, AreaHeight);
    const LONG style = GetWindowLongW(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME); // a fixed border
    EXPECT_EQ(GetMenu(form.Handle()), form.MainMenu1);
    EXPECT_TRUE(GetClassLongPtrW(form.Handle(), GCLP_HICON));
    EXPECT_TRUE(GetClassLongPtrW(form.Handle(), GCLP_HICONSM));
    EXPECT_FALSE(form.Game().Board());
    EXPECT_FALSE(std::filesystem::exists(S.Folder.Path() / "score.ini"));
    EXPECT_TRUE(S.Script.Log().empty());
}

struct TItemRow
{
    TForm1::TItem Item;
    const char* Caption; // with the shortcut after a tab
    bool Enabled;
};

TEST_F(GameForm, MenuOfTheDesign)
{
    TForm1& form = S.OpenForm();
    ASSERT_EQ(GetMenuItemCount(form.MainMenu1), 2);
    auto text = [](HMENU menu, UINT position) {
        wchar_t buffer[64] = {};
        GetMenuStringW(menu, position, buffer, 64, MF_BYPOSITION);
        return Utf8(buffer);
    };
    EXPECT_EQ(text(form.MainMenu1, 0), "ゲーム(&G)");
    EXPECT_EQ(GetSubMenu(form.MainMenu1, 0), form.G1);
    EXPECT_FALSE(GetMenuState(form.MainMenu1, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(text(form.MainMenu1, 1), "ヘルプ(&H)");
    EXPECT_EQ(GetSubMenu(form.MainMenu1, 1), nullptr); // a top-level item without items
    EXPECT_EQ(GetMenuItemID(form.MainMenu1, 1), TForm1::H1);
    EXPECT_TRUE(GetMenuState(form.MainMenu1, 1, MF_BYPOSITION) & MF_GRAYED);

    const std::optional<TItemRow> rows[] = {
        TItemRow{TForm1::N1, "スタート(&N)\tF2", true},
        TItemRow{TForm1::S1, "選択(&S)\tF3", true},
        TItemRow{TForm1::R1, "やり直し(&R)", false},
        std::nullopt,
        TItemRow{TForm1::T1, "成績表(&T)\tF4", true},
        TItemRow{TForm1::O1, "オプション(&O)\tF5", false},
        std::nullopt,
        TItemRow{TForm1::U1, "元に戻す(&U)\tF10", false},
        std::nullopt,
        TItemRow{TForm1::X1, "終了(&X)", true},
    };
    ASSERT_EQ(GetMenuItemCount(form.G1), static_cast<int>(std::size(rows)));
    for (UINT i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        const UINT state = GetMenuState(form.G1, i, MF_BYPOSITION);
        if (!rows[i]) {
            EXPECT_TRUE(state & MF_SEPARATOR);
            continue;
        }
        EXPECT_EQ(GetMenuItemID(form.G1, static_cast<int>(i)), rows[i]->Item);
        EXPECT_EQ(text(form.G1, i), rows[i]->Caption);
        EXPECT_EQ(!(state & MF_GRAYED), rows[i]->Enabled);
    }
}

TEST_F(GameForm, ShortcutTableMatchesTheMenu)
{
    TForm1& form = S.OpenForm();
    // The accelerator table that the message loop translates with, read back.
    const std::pair<UINT, TForm1::TItem> keys[] = {{VK_F2, TForm1::N1},
                                                   {VK_F3, TForm1::S1},
                                                   {VK_F4, TForm1::T1},
                                                   {VK_F5, TForm1::O1},
                                                   {VK_F10, TForm1::U1}};
    for (const auto& [key, item] : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(form.ShortcutOf(item), key);
    }
    EXPECT_EQ(form.ShortcutOf(TForm1::R1), 0u);
    EXPECT_EQ(form.ShortcutOf(TForm1::X1), 0u);
}

TEST_F(GameForm, StartsWithAGreenAreaThatIgnoresTheMouse)
{
    TForm1& form = S.OpenForm();
    EXPECT_EQ(PixelsOtherThan(*form.AreaImage.Picture(), Green), 0);
    EXPECT_EQ(PixelsOtherThan(ScreenPixels(S.Area()), Green), 0); // what the screen shows
    const TPoint points[] = {{170, 200}, {300, 250}, {544, 468}, {5, 500}};
    for (const TPoint& point : points) {
        S.MoveTo(point);
        EXPECT_EQ(CursorShown(S.Area()), LoadCursorW(nullptr, IDC_ARROW));
        S.ButtonDown(point);
        EXPECT_FALSE(form.Game().LeftDown());
        S.ButtonDown(point, TMouseButton::Right);
        EXPECT_FALSE(form.Game().RightDown());
        S.ButtonUp(point, TMouseButton::Right);
        S.ButtonUp(point);
    }
    EXPECT_FALSE(form.Game().Board());
    EXPECT_EQ(PixelsOtherThan(ScreenPixels(S.Area()), Green), 0);
    EXPECT_TRUE(S.Script.Log().empty());
}

TEST_F(GameForm, GreyedItemsIgnoreTheirKeysAndCommands)
{
    TForm1& form = S.OpenForm();
    EXPECT_TRUE(S.Greyed(TForm1::R1));
    EXPECT_TRUE(S.Greyed(TForm1::U1));
    EXPECT_TRUE(S.Greyed(TForm1::O1));
    EXPECT_TRUE(S.Greyed(TForm1::H1));
    // Retry of game 0 or Undo without a copy would raise; a greyed item runs nothing at all.
    for (UINT item : {TForm1::R1, TForm1::U1})
        PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(item, 0), 0);
    Pump(form);
    S.Press(VK_F5);
    S.Press(VK_F10);
    EXPECT_FALSE(form.Game().Board());
    EXPECT_EQ(S.Caption(), "ポラミナ");
    EXPECT_TRUE(S.Script.Log().empty());
}

TEST_F(GameForm, F2DealsAndTheScreenShowsThePicture)
{
    TForm1& form = S.OpenForm();
    S.Press(VK_F2);
    EXPECT_TRUE(S.Script.Log().empty()); // no board before, so nothing is asked
    std::smatch match;
    const std::string caption = S.Caption();
    ASSERT_TRUE(std::regex_match(caption, match, std::regex("^ポラミナ #([1-9][0-9]*)$")))
        << caption;
    const int32_t number = std::stoi(match[1]);
    EXPECT_LE(number, 1000000);
    EXPECT_EQ(form.Game().GameNumber(), number);
    EXPECT_TRUE(SameCells(form.Game().Board(), DealtBoard(number).get()));
    EXPECT_FALSE(S.Greyed(TForm1::R1));
    EXPECT_TRUE(S.Greyed(TForm1::U1));
    EXPECT_GT(PixelsOtherThan(form.Game().Picture(), Green), 0);
    EXPECT_EQ(ScreenPixels(S.Area()), form.Game().Picture());
}

TEST_F(GameForm, F3StartsTheChosenGame)
{
    S.OpenForm();
    ASSERT_TRUE(SelectGame(777));
    EXPECT_EQ(S.Script.Described(), std::vector<std::string>{NumberDialog});
    EXPECT_EQ(S.Script.Log()[0].Owner, Form().Handle());
    EXPECT_EQ(S.Caption(), Caption(777));
    EXPECT_TRUE(SameCells(Form().Game().Board(), DealtBoard(777).get()));
    // The largest number shows in plain decimal.
    S.Script.AnswerBox(mrYes);
    ASSERT_TRUE(SelectGame(1000000));
    EXPECT_EQ(S.Caption(), "ポラミナ #1000000");
}

TEST_F(GameForm, HandOverAFreeTileAndTheFrameOnScreen)
{
    TForm1& form = S.OpenForm();
    TDealTrace trace;
    DealtBoard(321, &trace);
    ASSERT_TRUE(SelectGame(321));
    const TXYZ tile = trace.Pairs[0].First;
    ASSERT_TRUE(S.MoveOnto(tile));
    EXPECT_EQ(CursorShown(S.Area()), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(form.Game().HoverKind(), trace.Pairs[0].Kind);
    EXPECT_EQ(ScreenPixels(S.Area()), form.Game().Picture());
    const auto blocked = BlockedTiles(*form.Game().Board());
    ASSERT_FALSE(blocked.empty());
    ASSERT_TRUE(S.MoveOnto(blocked[0]));
    EXPECT_EQ(CursorShown(S.Area()), LoadCursorW(nullptr, IDC_ARROW));

    ASSERT_TRUE(S.Click(tile));
    EXPECT_EQ(form.Game().Selected(), std::optional<TXYZ>(tile));
    const TPicture shown = ScreenPixels(S.Area());
    EXPECT_EQ(shown, form.Game().Picture());
    const TRect r = TileRect(tile.X, tile.Y, tile.Z);
    EXPECT_EQ(shown.Pixel(r.Left + 1, r.Top + 10), Rgb(0, 0, 255)); // the frame's left side
    S.ClickAt(S.BlankPoint(), TMouseButton::Right);
    EXPECT_FALSE(form.Game().Selected());
    EXPECT_EQ(ScreenPixels(S.Area()), form.Game().Picture());
}

TEST_F(GameForm, HeldButtonIsCapturedUntilItsRelease)
{
    // The release goes to the play area wherever the pointer is then, as a toolkit's grab does;
    // a press while the flag is still set neither selects nor removes.
    TForm1& form = S.OpenForm();
    TDealTrace trace;
    DealtBoard(101, &trace);
    ASSERT_TRUE(SelectGame(101));
    const TPoint blank = S.BlankPoint();
    S.ButtonDown(blank);
    EXPECT_TRUE(form.Game().LeftDown());
    EXPECT_EQ(GetCapture(), S.Area());
    const auto onTile = S.PointOn(trace.Pairs[0].First);
    ASSERT_TRUE(onTile);
    S.ButtonDown(*onTile);
    EXPECT_FALSE(form.Game().Selected());
    S.ButtonUp({-40, 700}); // outside the area, where the capture still brings it
    EXPECT_FALSE(form.Game().LeftDown());
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_TRUE(S.Click(trace.Pairs[0].First));
    EXPECT_EQ(form.Game().Selected(), std::optional<TXYZ>(trace.Pairs[0].First));
    // A double click is two presses: no CS_DBLCLKS, so the second one is a press again.
    EXPECT_FALSE(GetClassLongW(S.Area(), GCL_STYLE) & CS_DBLCLKS);
}

TEST_F(GameForm, WholeGameWonByClicksWritesScoreBesideTheProgram)
{
    // The real folder of the program, as the game finds it: no folder set by the test.
    SetExecutableFolder({});
    std::wstring module(MAX_PATH, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), MAX_PATH));
    const std::filesystem::path scoreFile =
        std::filesystem::path(module).parent_path() / "score.ini";
    std::filesystem::remove(scoreFile);
    TForm1& form = S.OpenForm();
    EXPECT_EQ(std::filesystem::path(Utf16(form.Game().ScoreFile())), scoreFile);

    TDealTrace trace;
    DealtBoard(4242, &trace);
    ASSERT_EQ(trace.Pairs.size(), size_t(TileCount / 2));
    ASSERT_TRUE(SelectGame(4242));
    bool boxCameFirst = false;
    for (size_t i = 0; i < trace.Pairs.size(); ++i) {
        if (i + 1 == trace.Pairs.size())
            S.Script.AnswerBox([&] {
                // While the box is up the emptied board is still there and the win not counted.
                boxCameFirst = form.Game().Board() && form.Game().Board()->Count() == 0 &&
                               !std::filesystem::exists(scoreFile);
                return int(mrOk);
            });
        ASSERT_TRUE(S.Remove(trace.Pairs[i].First, trace.Pairs[i].Second)) << "pair " << i;
        EXPECT_EQ(ScreenPixels(S.Area()), form.Game().Picture()) << "pair " << i;
    }
    EXPECT_TRUE(boxCameFirst);
    EXPECT_EQ(S.Script.LastDescribed(), WinBox);
    EXPECT_EQ(S.Script.Log().back().Owner, form.Handle());
    EXPECT_FALSE(form.Game().Board());
    constexpr int32_t none = TScoreKeys::Missing; // a win writes no loss keys
    EXPECT_EQ(ReadScoreKeys(Utf8(scoreFile.wstring())), (TScoreKeys{1, none, 1, none, 1}));
    EXPECT_EQ(S.Caption(), Caption(4242));
    EXPECT_FALSE(S.Greyed(TForm1::U1)); // the last pair can be taken back
    std::filesystem::remove(scoreFile);
}

TEST_F(GameForm, DeadEndIsALossAndTheBoardStays)
{
    const auto game = FindDeadEnd();
    ASSERT_TRUE(game) << "no dead end among the first games";
    TForm1& form = S.OpenForm();
    ASSERT_TRUE(SelectGame(game->Number));
    S.Script.ClearLog();
    for (size_t i = 0; i < game->Moves.size(); ++i) {
        if (i + 1 == game->Moves.size())
            S.Script.AnswerBox(mrOk);
        ASSERT_TRUE(S.Remove(game->Moves[i].First, game->Moves[i].Second)) << "move " << i;
    }
    EXPECT_EQ(S.Script.Described(), std::vector<std::string>{DeadEndBox});
    EXPECT_EQ(S.Script.Log()[0].Owner, form.Handle());
    ASSERT_TRUE(form.Game().Board());
    EXPECT_EQ(form.Game().Board()->Count(), TileCount - 2 * int32_t(game->Moves.size()));
    EXPECT_FALSE(form.Game().Played());
    constexpr int32_t none = TScoreKeys::Missing; // a loss writes no win keys
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()), (TScoreKeys{none, 1, none, 1, -1}));
    // Abandoning it now counts no second loss.
    S.Script.AnswerBox(mrYes);
    S.Press(VK_F2);
    EXPECT_EQ(S.Script.LastDescribed(), QuestionBox);
    EXPECT_EQ(ReadScoreKeys(S.ScorePath()).Lose, 1);
}

TEST_F(GameForm, GreyedF10OpensNoMenuAndEnabledF10Undoes)
{
    TForm1& form = S.OpenForm();
    const TMenuWatch watch;
    // The watch itself: a plain Alt press opens the menu bar, as Windows does.
    S.Press(VK_MENU, true);
    ASSERT_GT(TMenuWatch::Opened(), 0) << "the watch sees no menu";
    Pump(form);

    TMenuWatch::Opened() = 0;
    S.Press(VK_F10);
    EXPECT_EQ(TMenuWatch::Opened(), 0);
    // The shortcut table may take the key of a greyed item or pass it on; passed on, the window
    // itself keeps F10 from the menu bar.
    S.SendKey(VK_F10);
    EXPECT_EQ(TMenuWatch::Opened(), 0);
    EXPECT_FALSE(form.Game().Board());
    EXPECT_TRUE(S.Script.Log().empty());
    ExpectMenuShowsTheRule(form, "at start-up");

    TDealTrace trace;
    const auto dealt = DealtBoard(55, &trace);
    ASSERT_TRUE(SelectGame(55));
    ExpectMenuShowsTheRule(form, "in a fresh game");
    ASSERT_TRUE(S.Remove(trace.Pairs[0].First, trace.Pairs[0].Second));
    EXPECT_FALSE(S.Greyed(TForm1::U1));
    ExpectMenuShowsTheRule(form, "after a removal");
    S.Press(VK_F10);
    EXPECT_EQ(TMenuWatch::Opened(), 0);
    EXPECT_TRUE(SameCells(form.Game().Board(), dealt.get()));
    EXPECT_TRUE(S.Greyed(TForm1::U1));
    ExpectMenuShowsTheRule(form, "after an undo");
    S.Press(VK_F10); // greyed again: nothing
    EXPECT_EQ(TMenuWatch::Opened(), 0);
    EXPECT_TRUE(SameCells(form.Game().Board(), dealt.get()));
}

TEST_F(GameForm, ClosingAsksAndNoKeepsTheWindow)
{
    TForm1& form = S.OpenForm();
    ASSERT_TRUE(SelectGame(12));
    S.Script.AnswerBox(mrNo);
    PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); // the close box
    Pump(form);
    EXPECT_EQ(S.Script.LastDescribed(), QuestionBox);
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_TRUE(form.Game().Board());
    S.Script.AnswerBox(mrYes);
    PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(TForm1::X1, 0), 0); // 終了
    Pump(form);
    EXPECT_EQ(form.Handle(), nullptr);
}

TEST_F(GameForm, MissingLayoutShowsTheErrorBox)
{
    TForm1& form = S.OpenForm();
    const TScratchFolder empty;
    wchar_t home[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, home);
    ASSERT_TRUE(SetCurrentDirectoryW(empty.Path().c_str()));
    S.Script.AnswerBox(mrOk);
    S.Press(VK_F2);
    SetCurrentDirectoryW(home);
    ASSERT_EQ(S.Script.Log().size(), 1u);
    const TModalLogEntry& box = S.Script.Log()[0];
    EXPECT_EQ(box.Caption, "poramina");
    EXPECT_EQ(box.Icon, TBoxIcon::Stop);
    EXPECT_EQ(box.Buttons, TButtons::Ok);
    EXPECT_EQ(box.Owner, form.Handle());
    // It ends in ")", so no "." is added.
    EXPECT_TRUE(std::regex_match(
        box.Text, std::regex("^ファイル確認してから呼び出してね \\(poramina\\.cpp, [0-9]+ 行\\)$")))
        << box.Text;
    EXPECT_EQ(MessageBoxFlags(box.Buttons, box.Icon, box.DefaultButton), UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(S.Caption(), "ポラミナ");
    EXPECT_EQ(PixelsOtherThan(ScreenPixels(S.Area()), Green), 0);
}
