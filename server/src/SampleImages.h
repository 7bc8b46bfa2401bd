#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace server {

// Clean drawings made on request, so the repository holds no picture files. Names:
//   generated/<kind>-<width>x<height>[-<variant>].<png|jpg|jpeg>
// kind: photo (a landscape), avatar (head and shoulders), banner (stripes and a panel),
// icon (a rounded tile with a play mark), weather (a weather symbol; the variant picks which);
// 1..2048 points a side; the variant (0..99) picks the
// colours. The same name always gives the same bytes. A size segment the app puts before the
// file name ("generated/750x1334/photo-750x1334-2.jpg", the image address rule) is accepted and
// changes nothing.
class SampleImages {
public:
    struct Image {
        QByteArray bytes;
        QString contentType;
    };

    static std::optional<Image> image(const QString &name);
};

} // namespace server
