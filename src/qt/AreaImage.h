#pragma once
// The play area: shows the game's finished picture and reports the mouse. Everything is drawn
// into the picture first and then shown whole, so nothing flickers.

#include "Window.h"

#include <QImage>
#include <QWidget>
#include <functional>

class TPicture;

class TAreaImage : public QWidget
{
public:
    explicit TAreaImage(QWidget* Parent = nullptr);

    // What the play area shows: the picture last handed to ShowPicture, without a copy.
    const QImage& Picture() const { return FPicture; }
    void ShowPicture(const TPicture& Picture);

    std::function<void(TMouseButton, int, int)> OnMouseDown;
    std::function<void(int, int)> OnMouseMove;
    std::function<void(TMouseButton, int, int)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
};
