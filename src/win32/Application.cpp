#include "Application.h"

#include "Boxes.h"
#include "Dpi.h"
#include "GameForm.h"
#include "Modal.h"
#include "Texts.h"

#include <map>

void ShowException(const std::string& Message)
{
    ModalBox(ActiveOwner(), ErrorMessageBox(Message));
}

void ShowException(const std::exception& Error)
{
    ShowException(std::string(Error.what()));
}

namespace {
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found)
{
    *reinterpret_cast<bool*>(Found) = true;
    return 0;
}

bool FaceInstalled(const std::wstring& Face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    Face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}
} // namespace

std::wstring FirstInstalledFace(const std::vector<std::wstring>& Faces)
{
    for (const std::wstring& face : Faces)
        if (FaceInstalled(face))
            return face;
    return Faces.front();
}

std::wstring ProgramFace()
{
    // A Japanese Windows has the first; elsewhere the supplemental fonts name it in English, and
    // Windows 10 and 11 bring the UI faces with all their Japanese glyphs.
    static const std::wstring face =
        FirstInstalledFace({L"ＭＳ Ｐゴシック", L"MS PGothic", L"Yu Gothic UI", L"Meiryo UI"});
    return face;
}

HFONT ProgramFont(int Dpi)
{
    static std::map<int, HFONT> fonts; // one for each scale met, kept
    HFONT& font = fonts[Dpi];
    if (!font)
        font = CreateFontW(-Scaled(12, Dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, ProgramFace().c_str());
    return font;
}

namespace {
bool Minimising(int Show)
{
    return Show == SW_MINIMIZE || Show == SW_SHOWMINIMIZED || Show == SW_SHOWMINNOACTIVE ||
           Show == SW_FORCEMINIMIZE;
}
} // namespace

void ShowAtStart(HWND MainWindow, int Show)
{
    // Windows may take the first show's command from the starting program whatever is passed, so
    // a window that came up minimised or maximised all the same is put back.
    const bool minimised = Minimising(Show);
    ShowWindow(MainWindow, minimised                  ? SW_SHOWNOACTIVATE
                           : Show == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL
                                                      : Show);
    if (IsIconic(MainWindow) || IsZoomed(MainWindow))
        ShowWindow(MainWindow, minimised ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
    // The window with the taskbar button goes down instead, taking the main window with it.
    if (minimised)
        ShowWindow(GetWindow(MainWindow, GW_OWNER), SW_SHOWMINNOACTIVE);
}

bool ProcessMessage(TForm1& Form, const MSG& Message)
{
    if (Message.message == WM_QUIT)
        return false;
    if (!Form.TranslateShortcut(Message)) {
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
    return true;
}

int RunMessageLoop(TForm1& Form)
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        ProcessMessage(Form, message);
    return static_cast<int>(message.wParam);
}
