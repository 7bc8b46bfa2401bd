#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

namespace platform {

// Per-install secrets (the member token, the chat token, social-platform authorisations) in a
// private file of the app home: Library/Keychain/keychain.plist, folder 0700, file 0600 from
// before the first secret is written. Every change is written at once, atomically. Follows
// Paths::home(): when the home changes, the next access reads the new home's file. Main thread
// only.
class Keychain {
public:
    static Keychain &shared();

    QVariant value(const QString &key);
    // An invalid QVariant removes the entry.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    bool contains(const QString &key);
    QString filePath() const;

    // Forgets what was read and reads the current home's file on next use.
    void resetForTesting();

private:
    Keychain() = default;
    void ensureLoaded();
    bool save();

    QString m_home;
    QVariantMap m_values;
};

} // namespace platform
