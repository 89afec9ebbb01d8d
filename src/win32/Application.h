#pragma once
// What the whole program shares on Windows: the error box, the one way a handler's exception is
// caught and shown, the program's font, and the message loop.

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

// The error box: a stop icon, one OK button, the application title "poramina" as caption; a
// message whose last character sorts after "." gets one appended. Owned by the window on top.
void ShowException(const std::exception& Error);
void ShowException(const std::string& Message);

// Runs a handler and shows what it throws; the handler ends there and the program carries on.
// False when it raised.
template <class Handler> bool Guarded(Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

// "ＭＳ Ｐゴシック", 12 pixels high at 96 dots per inch and scaled to Dpi, in the Shift-JIS
// character set; made once for each scale and kept. Where that face is missing, the first Japanese
// face of ProgramFace's list that the system has.
HFONT ProgramFont(int Dpi);
std::wstring ProgramFace();
// The first of Faces the system has with Japanese glyphs; the first one when it has none of them.
std::wstring FirstInstalledFace(const std::vector<std::wstring>& Faces);

// Shows the main window as the program's start asks: minimised, the program goes to its taskbar
// button as a whole, and the button brings the main window back; maximised, it opens as designed.
void ShowAtStart(HWND MainWindow, int Show);

class TForm1;
// Handles one message taken from the queue, the main window's shortcuts first; false for WM_QUIT.
bool ProcessMessage(TForm1& Form, const MSG& Message);
// Runs the message loop until the main window has closed; returns the program's exit code.
int RunMessageLoop(TForm1& Form);
