// The windows on the player's screen: each where its design puts it when it fits in the work area
// (the screen without the taskbar), else moved into it. Run on screens of several sizes and
// scales, each a desktop with a taskbar (PORAMINA_TEST_DESKTOP names its size).

#include "Placement.h"
#include "WindowTest.h"

#include <cstdlib>

namespace {
RECT Rect(int Left, int Top, int Width, int Height)
{
    return {Left, Top, Left + Width, Top + Height};
}

RECT Designed(const RECT& Bounds, int Left, int Top)
{
    return Rect(Scaled(Left, SystemDpi()), Scaled(Top, SystemDpi()), Bounds.right - Bounds.left,
                Bounds.bottom - Bounds.top);
}

std::string Name(const char* View)
{
    return std::string(View) + "-" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
           std::to_string(GetSystemMetrics(SM_CYSCREEN));
}

// At its design's place where that fits in Work, else inside Work all the same.
void ExpectOnScreen(HWND Window, int Left, int Top, const RECT& Work)
{
    RECT bounds{};
    GetWindowRect(Window, &bounds);
    const RECT designed = Designed(bounds, Left, Top);
    EXPECT_TRUE(Inside(bounds, Work)) << Describe(bounds) << " in " << Describe(Work);
    if (Inside(designed, Work)) {
        EXPECT_TRUE(EqualRect(&bounds, &designed)) << Describe(bounds);
    }
}
} // namespace

TEST(OnScreenMove, KeepsWhatFitsAndMovesTheRestTheLeastItMust)
{
    const RECT work = Rect(0, 0, 1366, 728);
    const struct
    {
        RECT Bounds, Moved;
    } rows[] = {
        {Rect(192, 114, 618, 560), Rect(192, 114, 618, 560)},   // fits
        {Rect(240, 142, 771, 700), Rect(240, 28, 771, 700)},    // over the bottom
        {Rect(900, 100, 600, 300), Rect(766, 100, 600, 300)},   // over the right
        {Rect(-50, -20, 300, 200), Rect(0, 0, 300, 200)},       // over the top-left
        {Rect(384, 228, 1230, 1100), Rect(136, 0, 1230, 1100)}, // taller than the work area
        {Rect(10, 10, 1400, 800), Rect(0, 0, 1400, 800)},       // larger both ways
    };
    for (const auto& row : rows) {
        const RECT moved = MovedInto(row.Bounds, work);
        EXPECT_TRUE(EqualRect(&moved, &row.Moved))
            << Describe(row.Bounds) << " -> " << Describe(moved);
    }
    const RECT offset = Rect(1366, 40, 1920, 1040); // a second monitor, its taskbar at the top
    const RECT moved = MovedInto(Rect(192, 114, 618, 560), offset);
    const RECT expected = Rect(1366, 114, 618, 560);
    EXPECT_TRUE(EqualRect(&moved, &expected)) << Describe(moved);
}

class OnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.OpenForm();
        Work = WorkArea(MonitorOf(S.Form->Handle()));
    }

    TWindowSession S;
    RECT Work{};
};

TEST_F(OnScreen, TheDesktopsTaskbarIsOutsideTheWorkArea)
{
    if (!std::getenv("PORAMINA_TEST_DESKTOP"))
        GTEST_SKIP() << "not on a desktop with a taskbar";
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    ASSERT_TRUE(taskbar && IsWindowVisible(taskbar));
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    EXPECT_GT(bar.bottom - bar.top, 0);
    RECT overlap{};
    EXPECT_FALSE(IntersectRect(&overlap, &bar, &Work)) << Describe(bar) << " " << Describe(Work);
}

TEST_F(OnScreen, MainWindow)
{
    ExpectOnScreen(S.Form->Handle(), 192, 114, Work);
    // The play area fills the client area, at the screen's scale where that fits.
    const SIZE client = ClientSize(S.Form->Handle());
    EXPECT_EQ(ClientSize(S.Area()).cx, client.cx);
    EXPECT_EQ(ClientSize(S.Area()).cy, client.cy);
    EXPECT_LE(client.cx, Scaled(AreaWidth, SystemDpi()));
    EXPECT_NEAR(client.cx * AreaHeight, client.cy * AreaWidth, AreaWidth); // one scale both ways
    KeepScreen(Name("main-window"));
}

TEST_F(OnScreen, NumberDialog)
{
    TGameNumberEntry entry;
    TForm2 dialog(S.Form->Handle(), entry);
    ExpectOnScreen(dialog.Handle(), 379, 275, Work);
    KeepDialogScreen(dialog, Name("number-dialog"));
}

TEST_F(OnScreen, ResultsDialog)
{
    TForm3 dialog(S.Form->Handle());
    ExpectOnScreen(dialog.Handle(), 192, 114, Work);
    KeepDialogScreen(dialog, Name("results-dialog"));
}
