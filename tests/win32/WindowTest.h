#pragma once
// What the Win32 window tests share: a session with the real main window and a scripted player,
// score.ini in a fresh folder, real messages for keys and the mouse, and what the screen shows.

#include "Application.h"
#include "AreaPoints.h"
#include "Deals.h"
#include "Dpi.h"
#include "Files.h"
#include "GameForm.h"
#include "GameNumberEntry.h"
#include "Geometry.h"
#include "Modal.h"
#include "ModalScript.h"
#include "Picture.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "Texts.h"
#include "platform/ExecutableFolder.h"
#include "platform/IniFile.h"
#include "platform/win32/WinText.h"
#include "poramina.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

constexpr uint32_t Green = Rgb(0, 128, 0);

// Takes every message waiting in the queue through the program's own loop step.
inline void Pump(TForm1& Form)
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT)
            ProcessMessage(Form, message);
}

// Messages that are posted to the window but not taken through the main loop.
inline void PumpDialog(TToolDialog& Dialog)
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT)
            Dialog.ProcessMessage(message);
}

// A folder of its own under the temporary folder, with Japanese characters and a space in its
// name, removed with what it holds.
class TScratchFolder : public TempDir
{
public:
    TScratchFolder() : TempDir(L"ポラミナ テスト ") {}
    // UTF-8 with a trailing separator, as the game keeps folders.
    std::string Folder() const { return Utf8(Path().wstring()) + "\\"; }
};

// The five keys of a results file; a missing key reads as Missing.
struct TScoreKeys
{
    static constexpr int32_t Missing = INT32_MIN;
    int32_t Win, Lose, WStreak, LStreak, Now;
    bool operator==(const TScoreKeys&) const = default;
};

inline TScoreKeys ReadScoreKeys(const std::string& Path)
{
    const TIniFile ini(Path);
    auto key = [&](const char* name) {
        return ini.ReadInteger("SCORE", name, TScoreKeys::Missing);
    };
    return {key("WIN"), key("LOSE"), key("WSTREAK"), key("LSTREAK"), key("NOW")};
}

// The pixels a window's client area shows on the screen, in the picture's byte order.
inline TPicture ScreenPixels(HWND Window)
{
    UpdateWindow(Window);
    RECT client{};
    GetClientRect(Window, &client);
    TPicture shown(client.right, client.bottom);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom; // top-down, as the picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(Window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            shown.Row(y)[x] = pixels[y * client.right + x] | 0xff000000u;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(Window, screen);
    return shown;
}

// The whole screen as a 32-bit bitmap file, when the run asks for screenshots.
inline void KeepScreen(const std::string& Name)
{
    const char* folder = std::getenv("PORAMINA_SCREENSHOTS");
    if (!folder || !*folder)
        return;
    const TPicture screen = ScreenPixels(GetDesktopWindow());
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = screen.Width();
    info.biHeight = -screen.Height();
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    const DWORD bits = static_cast<DWORD>(screen.Width() * screen.Height() * 4);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + bits;
    const std::string path =
        std::string(folder) + "\\" + Name + "-" + std::to_string(SystemDpi()) + "dpi.bmp";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out) << path;
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    std::fwrite(screen.Bits(), 1, bits, out);
    std::fclose(out);
}

inline int PixelsOtherThan(const TPicture& Picture, uint32_t Colour)
{
    int others = 0;
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x)
            others += Picture.Pixel(x, y) != Colour;
    return others;
}

// A window's rectangle in its parent's client coordinates (the screen's for a top-level window).
inline RECT PlacementOf(HWND Window)
{
    RECT rect{};
    GetWindowRect(Window, &rect);
    if (HWND parent = GetParent(Window); parent && (GetWindowLongW(Window, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Whether Inner lies wholly within Outer.
inline bool Inside(const RECT& Inner, const RECT& Outer)
{
    return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
           Inner.bottom <= Outer.bottom;
}

inline std::string Describe(const RECT& Rect)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%ld, %ld)-(%ld, %ld)", Rect.left, Rect.top, Rect.right,
                  Rect.bottom);
    return text;
}

// Every control of the shown dialog that has text is on the screen in more than one colour: drawn,
// not a blank of the window's surface or of its background.
inline void ExpectControlsDrawn(HWND Dialog)
{
    const TPicture screen = ScreenPixels(GetDesktopWindow());
    const RECT whole{0, 0, screen.Width(), screen.Height()};
    for (HWND control = GetWindow(Dialog, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        if (!IsWindowVisible(control) || WindowText(control).empty())
            continue;
        RECT shown{};
        GetWindowRect(control, &shown);
        IntersectRect(&shown, &shown, &whole);
        ASSERT_FALSE(IsRectEmpty(&shown)) << WindowText(control);
        const uint32_t corner = screen.Pixel(shown.left, shown.top);
        int others = 0;
        for (LONG y = shown.top; y < shown.bottom; ++y)
            for (LONG x = shown.left; x < shown.right; ++x)
                others += screen.Pixel(x, y) != corner;
        EXPECT_GT(others, 0) << "\"" << WindowText(control) << "\" is one colour at "
                             << Describe(shown);
    }
}

// The height of a line in the label's font.
inline int LineHeight(HWND Label)
{
    HDC dc = GetDC(Label);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Label, WM_GETFONT, 0, 0)));
    RECT text{};
    const std::wstring shown = Utf16(WindowText(Label));
    DrawTextW(dc, shown.empty() ? L"0" : shown.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(Label, dc);
    return text.bottom - text.top;
}

inline SIZE ClientSize(HWND Window)
{
    RECT client{};
    GetClientRect(Window, &client);
    return {client.right, client.bottom};
}

// The cursor the window shows where the pointer rests on its client area.
inline HCURSOR CursorShown(HWND Window)
{
    SendMessageW(Window, WM_SETCURSOR, reinterpret_cast<WPARAM>(Window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

// One test's world: the real main window, score.ini in a fresh folder, every box and dialog
// answered by the script.
using TModalScript =
    TModalScriptOf<TModalRequest, TToolDialog, std::string, std::vector<std::string>>;
using TModalLogEntry = TModalRequest;

class TWindowSession
{
public:
    TWindowSession() { SetExecutableFolder(Folder.Folder()); }
    ~TWindowSession()
    {
        if (Form) {
            Form.reset();
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            }
        }
        SetExecutableFolder({});
    }
    TWindowSession(const TWindowSession&) = delete;
    TWindowSession& operator=(const TWindowSession&) = delete;

    std::string ScorePath() const { return Folder.Folder() + "score.ini"; }

    // The main window, shown and painted.
    TForm1& OpenForm()
    {
        Form = std::make_unique<TForm1>();
        ShowWindow(Form->Handle(), SW_SHOWNORMAL);
        UpdateWindow(Form->Handle());
        Pump(*Form);
        return *Form;
    }

    HWND Area() const { return Form->AreaImage.Handle(); }

    // A key as the keyboard delivers it to the main window: down and up through the queue.
    void Press(UINT Key, bool Alt = false)
    {
        const bool system = Key == VK_F10 || Key == VK_MENU || Alt;
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC)) << 16;
        const LPARAM context = Alt ? LPARAM{1} << 29 : 0;
        PostMessageW(Form->Handle(), system ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 1 | scan | context);
        PostMessageW(Form->Handle(), system ? WM_SYSKEYUP : WM_KEYUP, Key,
                     1 | scan | context | LPARAM{3} << 30);
        Pump(*Form);
    }

    // The same key handed to the window procedure itself, as when no shortcut takes it.
    void SendKey(UINT Key)
    {
        const bool system = Key == VK_F10;
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC)) << 16;
        SendMessageW(Form->Handle(), system ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 1 | scan);
        SendMessageW(Form->Handle(), system ? WM_SYSKEYUP : WM_KEYUP, Key,
                     1 | scan | LPARAM{3} << 30);
        Pump(*Form);
    }

    void ButtonDown(TPoint Point, TMouseButton Button = TMouseButton::Left)
    {
        const UINT message[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        const WPARAM held[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
        PostMessageW(Area(), message[static_cast<int>(Button)], held[static_cast<int>(Button)],
                     MAKELPARAM(Point.X, Point.Y));
        Pump(*Form);
    }
    void ButtonUp(TPoint Point, TMouseButton Button = TMouseButton::Left)
    {
        const UINT message[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        PostMessageW(Area(), message[static_cast<int>(Button)], 0, MAKELPARAM(Point.X, Point.Y));
        Pump(*Form);
    }
    void ClickAt(TPoint Point, TMouseButton Button = TMouseButton::Left)
    {
        ButtonDown(Point, Button);
        ButtonUp(Point, Button);
    }
    void MoveTo(TPoint Point)
    {
        PostMessageW(Area(), WM_MOUSEMOVE, 0, MAKELPARAM(Point.X, Point.Y));
        Pump(*Form);
    }

    std::optional<TPoint> PointOn(const TXYZ& Tile) const { return ::PointOn(Form->Game(), Tile); }
    TPoint BlankPoint() const { return ::BlankPoint(Form->Game()); }

    bool Click(const TXYZ& Tile, TMouseButton Button = TMouseButton::Left)
    {
        const auto point = PointOn(Tile);
        if (point)
            ClickAt(*point, Button);
        return point.has_value();
    }
    bool MoveOnto(const TXYZ& Tile)
    {
        const auto point = PointOn(Tile);
        if (point)
            MoveTo(*point);
        return point.has_value();
    }
    bool Remove(const TXYZ& First, const TXYZ& Second) { return Click(First) && Click(Second); }

    bool Greyed(TForm1::TItem Item) const { return !Form->ItemEnabled(Item); }
    std::string Caption() const { return WindowText(Form->Handle()); }

    TScratchFolder Folder;
    TModalScript Script;
    std::unique_ptr<TForm1> Form;
};

// The game number dialog worked as the player would: Entry typed in, OK clicked.
inline TModalScript::TDialogWork TypeNumber(const std::string& Entry)
{
    return [Entry](TToolDialog& dialog) {
        auto& numberDialog = dynamic_cast<TForm2&>(dialog);
        numberDialog.BeginModal();
        SetWindowTextW(numberDialog.NumberEdit, Utf16(Entry).c_str());
        SendMessageW(numberDialog.OKButton, BM_CLICK, 0, 0);
        PumpDialog(numberDialog);
        numberDialog.EndModal();
        return numberDialog.ModalResult();
    };
}

// A key going down, or up with KEYEVENTF_KEYUP, as the keyboard sends it.
inline INPUT KeyInput(WORD Key, DWORD Up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = Key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = Up;
    return input;
}

// Keys typed on the keyboard one after the other, through the system's input queue to the
// window with the focus.
inline void TypeKeys(std::initializer_list<WORD> Keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : Keys)
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}})
            inputs.push_back(KeyInput(key, up));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Keys held down together and let go in the other order (Alt+F4).
inline void TypeChord(std::initializer_list<WORD> Keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : Keys)
        inputs.push_back(KeyInput(key, 0));
    for (auto key = std::rbegin(Keys); key != std::rend(Keys); ++key)
        inputs.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Takes a dialog's messages until its queue has stayed empty for a moment: the typed keys have
// then all arrived and been handled.
inline void PumpTyped(TToolDialog& Dialog)
{
    for (int quiet = 0, round = 0; quiet < 5 && round < 200; ++round) {
        quiet = GetQueueStatus(QS_ALLINPUT) ? 0 : quiet + 1;
        PumpDialog(Dialog);
        Sleep(10);
    }
}

// Shows the dialog as its modal loop would and keeps the screen as Name, with its controls drawn.
// The controls paint on the WM_PAINT that the loop takes from the queue, and Wine puts what a
// window has drawn on the X screen when its thread goes idle, so the loop runs until it is quiet.
inline void KeepDialogScreen(TToolDialog& Dialog, const std::string& Name)
{
    Dialog.BeginModal();
    PumpTyped(Dialog);
    ExpectControlsDrawn(Dialog.Handle());
    KeepScreen(Name);
    Dialog.EndModal();
}
