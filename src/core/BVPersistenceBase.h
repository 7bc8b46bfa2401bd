#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

// A key-value store kept in a property-list file, written (atomically) on every change. A
// failed write is reported on the console and leaves the file as it was; the values stay in
// memory and the whole dictionary is written again at the next change.
// Secret entries (secretKeys(): the member token, the chat token and the social-platform
// authorisations) are kept in platform::Keychain instead of the file; they are read and written
// by the same keys.
class BVPersistenceBase {
public:
    virtual ~BVPersistenceBase() = default;

    QString documnetPath() const { return m_documnetPath; }
    const QVariantMap &documnetsDic() const { return m_documnetsDic; }

    // An invalid (or null) value removes the entry; then the whole dictionary is written.
    void setValue(const QVariant &value, const QString &key);
    // The value's text form, or the empty text when there is none.
    QString getStringValue(const QString &key) const;
    QVariant getIdValue(const QString &key) const;
    qint64 getIntValue(const QString &key) const;
    bool getBoolValue(const QString &key) const;
    bool synchronize();
    void clear();

    static const QStringList &secretKeys();

protected:
    BVPersistenceBase() = default;
    // Sets the file and fills the dictionary from it (and the keychain).
    void openFile(const QString &path);
    void replaceAll(const QVariantMap &values);

private:
    QString keychainKey(const QString &key) const;

    QString m_documnetPath;
    QVariantMap m_documnetsDic;
    // The file on disk still holds secrets written in the clear by an older version.
    bool m_secretsInFile { false };
};
