#include "AreaImage.h"

#include "Dpi.h"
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

void TAreaImage::CreateIn(HWND Parent, int Width, int Height, int Dpi)
{
    RegisterOnce({AreaClass});
    FWidth = Width;
    FHeight = Height;
    Create(AreaClass, "", WS_CHILD | WS_VISIBLE, 0, {0, 0, Scaled(Width, Dpi), Scaled(Height, Dpi)},
           Parent, nullptr);
}

void TAreaImage::SetDpi(int Dpi)
{
    SetWindowPos(Handle(), nullptr, 0, 0, Scaled(FWidth, Dpi), Scaled(FHeight, Dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

SIZE TAreaImage::ShownSize() const
{
    RECT client{};
    GetClientRect(Handle(), &client);
    return {client.right > 0 ? client.right : FWidth, client.bottom > 0 ? client.bottom : FHeight};
}

POINT TAreaImage::PicturePoint(LPARAM Point) const
{
    // The pixel of the picture that the pixel under the point shows, also left of or above it.
    auto back = [](int shown, int design, int scaled) {
        const long long product = static_cast<long long>(shown) * design;
        return static_cast<int>(product >= 0 ? product / scaled : (product - scaled + 1) / scaled);
    };
    const SIZE shown = ShownSize();
    return {back(GET_X_LPARAM(Point), FWidth, shown.cx),
            back(GET_Y_LPARAM(Point), FHeight, shown.cy)};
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
        // Each pixel of the picture becomes a block of the screen's pixels of its colour: no
        // blending, so the tiles stay as sharp as they are drawn.
        const BITMAPINFO info = TopDownBitmap(*FPicture);
        const SIZE shown = ShownSize();
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, shown.cx, shown.cy, 0, 0, FPicture->Width(), FPicture->Height(),
                      FPicture->Bits(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(Handle(), &paint);
}

void TAreaImage::ButtonDown(TMouseButton Button, LPARAM Point)
{
    // As a toolkit does: the release goes to the play area even where the pointer has left it.
    SetCapture(Handle());
    if (OnMouseDown)
        OnMouseDown(Button, PicturePoint(Point).x, PicturePoint(Point).y);
}

void TAreaImage::ButtonUp(TMouseButton Button, WPARAM Held, LPARAM Point)
{
    if (!(Held & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == Handle())
        ReleaseCapture();
    if (OnMouseUp)
        OnMouseUp(Button, PicturePoint(Point).x, PicturePoint(Point).y);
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
            OnMouseMove(PicturePoint(LParam).x, PicturePoint(LParam).y);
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
