#include "Blit.h"

#include <cstring>
#include <type_traits>

namespace {
constexpr size_t WholeTileRowBytes = 34 * 4;
}

// Wider moves where the processor has them: the repaint copies some 8,000 tile rows.
__attribute__((target_clones("avx2", "default"))) void CopyPixels(QImage& Target, QPoint At,
                                                                  const QImage& Source, QRect From)
{
    Q_ASSERT(Target.depth() == 32 && Source.depth() == 32);
    // Clip to the source, moving the target point along.
    const QRect inSource = From & Source.rect();
    At += inSource.topLeft() - From.topLeft();
    // Clip to the target, moving the source rectangle along.
    const QRect wanted(At, inSource.size());
    const QRect inTarget = wanted & Target.rect();
    if (inTarget.isEmpty())
        return;
    const QPoint sourceStart = inSource.topLeft() + (inTarget.topLeft() - At);
    const size_t rowBytes = static_cast<size_t>(inTarget.width()) * 4;
    const uchar* from = Source.constScanLine(sourceStart.y()) + sourceStart.x() * 4;
    uchar* to = Target.scanLine(inTarget.top()) + inTarget.left() * 4;
    const qsizetype fromStride = Source.bytesPerLine();
    const qsizetype toStride = Target.bytesPerLine();
    auto copyRows = [&](auto bytes) {
        for (int row = 0; row < inTarget.height(); ++row) {
            std::memcpy(to, from, bytes);
            from += fromStride;
            to += toStride;
        }
    };
    // A whole tile row has a size known here, which the compiler turns into a few moves.
    if (rowBytes == WholeTileRowBytes)
        copyRows(std::integral_constant<size_t, WholeTileRowBytes>());
    else
        copyRows(rowBytes);
}
