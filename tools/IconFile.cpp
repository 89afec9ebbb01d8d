#include "IconFile.h"

#include <QBuffer>
#include <QFile>
#include <cstdint>
#include <stdexcept>

namespace {
void Put16(QByteArray& Out, int Value)
{
    Out.append(static_cast<char>(Value & 0xff));
    Out.append(static_cast<char>((Value >> 8) & 0xff));
}

void Put32(QByteArray& Out, uint32_t Value)
{
    Put16(Out, static_cast<int>(Value & 0xffff));
    Put16(Out, static_cast<int>(Value >> 16));
}

// One icon image as the file stores it: a bitmap header of twice the height (colour and mask),
// the colour rows bottom-up in BGRA, then the mask rows, one bit a pixel, set where transparent.
QByteArray IconImage(const QImage& Picture)
{
    const QImage image = Picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width(), height = image.height();
    const int maskRowBytes = ((width + 31) / 32) * 4;
    QByteArray out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(2 * height));
    Put16(out, 1);  // planes
    Put16(out, 32); // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, static_cast<uint32_t>(width * height * 4 + maskRowBytes * height));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // resolution and palette
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(static_cast<char>(qBlue(pixel)));
            out.append(static_cast<char>(qGreen(pixel)));
            out.append(static_cast<char>(qRed(pixel)));
            out.append(static_cast<char>(qAlpha(pixel)));
        }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}
// The largest size as Windows Vista and later store it: a PNG file, a fraction of the bitmap.
QByteArray PngImage(const QImage& Picture)
{
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !Picture.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode an icon image as PNG");
    return out;
}
} // namespace

void WriteIconFile(const std::vector<QImage>& Images, const QString& Path)
{
    QByteArray file;
    Put16(file, 0); // reserved
    Put16(file, 1); // an icon, not a cursor
    Put16(file, static_cast<int>(Images.size()));
    std::vector<QByteArray> bodies;
    for (const QImage& image : Images) {
        if (image.width() > 256 || image.height() > 256)
            throw std::runtime_error("icon image larger than 256 pixels");
        bodies.push_back(image.width() == 256 ? PngImage(image) : IconImage(image));
    }
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(Images.size());
    for (size_t i = 0; i < Images.size(); ++i) {
        // 0 stands for 256 in the one-byte sizes.
        file.append(static_cast<char>(Images[i].width() & 0xff));
        file.append(static_cast<char>(Images[i].height() & 0xff));
        file.append('\0'); // no palette
        file.append('\0');
        Put16(file, 1);  // planes
        Put16(file, 32); // bits per pixel
        Put32(file, static_cast<uint32_t>(bodies[i].size()));
        Put32(file, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        file.append(body);
    QFile out(Path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        throw std::runtime_error("cannot write " + Path.toStdString());
}
