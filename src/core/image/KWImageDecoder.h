#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtGui/QImage>

// Every frame of an image file with its display time; a still image has one frame.
struct KWDecodedImage {
    QList<QImage> frames;
    QList<int> frameDelaysMs;
    // A smaller copy of a big still picture, drawn while it is shown fitted; null when none.
    QImage reduced;

    bool isNull() const { return frames.isEmpty(); }
    bool isAnimated() const { return frames.size() > 1; }
    // The first frame (what a still-image road shows).
    QImage image() const { return frames.value(0); }
    // The sum of the frame times, in seconds.
    double duration() const;
};

// Decodes downloaded bytes through Qt's image readers (PNG, JPEG, GIF with its frames, and the
// rest Qt reads), by content, never by name (platform::imageReaderFor). Safe on any thread.
class KWImageDecoder {
public:
    // The first frame; a null image when the bytes are not an image.
    static QImage decode(const QByteArray &data);
    // Every frame; empty when the bytes are not an image.
    static KWDecodedImage decodeAll(const QByteArray &data);
    // False for the beginning of a JPEG, PNG, GIF, WebP or BMP file without its end (a cut-short
    // download still decodes, with a grey lower part); true for whole files and other bytes.
    static bool isComplete(const QByteArray &data);
};
