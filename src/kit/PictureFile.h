#pragma once

#include <QImage>
#include <QString>

// Reads a Windows bitmap file. Returns a null image when the file is missing,
// not a regular file, not a bitmap, shorter than its header says, or larger
// than maxPixels, so a bad file never costs a crash or a memory spike.
QImage loadBitmapFile(const QString &path, qint64 maxPixels);
