#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>

namespace platform {

// The device the app runs on, as the screens see it: a phone-sized screen in points. Every
// value can be set for tests; resetForTesting() returns to the real ones.
class Device {
public:
    // The phone's own numbering (0 unknown, 1 portrait, ... 6 face down), which screens store.
    enum class Orientation {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,  // turned a quarter to the left: the bottom edge on the right
        LandscapeRight = 4, // turned a quarter to the right: the bottom edge on the left
        FaceUp = 5,
        FaceDown = 6,
    };
    enum class Turn { Left, Right };
    enum class UserInterfaceIdiom { Phone, Pad };

    // Posted with the device as sender, on the main thread, when the orientation changes.
    static inline const QString OrientationDidChangeNotification =
        QStringLiteral("UIDeviceOrientationDidChangeNotification");

    static bool isLandscape(Orientation value)
    {
        return value == Orientation::LandscapeLeft || value == Orientation::LandscapeRight;
    }
    static bool isPortrait(Orientation value)
    {
        return value == Orientation::Portrait || value == Orientation::PortraitUpsideDown;
    }
    // The orientation after a quarter turn of a device held upright (unknown, face up and face
    // down count as portrait).
    static Orientation turned(Orientation from, Turn turn);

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
    // A change posts OrientationDidChangeNotification once; the same orientation again posts
    // nothing. Called off the main thread, the change and its notice happen on the main thread.
    void setOrientation(Orientation value);
    // Turns the device a quarter (the window's developer keys do this).
    void turn(Turn turn) { setOrientation(turned(m_orientation, turn)); }
    void setIdentifierForVendor(const QString &value) { m_identifierForVendor = value; }

    // A phone unless set.
    UserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { m_idiom = idiom; }
    bool isPad() const { return m_idiom == UserInterfaceIdiom::Pad; }
    // Whether apps may hand over to one another and come back (yes unless set).
    bool isMultitaskingSupported() const { return m_multitasking; }
    void setMultitaskingSupported(bool supported) { m_multitasking = supported; }
    // The name the owner gave the device ("iPhone" unless set).
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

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
    UserInterfaceIdiom m_idiom { UserInterfaceIdiom::Phone };
    bool m_multitasking { true };
    QString m_name { QStringLiteral("iPhone") };
};

} // namespace platform
