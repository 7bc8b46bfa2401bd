#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class QImageReader;
class QIODevice;

namespace platform {

// The reader format of the picture whose file begins with `head` (a dozen bytes are enough), by
// its signature: "jpeg", "png", "gif", "webp" or "bmp"; empty for anything else.
QByteArray imageFormatOf(QByteArrayView head);

// A reader of the picture on `device` (open, at its start) that uses the reader its signature
// names, so that Qt does not load and ask every image plug-in installed to find out (for a PNG,
// all of them before its own reader). Bytes of no known signature, or of a format with no
// reader installed, get a reader that probes as QImage itself does.
std::unique_ptr<QImageReader> imageReaderFor(QIODevice &device);

// The picture read through imageReaderFor(); a null image when the bytes are not a picture that
// Qt reads.
QImage readImage(const QByteArray &data);
QImage readImage(const QString &path);

} // namespace platform
