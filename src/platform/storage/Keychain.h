#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

namespace platform {

// Per-install secrets (the member token, the chat token, social-platform authorisations) in a
// private file of the app home: Library/Keychain/keychain.plist, folder 0700, file 0600 from
// before the first secret is written. Every change is written at once, atomically. A write that
// fails is reported on the console and leaves the file as it was; the value stays in memory and
// the whole keychain is written again at the next change. Follows Paths::home(): when the home
// changes, the next access reads the new home's file. Main thread only.
class Keychain {
public:
    static Keychain &shared();

    QVariant value(const QString &key);
    // An invalid QVariant removes the entry. True when the file holds the change.
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    bool contains(const QString &key);
    // Writes the file when an earlier write failed; true when it holds everything.
    bool synchronize();
    QString filePath() const;

    // Forgets what was read and reads the current home's file on next use.
    void resetForTesting();

private:
    Keychain() = default;
    void ensureLoaded();
    bool save();

    QString m_home;
    QVariantMap m_values;
    // The file does not hold what is in memory (a write failed).
    bool m_unsaved { false };
};

} // namespace platform
