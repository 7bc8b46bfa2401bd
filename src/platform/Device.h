#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>

namespace platform {

// The device the app runs on, as the screens see it: a phone-sized screen in points. Every
// value can be set for tests; resetForTesting() returns to the real ones.
class Device {
public:
    enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

    static Device &current();

    // The hardware model identifier (the machine name, e.g. "x86_64").
    QString modelIdentifier() const;
    QString systemName() const;
    QString systemVersion() const;
    // Points; 375 x 667 unless set.
    QSizeF screenSize() const { return m_screenSize; }
    double scale() const { return m_scale; }
    Orientation orientation() const { return m_orientation; }
    // A UUID text (upper case, no braces) made once per app home and kept in the
    // user defaults.
    QString identifierForVendor() const;

    void setModelIdentifier(const QString &value) { m_modelIdentifier = value; }
    void setSystemName(const QString &value) { m_systemName = value; }
    void setSystemVersion(const QString &value) { m_systemVersion = value; }
    void setScreenSize(const QSizeF &value) { m_screenSize = value; }
    void setScale(double value) { m_scale = value; }
    void setOrientation(Orientation value) { m_orientation = value; }
    void setIdentifierForVendor(const QString &value) { m_identifierForVendor = value; }

    void resetForTesting();

    static constexpr double defaultWidth = 375.0;
    static constexpr double defaultHeight = 667.0;

private:
    Device() = default;

    std::optional<QString> m_modelIdentifier;
    std::optional<QString> m_systemName;
    std::optional<QString> m_systemVersion;
    std::optional<QString> m_identifierForVendor;
    QSizeF m_screenSize { defaultWidth, defaultHeight };
    double m_scale { 2.0 };
    Orientation m_orientation { Orientation::Portrait };
};

} // namespace platform
