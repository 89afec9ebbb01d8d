// The program as its start shows it: in every start mode one window with one taskbar button, the
// application window's; a minimised start is the program minimised as a whole, and the taskbar
// button brings the main window back as designed.

#include "ApplicationWindow.h"
#include "WindowTest.h"

namespace {
struct TStartMode
{
    const char* Name;
    int Show;
    bool Minimised;
};

const TStartMode StartModes[] = {
    {"normal", SW_SHOWNORMAL, false},
    {"default", SW_SHOWDEFAULT, false},
    {"maximised", SW_SHOWMAXIMIZED, false},
    {"minimised (start /min)", SW_SHOWMINNOACTIVE, true},
    {"minimised, activated", SW_SHOWMINIMIZED, true},
    {"minimise", SW_MINIMIZE, true},
};

RECT BoundsOf(HWND Window)
{
    RECT bounds{};
    GetWindowRect(Window, &bounds);
    return bounds;
}

// The top-level windows of this thread that are on screen.
std::vector<HWND> VisibleWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Window, LPARAM List) {
            if (IsWindowVisible(Window))
                reinterpret_cast<std::vector<HWND>*>(List)->push_back(Window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// One window with a taskbar button: the application window; the main window is owned by it and
// has none of its own.
void ExpectOneTaskbarButton(HWND Main, const char* Mode)
{
    EXPECT_EQ(GetWindow(Main, GW_OWNER), ApplicationWindow()) << Mode;
    EXPECT_FALSE(GetWindowLongW(Main, GWL_EXSTYLE) & WS_EX_APPWINDOW) << Mode;
    EXPECT_EQ(VisibleWindows(), IsIconic(ApplicationWindow())
                                    ? std::vector<HWND>{ApplicationWindow()}
                                    : (std::vector<HWND>{Main, ApplicationWindow()}))
        << Mode;
}
} // namespace

TEST(StartModes, OneWindowOneButtonAndTheButtonRestoresAMinimisedStart)
{
    for (const TStartMode& mode : StartModes) {
        TWindowSession session;
        session.Form = std::make_unique<TForm1>();
        HWND main = session.Form->Handle();
        const RECT designed = BoundsOf(main);
        ShowAtStart(main, mode.Show);
        Pump(*session.Form);
        EXPECT_EQ(IsIconic(ApplicationWindow()) != FALSE, mode.Minimised) << mode.Name;
        EXPECT_EQ(IsWindowVisible(main) != FALSE, !mode.Minimised) << mode.Name;
        EXPECT_FALSE(IsIconic(main)) << mode.Name;
        EXPECT_FALSE(IsZoomed(main)) << mode.Name;
        ExpectOneTaskbarButton(main, mode.Name);

        // The taskbar button's click on a minimised program.
        SendMessageW(ApplicationWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump(*session.Form);
        EXPECT_FALSE(IsIconic(ApplicationWindow())) << mode.Name;
        EXPECT_TRUE(IsWindowVisible(main)) << mode.Name;
        EXPECT_FALSE(IsIconic(main)) << mode.Name;
        const RECT restored = BoundsOf(main);
        EXPECT_TRUE(EqualRect(&restored, &designed)) << mode.Name << ": " << Describe(restored);
        ExpectOneTaskbarButton(main, mode.Name);
    }
}
