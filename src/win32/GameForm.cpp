#include "GameForm.h"

#include "Application.h"
#include "ApplicationWindow.h"
#include "Dpi.h"
#include "GameNumberEntry.h"
#include "Modal.h"
#include "Placement.h"
#include "Resources.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "Texts.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
const wchar_t* const FormClass = L"poramina.TForm1";
// A single fixed border; the system menu and the minimise box, no maximise box.
constexpr DWORD FormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int FormLeft = 192;
constexpr int FormTop = 114;

void Append(HMENU Menu, UINT Flags, UINT_PTR Item, const std::string& Caption)
{
    AppendMenuW(Menu, Flags, Item, Utf16(Caption).c_str());
}

UINT VirtualKey(const TMenuEntry& Entry)
{
    const int number = FunctionKey(Entry);
    return number ? VK_F1 + static_cast<UINT>(number) - 1 : 0;
}

// A shortcut pressed without Alt that comes as a system key: F10, which would open the menu bar.
bool IsPlainShortcutSysKey(UINT Message, WPARAM Key, LPARAM Flags)
{
    constexpr LPARAM AltHeld = LPARAM{1} << 29;
    if ((Message != WM_SYSKEYDOWN && Message != WM_SYSKEYUP) || (Flags & AltHeld))
        return false;
    const auto menu = MainMenu();
    return std::any_of(menu.begin(), menu.end(),
                       [&](const TMenuEntry& entry) { return VirtualKey(entry) == Key; });
}
} // namespace

TPicture ResourceTileSheet()
{
    HRSRC resource =
        FindResourceW(ProgramInstance(), MAKEINTRESOURCEW(IDR_TILES), MAKEINTRESOURCEW(10));
    HGLOBAL loaded = resource ? LoadResource(ProgramInstance(), resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        throw std::runtime_error("the tile sheet is missing from the resources");
    return DecodeBitmap8(std::string_view(static_cast<const char*>(bytes),
                                          SizeofResource(ProgramInstance(), resource)));
}

TForm1::TForm1() : FGame(*this, ResourceTileSheet())
{
    RegisterOnce({FormClass, nullptr, ProgramIcon(GetSystemMetrics(SM_CXICON)),
                  ProgramIcon(GetSystemMetrics(SM_CXSMICON))});
    CreateMenus();
    FDpi = SystemDpi();
    RECT frame{0, 0, Scaled(AreaWidth, FDpi), Scaled(AreaHeight, FDpi)};
    AdjustWindowRectForDpi(frame, FormStyle, true, 0, FDpi);
    Create(FormClass, CaptionBase, FormStyle, 0,
           {Scaled(FormLeft, FDpi), Scaled(FormTop, FDpi), frame.right - frame.left,
            frame.bottom - frame.top},
           ApplicationWindow(), MainMenu1);
    KeepFixedSize();
    FDpi = FAreaDpi = WindowDpi(Handle());
    FitClientArea();
    AreaImage.CreateIn(Handle(), AreaWidth, AreaHeight, FAreaDpi);
    // On the monitor it opens on: kept where it fits, else moved into the work area.
    const RECT work = WorkArea(MonitorOf(Bounds()));
    FitWorkArea(work);
    SetBounds(MovedInto(Bounds(), work));
    ConnectArea();
    SetMainWindow(Handle());
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    FormDestroy();
    if (MainWindow() == Handle())
        SetMainWindow(nullptr);
    Destroy();
    if (FShortcuts)
        DestroyAcceleratorTable(FShortcuts);
}

void TForm1::CreateMenus()
{
    MainMenu1 = CreateMenu();
    G1 = CreatePopupMenu();
    std::vector<ACCEL> shortcuts;
    for (const TMenuEntry& entry : MainMenu()) {
        const UINT state = EnabledAtStartUp(entry) ? MF_ENABLED : MF_GRAYED;
        const UINT command = CommandOf(entry.Item);
        const std::string caption(entry.Caption);
        if (entry.Item == TMenuItem::G1)
            Append(MainMenu1, MF_POPUP | state, reinterpret_cast<UINT_PTR>(G1), caption);
        else if (entry.OnBar)
            Append(MainMenu1, MF_STRING | state, command, caption);
        else if (IsSeparator(entry))
            AppendMenuW(G1, MF_SEPARATOR, 0, nullptr);
        else
            Append(G1, MF_STRING | state, command,
                   entry.Shortcut.empty() ? caption : caption + "\t" + std::string(entry.Shortcut));
        if (const UINT key = VirtualKey(entry))
            shortcuts.push_back({FVIRTKEY, static_cast<WORD>(key), static_cast<WORD>(command)});
    }
    FShortcuts = CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
}

void TForm1::FitClientArea()
{
    // The menu bar may take another height than the metrics say; the client area is what counts.
    FitClient(Scaled(AreaWidth, FAreaDpi), Scaled(AreaHeight, FAreaDpi));
}

RECT TForm1::Bounds() const
{
    RECT window{};
    GetWindowRect(Handle(), &window);
    return window;
}

void TForm1::FitWorkArea(const RECT& Work)
{
    // Where the window at the monitor's scale is larger than the work area, the play area alone
    // is shown at the largest scale at which it fits; the frame and the menu keep theirs.
    RECT client{};
    GetClientRect(Handle(), &client);
    const RECT window = Bounds();
    const int width = (Work.right - Work.left) - (window.right - window.left - client.right);
    const int height = (Work.bottom - Work.top) - (window.bottom - window.top - client.bottom);
    const int fitting = std::min(width * DesignDpi / AreaWidth, height * DesignDpi / AreaHeight);
    const int dpi = std::clamp(fitting, DesignDpi / 4, FDpi);
    if (dpi == FAreaDpi)
        return;
    FAreaDpi = dpi;
    FitClientArea();
    AreaImage.SetDpi(FAreaDpi);
}

void TForm1::ConnectArea()
{
    AreaImage.OnMouseDown = [this](TMouseButton b, int x, int y) {
        Guarded([&] { AreaImageMouseDown(b, x, y); });
    };
    AreaImage.OnMouseMove = [this](int x, int y) { Guarded([&] { AreaImageMouseMove(x, y); }); };
    AreaImage.OnMouseUp = [this](TMouseButton b, int x, int y) {
        Guarded([&] { AreaImageMouseUp(b, x, y); });
    };
}

bool TForm1::ItemEnabled(TItem Item) const
{
    HMENU menu = Item == H1 ? MainMenu1 : G1;
    const UINT state = GetMenuState(menu, Item, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

bool TForm1::TranslateShortcut(const MSG& Message) const
{
    if (!Handle() || (Message.hwnd != Handle() && !IsChild(Handle(), Message.hwnd)))
        return false;
    return TranslateAcceleratorW(Handle(), FShortcuts, const_cast<MSG*>(&Message)) != 0;
}

UINT TForm1::ShortcutOf(TItem Item) const
{
    std::vector<ACCEL> table(static_cast<size_t>(CopyAcceleratorTableW(FShortcuts, nullptr, 0)));
    CopyAcceleratorTableW(FShortcuts, table.data(), static_cast<int>(table.size()));
    for (const ACCEL& entry : table)
        if (entry.cmd == Item && entry.fVirt == FVIRTKEY)
            return entry.key;
    return 0;
}

// The command of the menu item with that identifier, as the menu table gives it.
void TForm1::RunItem(UINT Item)
{
    for (const TMenuEntry& entry : MainMenu())
        if (entry.Click && CommandOf(entry.Item) == Item)
            return (FGame.*entry.Click)();
}

void TForm1::Close()
{
    bool canClose = true;
    // A query that raised keeps the window open.
    if (Guarded([&] { FormCloseQuery(canClose); }) && canClose)
        Destroy();
}

void TForm1::ChangeDpi(int Dpi, const RECT& Suggested)
{
    FDpi = FAreaDpi = Dpi;
    SetBounds(Suggested);
    FitClientArea();
    AreaImage.SetDpi(FAreaDpi);
    FitWorkArea(WorkArea(MonitorOf(Suggested)));
}

BOOL TForm1::QueryEndSession()
{
    // Signing out asks as closing does; while a box is up its question comes first.
    if (ModalLevel() > 0)
        return FALSE;
    bool canClose = true;
    return Guarded([&] { FormCloseQuery(canClose); }) && canClose;
}

LRESULT TForm1::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_COMMAND:
        if (HIWORD(WParam) <= 1 && !LParam) // a menu item or its shortcut
            Guarded([&] { RunItem(LOWORD(WParam)); });
        return 0;
    case WM_CLOSE:
        // While a box or dialog is up the window takes no input: its handler carries on after it.
        if (ModalLevel() == 0)
            Close();
        return 0;
    case WM_DPICHANGED: // moved to a monitor of another scale
        ChangeDpi(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam));
        return 0;
    case WM_QUERYENDSESSION:
        return QueryEndSession();
    case WM_ENDSESSION:
        // The process may end at any moment after this; nothing is saved at the end anyway.
        if (WParam && ModalLevel() == 0)
            Destroy();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SYSCOMMAND:
        // The program minimises as a whole, through the window that has its taskbar button.
        if ((WParam & 0xfff0) == SC_MINIMIZE) {
            ShowWindow(GetWindow(Handle(), GW_OWNER), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // A shortcut (F10) is never the key that opens the menu bar.
        if (IsPlainShortcutSysKey(Message, WParam, LParam))
            return 0;
        break;
    default:
        break;
    }
    return TNativeWindow::WindowProc(Message, WParam, LParam);
}

void TForm1::ShowPicture(const TPicture& Picture)
{
    AreaImage.ShowPicture(Picture);
}

void TForm1::SetCaption(const std::string& Caption)
{
    if (Handle())
        SetWindowTextW(Handle(), Utf16(Caption).c_str());
}

void TForm1::SetItemEnabled(TMenuItem Item, bool Enabled)
{
    EnableMenuItem(MenuEntry(Item).OnBar ? MainMenu1 : G1, CommandOf(Item),
                   MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
}

void TForm1::SetAreaCursor(TCursor Cursor)
{
    AreaImage.SetCursor(Cursor);
}

int TForm1::ShowMessageBox(const TBox& Box)
{
    return ModalBox(Handle(), Box);
}

std::optional<int32_t> TForm1::RunGameNumberDialog(TGameNumberEntry& Entry)
{
    TForm2 dialog(Handle(), Entry);
    if (ShowModal(dialog) != mrOk)
        return std::nullopt;
    return Entry.Accepted();
}

int TForm1::RunScoreDialog(const TScoreTexts& Texts)
{
    TForm3 dialog(Handle());
    dialog.ShowScore(Texts);
    return ShowModal(dialog);
}

void TForm1::CloseWindow()
{
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}
