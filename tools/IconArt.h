#pragma once
// The game's icon, drawn for each size it is shown at: the dragons' faces of the tile sheet at
// their own pixels or doubled where they fit, a single hand-set tile where they do not, and the
// large sizes enlarged pixel for pixel from the doubled one.

#include <QImage>
#include <functional>

// The face of a tile kind (1 to 36) at the sheet's own size, 17 x 28.
using TFaceOf = std::function<QImage(int Kind)>;

// The icon, Size pixels square. Sizes: 16, 24, 32, 48, 64 and whole multiples of 64.
QImage IconAtSize(const TFaceOf& FaceOf, int Size);
