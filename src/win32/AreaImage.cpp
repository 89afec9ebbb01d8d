#include "AreaImage.h"

#include "Picture.h"

#include <windowsx.h>

namespace {
const wchar_t* const AreaClass = L"poramina.TAreaImage";

BITMAPINFO TopDownBitmap(const TPicture& Picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Picture.Width();
    info.bmiHeader.biHeight = -Picture.Height(); // the top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
} // namespace

void TAreaImage::CreateIn(HWND Parent, int Width, int Height)
{
    RegisterOnce({AreaClass});
    Create(AreaClass, "", WS_CHILD | WS_VISIBLE, 0, {0, 0, Width, Height}, Parent, nullptr);
}

void TAreaImage::ShowPicture(const TPicture& Picture)
{
    FPicture = &Picture;
    if (Handle()) // none would repaint every window on the screen
        InvalidateRect(Handle(), nullptr, FALSE);
}

bool TAreaImage::PointerOver() const
{
    POINT point{};
    return GetCapture() == Handle() || (GetCursorPos(&point) && WindowFromPoint(point) == Handle());
}

void TAreaImage::SetCursor(TCursor Cursor)
{
    FCursor = LoadCursorW(nullptr, Cursor == TCursor::Hand ? IDC_HAND : IDC_ARROW);
    // WM_SETCURSOR came before the move that changed it; the pointer shows it at once.
    if (Handle() && PointerOver())
        ::SetCursor(FCursor);
}

void TAreaImage::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    if (FPicture) {
        const BITMAPINFO info = TopDownBitmap(*FPicture);
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(FPicture->Width()),
                          static_cast<DWORD>(FPicture->Height()), 0, 0, 0,
                          static_cast<UINT>(FPicture->Height()), FPicture->Bits(), &info,
                          DIB_RGB_COLORS);
    }
    EndPaint(Handle(), &paint);
}

void TAreaImage::ButtonDown(TMouseButton Button, LPARAM Point)
{
    // As a toolkit does: the release goes to the play area even where the pointer has left it.
    SetCapture(Handle());
    if (OnMouseDown)
        OnMouseDown(Button, GET_X_LPARAM(Point), GET_Y_LPARAM(Point));
}

void TAreaImage::ButtonUp(TMouseButton Button, WPARAM Held, LPARAM Point)
{
    if (!(Held & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == Handle())
        ReleaseCapture();
    if (OnMouseUp)
        OnMouseUp(Button, GET_X_LPARAM(Point), GET_Y_LPARAM(Point));
}

LRESULT TAreaImage::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the picture covers every pixel
    case WM_SETCURSOR:
        if (LOWORD(LParam) == HTCLIENT) {
            ::SetCursor(FCursor);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
        return 0;
    case WM_LBUTTONDOWN:
        ButtonDown(TMouseButton::Left, LParam);
        return 0;
    case WM_RBUTTONDOWN:
        ButtonDown(TMouseButton::Right, LParam);
        return 0;
    case WM_MBUTTONDOWN:
        ButtonDown(TMouseButton::Middle, LParam);
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(TMouseButton::Left, WParam, LParam);
        return 0;
    case WM_RBUTTONUP:
        ButtonUp(TMouseButton::Right, WParam, LParam);
        return 0;
    case WM_MBUTTONUP:
        ButtonUp(TMouseButton::Middle, WParam, LParam);
        return 0;
    default:
        break;
    }
    return TNativeWindow::WindowProc(Message, WParam, LParam);
}
