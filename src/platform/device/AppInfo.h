#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace platform {

// One URL type the app registers: its schemes and its role (absent when the file names none).
struct UrlType {
    QStringList schemes;
    std::optional<QString> role;

    // The first scheme, or the empty text.
    QString scheme() const { return schemes.value(0); }
    bool operator==(const UrlType &) const = default;
};

// What the app package says about the app itself, read from <package>/Info.json:
//   {"bundleIdentifier": "com.brimvale.sample", "displayName": "...", "shortVersion": "1.0.0",
//    "buildVersion": "1", "urlTypes": [{"schemes": ["brimvale"], "role": "Editor"}]}
// ("scheme": "x" is accepted for a single scheme). Read from Paths::packageDir() on first use
// unless load() was called; every value can be set for tests.
class AppInfo {
public:
    static AppInfo &current();

    // False (and everything empty) when the file is missing or not a JSON object.
    bool load(const QString &packageDir);

    QString bundleIdentifier();
    QString displayName();
    QString shortVersion();
    QString buildVersion();
    QList<UrlType> urlTypes();

    void setBundleIdentifier(const QString &value) { ensureLoaded(); m_bundleIdentifier = value; }
    void setDisplayName(const QString &value) { ensureLoaded(); m_displayName = value; }
    void setShortVersion(const QString &value) { ensureLoaded(); m_shortVersion = value; }
    void setBuildVersion(const QString &value) { ensureLoaded(); m_buildVersion = value; }
    void setUrlTypes(const QList<UrlType> &value) { ensureLoaded(); m_urlTypes = value; }

    // Forgets everything; the next access reads the current package again.
    void resetForTesting();

private:
    AppInfo() = default;
    void ensureLoaded();

    bool m_loaded { false };
    QString m_bundleIdentifier;
    QString m_displayName;
    QString m_shortVersion;
    QString m_buildVersion;
    QList<UrlType> m_urlTypes;
};

} // namespace platform
