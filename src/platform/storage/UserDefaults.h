#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

namespace platform {

// The app's typed settings, persisted as a property list in
// <home>/Library/Preferences/<bundle id>.plist. Every change is written at once (atomically,
// synced), so a value survives a crash right after it was set; setting an unchanged value
// writes nothing. A write that fails (a full disk) is reported on the console and leaves the
// file as it was; the values stay in memory and are written again at the next change.
//
// The secret keys (secretKeys(): the member token, the chat token, the social-platform
// authorisations) are kept in Keychain instead of the plain file; they are read and written by
// the same keys, so callers need not know. A secret found in an older plain file moves to the
// keychain when the file is read.
//
// Follows Paths::home() and the bundle identifier: when either changes, the next access reads
// the new file. Main thread only.
class UserDefaults {
public:
    static UserDefaults &standard();

    static const QStringList &secretKeys();
    static bool isSecretKey(const QString &key);

    // The stored value, else the registered default, else an invalid QVariant. Values read back
    // in property-list types (PropertyList::normalized): integers qint64, maps QVariantMap...
    QVariant value(const QString &key);
    // An invalid (or null) QVariant removes the key. Points are stored as "{x, y}" texts.
    void setValue(const QString &key, const QVariant &value);
    void removeObjectForKey(const QString &key);
    bool hasStoredValue(const QString &key);

    // Loose conversions as elsewhere in the program: numbers as text, "12abc" as 12, "YES" and
    // "1" as true. Missing or unconvertible values give an empty/zero/false/invalid result.
    QString stringForKey(const QString &key);
    qint64 integerForKey(const QString &key);
    double doubleForKey(const QString &key);
    bool boolForKey(const QString &key);
    QVariantList arrayForKey(const QString &key);
    QVariantMap dictionaryForKey(const QString &key);
    QDateTime dateForKey(const QString &key);
    QPointF pointForKey(const QString &key);

    void setString(const QString &key, const QString &value) { setValue(key, value); }
    void setInteger(const QString &key, qint64 value) { setValue(key, value); }
    void setDouble(const QString &key, double value) { setValue(key, value); }
    void setBool(const QString &key, bool value) { setValue(key, value); }
    void setPoint(const QString &key, const QPointF &value) { setValue(key, value); }

    // Answer for keys with nothing stored; never written to the file.
    void registerDefaults(const QVariantMap &defaults);

    // Writes the file (changes are already written; this mends a failed earlier write).
    bool synchronize();
    QString filePath();

    // Forgets registered defaults and what was read; the next access reads the current home.
    // Resets the keychain too.
    void resetForTesting();

private:
    UserDefaults() = default;
    void ensureLoaded();
    QString currentPath() const;
    bool save();
    // Moves secrets found in the plain file to the keychain; true when any moved.
    bool moveSecretsToKeychain();

    QString m_path;
    QVariantMap m_values;
    QVariantMap m_registered;
    // The file does not hold what is in memory (a write failed).
    bool m_unsaved { false };
};

} // namespace platform
