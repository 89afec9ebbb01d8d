#pragma once
// The play area: shows an in-memory picture and reports the mouse. Everything is drawn into the
// picture first and then shown whole, so nothing flickers.

#include <QImage>
#include <QWidget>
#include <functional>

enum class TMouseButton { Left, Right, Middle };

class TAreaImage : public QWidget
{
public:
    explicit TAreaImage(QWidget* Parent = nullptr);

    QImage& Picture() { return FPicture; }
    const QImage& Picture() const { return FPicture; }
    // Shows what has been drawn into the picture.
    void ShowPicture() { update(); }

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
