#include "Application.h"

#include "GameForm.h"
#include "Modal.h"
#include "Texts.h"

void ShowException(const std::string& Message)
{
    ModalBox(ActiveOwner(), ErrorBoxText(Message), ApplicationTitle, TButtons::Ok, TBoxIcon::Stop);
}

void ShowException(const std::exception& Error)
{
    ShowException(std::string(Error.what()));
}

HFONT ProgramFont()
{
    static const HFONT font = CreateFontW(
        -12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
    return font;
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
