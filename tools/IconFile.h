#pragma once
// Windows icon files: one image a size, each a 32-bit bitmap with its transparency mask, as every
// Windows version reads them, but for the 256-pixel one, stored as PNG as Windows Vista and later
// read it.

#include <QImage>
#include <QString>
#include <vector>

// Writes the images, each at most 256 pixels square, into one .ico file. Throws
// std::runtime_error when the file cannot be written.
void WriteIconFile(const std::vector<QImage>& Images, const QString& Path);
