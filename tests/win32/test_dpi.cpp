// The windows on a screen of another scale than 96 dots per inch. These tests run in every prefix
// of the build, one for each scale (the prefix's LogPixels): the sizes and positions of the
// designs times the factor, the play area's picture enlarged without new colours, and clicks
// that reach the tile under them. With PORAMINA_SCREENSHOTS set, the screen is kept in that
// folder as a bitmap file for each view.

#include "Dpi.h"
#include "WindowTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {
int Dpi()
{
    return SystemDpi();
}

int Sc(int Pixels, int ToDpi = Dpi())
{
    return Scaled(Pixels, ToDpi);
}

// The client point that shows the picture's pixel Point (the first of its block).
TPoint ShownPoint(HWND Area, TPoint Point)
{
    const SIZE shown = ClientSize(Area);
    return {(Point.X * shown.cx + AreaWidth - 1) / AreaWidth,
            (Point.Y * shown.cy + AreaHeight - 1) / AreaHeight};
}

void ExpectPlaced(HWND Window, int Left, int Top, int Width, int Height, int AtDpi = Dpi())
{
    const RECT placed = PlacementOf(Window);
    EXPECT_EQ(placed.left, Sc(Left, AtDpi));
    EXPECT_EQ(placed.top, Sc(Top, AtDpi));
    EXPECT_EQ(placed.right - placed.left, Sc(Width, AtDpi));
    EXPECT_EQ(placed.bottom - placed.top, Sc(Height, AtDpi));
}

void ExpectClientArea(HWND Window, int Width, int Height, int AtDpi = Dpi())
{
    EXPECT_EQ(ClientSize(Window).cx, Sc(Width, AtDpi));
    EXPECT_EQ(ClientSize(Window).cy, Sc(Height, AtDpi));
}

// A dialog's corner on the screen and its client area.
void ExpectDialog(const TToolDialog& Dialog, int Left, int Top, int Width, int Height)
{
    EXPECT_EQ(PlacementOf(Dialog.Handle()).left, Sc(Left));
    EXPECT_EQ(PlacementOf(Dialog.Handle()).top, Sc(Top));
    ExpectClientArea(Dialog.Handle(), Width, Height);
}

// A label at its design's place and width, at least as high as its text.
void ExpectLabel(HWND Label, int Left, int Top, int Width, int Height)
{
    const RECT placed = PlacementOf(Label);
    EXPECT_EQ(placed.left, Sc(Left));
    EXPECT_EQ(placed.top, Sc(Top));
    EXPECT_EQ(placed.right - placed.left, Sc(Width));
    EXPECT_EQ(placed.bottom - placed.top, std::max(Sc(Height), LineHeight(Label)));
}

// Every label of the dialog high enough for the whole of its glyphs.
void ExpectNoLabelClips(HWND Dialog)
{
    EnumChildWindows(
        Dialog,
        [](HWND Control, LPARAM) {
            wchar_t name[8] = {};
            GetClassNameW(Control, name, 8);
            if (lstrcmpiW(name, L"Static") == 0) {
                EXPECT_GE(ClientSize(Control).cy, LineHeight(Control)) << WindowText(Control);
            }
            return TRUE;
        },
        0);
}

int FontHeight(HWND Control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    return font.lfHeight;
}

// What Windows sends when a window has been moved onto a monitor of the scale ToDpi.
void MoveToMonitorOf(HWND Window, int ToDpi)
{
    RECT suggested{};
    GetWindowRect(Window, &suggested);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, ToDpi, Dpi());
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, ToDpi, Dpi());
    SendMessageW(Window, WM_DPICHANGED, MAKEWPARAM(ToDpi, ToDpi),
                 reinterpret_cast<LPARAM>(&suggested));
}
} // namespace

TEST(DpiScale, IsThePrefixsAndTheProcessIsAwareOfIt)
{
    // The run for a scale names it; this process then sees it, and draws at it itself.
    if (const char* expected = std::getenv("PORAMINA_TEST_DPI")) {
        EXPECT_EQ(Dpi(), std::atoi(expected));
    }
    using TContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using TAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto context = reinterpret_cast<TContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<TAwareness>(reinterpret_cast<void (*)()>(
        GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(context && awareness);
    EXPECT_EQ(awareness(context()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

class DpiScaled : public ::testing::Test
{
protected:
    void SetUp() override { S.OpenForm(); }
    void TearDown() override
    {
        EXPECT_EQ(S.Script.Unexpected(), std::vector<std::string>());
        EXPECT_EQ(S.Script.Pending(), 0u);
    }

    TForm1& Form() { return *S.Form; }
    void SelectGame(int32_t Number)
    {
        S.Script.WorkDialog(TypeNumber(std::to_string(Number)));
        S.Press(VK_F3);
        ASSERT_TRUE(Form().Game().Board());
    }
    void ClickShown(const TXYZ& Tile)
    {
        const auto point = S.PointOn(Tile);
        ASSERT_TRUE(point);
        S.ClickAt(ShownPoint(S.Area(), *point));
    }

    TWindowSession S;
};

TEST_F(DpiScaled, MainWindowAndPlayArea)
{
    ExpectClientArea(Form().Handle(), AreaWidth, AreaHeight);
    ExpectClientArea(S.Area(), AreaWidth, AreaHeight);
    const RECT placed = PlacementOf(Form().Handle());
    EXPECT_EQ(placed.left, Sc(192));
    EXPECT_EQ(placed.top, Sc(114));
    KeepScreen("start");
}

TEST_F(DpiScaled, NumberDialogAndItsControls)
{
    TGameNumberEntry entry;
    TForm2 dialog(Form().Handle(), entry);
    ExpectDialog(dialog, 379, 275, 240, 120);
    ExpectLabel(dialog.Label1, 16, 16, 209, 17);
    ExpectLabel(dialog.Label2, 16, 40, 217, 12);
    ExpectNoLabelClips(dialog.Handle());
    ExpectPlaced(dialog.NumberEdit, 16, 64, 209, 20);
    ExpectPlaced(dialog.OKButton, 80, 88, 81, 25);
    EXPECT_EQ(FontHeight(dialog.OKButton), -Sc(12));
    KeepDialogScreen(dialog, "number-dialog");
}

TEST_F(DpiScaled, ResultsDialogAndItsControls)
{
    TForm3 dialog(Form().Handle());
    TScore record;
    record.SinceStartWins = 2;
    record.SinceStartLosses = 1;
    record.Wins = 20;
    record.Losses = 10;
    record.MaxWinStreak = 5;
    record.MaxLoseStreak = 3;
    record.Streak = -2;
    dialog.ShowScore(ScoreTexts(record));
    ExpectDialog(dialog, 192, 114, 240, 240);
    ExpectLabel(dialog.wLabel, 120, 24, 78, 12);
    ExpectLabel(dialog.rlLabel, 120, 168, 78, 12);
    ExpectLabel(dialog.nLabel, 24, 184, 193, 12);
    ExpectNoLabelClips(dialog.Handle());
    ExpectPlaced(dialog.OkButton, 24, 208, 81, 25);
    ExpectPlaced(dialog.ClearButton, 136, 208, 81, 25);
    EXPECT_EQ(PlacementOf(dialog.Label9).left, Sc(24));
    EXPECT_EQ(PlacementOf(dialog.Label9).top, Sc(136));
    KeepDialogScreen(dialog, "results-dialog");
}

TEST_F(DpiScaled, ClicksPickTheTileUnderThem)
{
    TDealTrace trace;
    DealtBoard(4242, &trace);
    SelectGame(4242);
    for (size_t i = 0; i < 3; ++i) {
        const TDealtPair& pair = trace.Pairs[i];
        ClickShown(pair.First);
        ASSERT_EQ(Form().Game().Selected(), std::optional<TXYZ>(pair.First)) << "pair " << i;
        ClickShown(pair.Second);
        EXPECT_EQ(Form().Game().Board()->Count(), TileCount - 2 * int32_t(i + 1)) << "pair " << i;
    }
    // The pointer over a free tile finds it: the hand.
    const auto point = S.PointOn(trace.Pairs[3].First);
    ASSERT_TRUE(point);
    S.MoveTo(ShownPoint(S.Area(), *point));
    EXPECT_EQ(Form().AreaImage.Cursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(DpiScaled, PlayAreaShowsThePicturesPixelsEnlarged)
{
    SelectGame(12345);
    TDealTrace trace;
    DealtBoard(12345, &trace);
    ClickShown(trace.Pairs[0].First); // a frame and a preview too
    const TPicture& picture = Form().Game().Picture();
    const TPicture shown = ScreenPixels(S.Area());
    ASSERT_EQ(shown.Width(), Sc(AreaWidth));
    ASSERT_EQ(shown.Height(), Sc(AreaHeight));
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            colours.insert(picture.Pixel(x, y));
    int foreign = 0, misplaced = 0;
    const bool whole = Dpi() % DesignDpi == 0; // 100 %, 200 %: each pixel an exact square
    const int factor = Dpi() / DesignDpi;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
            foreign += !colours.count(shown.Pixel(x, y));
            if (whole)
                misplaced += shown.Pixel(x, y) != picture.Pixel(x / factor, y / factor);
        }
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(misplaced, 0);
    KeepScreen("play-area");
}

TEST_F(DpiScaled, MovedToAMonitorOfAnotherScaleRescales)
{
    // A scale at which the window fits on this X server's screen, as it would on that monitor.
    const int other = Dpi() == 96 ? 120 : Dpi() == 192 ? 144 : 192;
    MoveToMonitorOf(Form().Handle(), other);
    ExpectClientArea(Form().Handle(), AreaWidth, AreaHeight, other);
    ExpectClientArea(S.Area(), AreaWidth, AreaHeight, other);

    TForm3 dialog(Form().Handle());
    MoveToMonitorOf(dialog.Handle(), other);
    ExpectClientArea(dialog.Handle(), 240, 240, other);
    EXPECT_EQ(PlacementOf(dialog.rlLabel).top, Sc(168, other));
    ExpectNoLabelClips(dialog.Handle());
    ExpectPlaced(dialog.ClearButton, 136, 208, 81, 25, other);
    EXPECT_EQ(FontHeight(dialog.ClearButton), -Scaled(12, other));
    EXPECT_EQ(PlacementOf(dialog.Label9).right - PlacementOf(dialog.Label9).left, [&] {
        HDC dc = GetDC(dialog.Label9);
        HGDIOBJ previous = SelectObject(dc, ProgramFont(other));
        SIZE size{};
        GetTextExtentPoint32W(dc, L"最大連勝 / 連敗数", 10, &size);
        SelectObject(dc, previous);
        ReleaseDC(dialog.Label9, dc);
        return int(size.cx);
    }());
}
