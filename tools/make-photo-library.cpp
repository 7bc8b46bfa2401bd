// Fills an empty photo library folder with generated pictures in two albums, so the image
// picker has something to show:  make-photo-library HOME/PhotoLibrary
#include "platform/vendor/PhotoLibrary.h"

#include <QtGui/QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-photo-library FOLDER\n");
        return 2;
    }
    const int written = platform::vendor::PhotoLibrary::fillWithSamples(QString::fromLocal8Bit(argv[1]));
    if (written > 0)
        std::printf("photo library: %d pictures written to %s\n", written, argv[1]);
    return 0;
}
