#pragma once
// A plain copy of a rectangle of pixels between two 32-bit pictures, clipped to both. It stands
// in for QPainter::drawImage on the repaint path, which spends more on each call than on the
// pixels of a tile.

#include <QImage>
#include <QPoint>
#include <QRect>

// Copies From of Source to At in Target; what falls outside either picture is left out.
void CopyPixels(QImage& Target, QPoint At, const QImage& Source, QRect From);
