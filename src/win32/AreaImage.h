#pragma once
// The play area: shows the game's finished picture and reports the mouse. Everything is drawn
// into the picture first and then copied to the screen whole, with no background erased in
// between, so nothing flickers.

#include "NativeWindow.h"
#include "Window.h"

#include <functional>

class TPicture;

class TAreaImage : public TNativeWindow
{
public:
    // A child filling Parent's client area from its top-left corner: the picture's Width x Height
    // pixels, shown scaled to Dpi. The mouse reports points in the picture's pixels.
    void CreateIn(HWND Parent, int Width, int Height, int Dpi);
    void SetDpi(int Dpi);

    // What the play area shows: the picture last handed to ShowPicture, without a copy.
    const TPicture* Picture() const { return FPicture; }
    void ShowPicture(const TPicture& Picture);
    void SetCursor(TCursor Cursor);
    HCURSOR Cursor() const { return FCursor; }

    std::function<void(TMouseButton, int, int)> OnMouseDown;
    std::function<void(int, int)> OnMouseMove;
    std::function<void(TMouseButton, int, int)> OnMouseUp;

protected:
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    void Paint();
    void ButtonDown(TMouseButton Button, LPARAM Point);
    void ButtonUp(TMouseButton Button, WPARAM Held, LPARAM Point);
    bool PointerOver() const;
    SIZE ShownSize() const;
    POINT PicturePoint(LPARAM Point) const;

    const TPicture* FPicture = nullptr;
    int FWidth = 0, FHeight = 0; // the picture's size
    HCURSOR FCursor = LoadCursorW(nullptr, IDC_ARROW);
};
