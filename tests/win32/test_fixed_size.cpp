// The windows keep their one size: every way Windows and other programs have of maximising or
// resizing a window leaves them as they were, and their system menus offer neither.

#include "ApplicationWindow.h"
#include "WindowTest.h"

#include <functional>

namespace {
struct TRoute
{
    const char* Name;
    std::function<void(HWND)> Apply;
};

void PostKey(HWND Window, UINT Key)
{
    PostMessageW(Window, WM_KEYDOWN, Key, 1);
    PostMessageW(Window, WM_KEYUP, Key, 1 | LPARAM{3} << 30);
}

POINT CaptionPoint(HWND Window)
{
    RECT window{};
    GetWindowRect(Window, &window);
    return {window.left + (window.right - window.left) / 2,
            window.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
}

const TRoute Routes[] = {
    {"the system menu's Maximize", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
    {"SC_MAXIMIZE posted by a tool",
     [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE | HTCAPTION, 0); }},
    {"a double click on the caption",
     [](HWND w) {
         const POINT at = CaptionPoint(w);
         SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(at.x, at.y));
     }},
    {"ShowWindow maximising it, as Win+Up does",
     [](HWND w) { ShowWindow(w, IsWindowVisible(w) ? SW_MAXIMIZE : SW_SHOWMAXIMIZED); }},
    // The keyboard's sizing loop: its keys wait in the queue, so that a loop that did start ends.
    {"the system menu's Size, worked by the keyboard",
     [](HWND w) {
         for (UINT key : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN})
             PostKey(w, key);
         SendMessageW(w, WM_SYSCOMMAND, SC_SIZE, 0);
     }},
};

// What each route must leave as it was.
struct TShape
{
    RECT Window;
    bool Zoomed;
};

TShape ShapeOf(HWND Window)
{
    TShape shape{};
    GetWindowRect(Window, &shape.Window);
    shape.Zoomed = IsZoomed(Window) != FALSE;
    return shape;
}

void ExpectUnchanged(HWND Window, const TShape& Before, const char* Route)
{
    const TShape after = ShapeOf(Window);
    EXPECT_FALSE(after.Zoomed) << Route;
    EXPECT_TRUE(EqualRect(&after.Window, &Before.Window))
        << Route << ": " << after.Window.left << "," << after.Window.top << " "
        << after.Window.right - after.Window.left << "x" << after.Window.bottom - after.Window.top;
}

bool MenuHas(HWND Window, UINT Command)
{
    return GetMenuState(GetSystemMenu(Window, FALSE), Command, MF_BYCOMMAND) !=
           static_cast<UINT>(-1);
}

void ExpectFixedSizeMenu(HWND Window)
{
    EXPECT_FALSE(MenuHas(Window, SC_MAXIMIZE));
    EXPECT_FALSE(MenuHas(Window, SC_SIZE));
    EXPECT_TRUE(MenuHas(Window, SC_CLOSE));
}

// The size the window would let a border drag give it.
void ExpectTrackingHoldsTheSize(HWND Window)
{
    MINMAXINFO info{};
    SendMessageW(Window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    RECT window{};
    GetWindowRect(Window, &window);
    const POINT size{window.right - window.left, window.bottom - window.top};
    EXPECT_EQ(info.ptMinTrackSize.x, size.x);
    EXPECT_EQ(info.ptMinTrackSize.y, size.y);
    EXPECT_EQ(info.ptMaxTrackSize.x, size.x);
    EXPECT_EQ(info.ptMaxTrackSize.y, size.y);
    EXPECT_EQ(info.ptMaxSize.x, size.x);
    EXPECT_EQ(info.ptMaxSize.y, size.y);
}
} // namespace

class FixedSize : public ::testing::Test
{
protected:
    void SetUp() override { S.OpenForm(); }

    // Every route, each on the window as it stands, with Pump taking what was posted.
    void ExpectEveryRouteKeepsTheSize(HWND Window, const std::function<void()>& Pump)
    {
        ExpectFixedSizeMenu(Window);
        ExpectTrackingHoldsTheSize(Window);
        const TShape before = ShapeOf(Window);
        for (const TRoute& route : Routes) {
            route.Apply(Window);
            Pump();
            ExpectUnchanged(Window, before, route.Name);
            // Each route from the same start, whatever the one before did.
            if (IsZoomed(Window))
                ShowWindow(Window, SW_SHOWNOACTIVATE);
            SetWindowPos(Window, nullptr, before.Window.left, before.Window.top,
                         before.Window.right - before.Window.left,
                         before.Window.bottom - before.Window.top, SWP_NOZORDER | SWP_NOACTIVATE);
            Pump();
        }
    }

    TWindowSession S;
};

TEST_F(FixedSize, MainWindow)
{
    ExpectEveryRouteKeepsTheSize(S.Form->Handle(), [this] { Pump(*S.Form); });
}

TEST_F(FixedSize, TaskbarButtonsWindow)
{
    HWND owner = GetWindow(S.Form->Handle(), GW_OWNER);
    ASSERT_EQ(owner, ApplicationWindow());
    ExpectEveryRouteKeepsTheSize(owner, [this] { Pump(*S.Form); });
    EXPECT_TRUE(IsWindowVisible(S.Form->Handle()));
}

TEST_F(FixedSize, Dialogs)
{
    TGameNumberEntry entry;
    TForm2 number(S.Form->Handle(), entry);
    number.BeginModal();
    ExpectEveryRouteKeepsTheSize(number.Handle(), [&] { PumpDialog(number); });
    number.EndModal();
    TForm3 results(S.Form->Handle());
    results.BeginModal();
    ExpectEveryRouteKeepsTheSize(results.Handle(), [&] { PumpDialog(results); });
    results.EndModal();
}
