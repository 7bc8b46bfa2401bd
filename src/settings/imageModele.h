#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One background image of the content server, or one the member has downloaded.
struct imageModele {
    QString host { QStringLiteral("") };
    QString dir { QStringLiteral("") };
    QString filePath { QStringLiteral("") };
    QString fileName { QStringLiteral("") };

    static imageModele fromJson(const QJsonObject &object);
    // The stored record {"dir", "host", "filepath", "filename"}.
    QJsonObject record() const;

    // 170 x 170 (or "!square" without a dir).
    QString thumbnailUrl() const;
    // The screen's pixel size (or "!default568x2" without a dir) for a root view of that size.
    QString fullUrl(double viewWidth, double viewHeight) const;
    // What identifies a stored image.
    QString plainUrl() const;
};
