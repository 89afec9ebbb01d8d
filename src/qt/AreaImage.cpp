/*
 * Shows the game's picture in a fixed-size widget and turns Qt mouse events into the three
 * callbacks the main window sets. ShowPicture points the widget's image at the game's pixel buffer
 * and schedules a repaint. paintEvent then copies only the rectangle Qt asks for. Buttons other
 * than left, right and middle are dropped.
 */
#include "AreaImage.h"

#include "Geometry.h"
#include "Picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <optional>

namespace {
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::Left;
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return std::nullopt;
    }
}

QPoint PointOf(const QMouseEvent* event)
{
    return event->position().toPoint();
}
} // namespace

TAreaImage::TAreaImage(QWidget* Parent)
    : QWidget(Parent), FPicture(AreaWidth, AreaHeight, QImage::Format_RGB32)
{
    // Until the first ShowPicture the area shows white from its own buffer.
    FPicture.fill(Qt::white);
    setFixedSize(AreaWidth, AreaHeight);
    setMouseTracking(true);
    // Opaque painting is possible because paintEvent covers every pixel of its rectangle from the
    // picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TAreaImage::ShowPicture(const TPicture& Picture)
{
    // A view of the game's own pixels: the game keeps the buffer in place between repaints.
    const auto* bits = reinterpret_cast<const uchar*>(Picture.Bits());
    // A new QImage is made only when the buffer's address changes. With the same address, update
    // alone shows the new pixels, because FPicture reads that memory directly. Each row is Width ×
    // 4 bytes; for example, 640 pixels give 2560 bytes per line.
    if (FPicture.constBits() != bits)
        FPicture = QImage(bits, Picture.Width(), Picture.Height(),
                          Picture.Width() * static_cast<qsizetype>(sizeof(uint32_t)),
                          QImage::Format_RGB32);
    update();
}

void TAreaImage::paintEvent(QPaintEvent* Event)
{
    QPainter painter(this);
    painter.drawImage(Event->rect(), FPicture, Event->rect());
}

void TAreaImage::mousePressEvent(QMouseEvent* Event)
{
    const auto button = ButtonOf(Event->button());
    if (button && OnMouseDown)
        OnMouseDown(*button, PointOf(Event).x(), PointOf(Event).y());
}

void TAreaImage::mouseMoveEvent(QMouseEvent* Event)
{
    // Mouse tracking is on, so moves arrive even with no button held, and they carry no button.
    if (OnMouseMove)
        OnMouseMove(PointOf(Event).x(), PointOf(Event).y());
}

void TAreaImage::mouseReleaseEvent(QMouseEvent* Event)
{
    const auto button = ButtonOf(Event->button());
    if (button && OnMouseUp)
        OnMouseUp(*button, PointOf(Event).x(), PointOf(Event).y());
}
