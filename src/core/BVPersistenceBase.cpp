/*
 * Loads a property-list file into an in-memory dictionary and writes the whole dictionary back
 * after every change, sending the entries named by secretKeys() to the keychain instead of the
 * file. openFile must run first: it sets the path that keychainKey and synchronize depend on, and
 * merges keychain secrets into the dictionary so every getter reads one map. m_secretsInFile ties
 * the two together: openFile raises it when the file still holds secrets, and only a successful
 * file write in synchronize lowers it.
 */
#include "core/BVPersistenceBase.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/PropertyList.h"

#include <QtCore/QFileInfo>

using platform::Keychain;
using platform::PropertyList;

const QStringList &BVPersistenceBase::secretKeys()
{
    static const QStringList s_keys { QStringLiteral("userTokenKey"), QStringLiteral("imToken"),
                                      QStringLiteral("sinaWeiboAuthData"), QStringLiteral("tenxunZoneAuthData"),
                                      QStringLiteral("qqAuthData") };
    return s_keys;
}

QString BVPersistenceBase::keychainKey(const QString &key) const
{
    // Prefixing with the file name keeps stores on different files apart, e.g. path
    // "/docs/userInformation.plist" and key "imToken" give "userInformation.plist/imToken".
    return QFileInfo(m_documnetPath).fileName() + u'/' + key;
}

void BVPersistenceBase::openFile(const QString &path)
{
    m_documnetPath = path;
    m_documnetsDic = PropertyList::readDictionary(path);
    m_secretsInFile = false;
    for (const QString &key : secretKeys()) {
        // A secret found in the file wins: the keychain is not read for it.
        if (m_documnetsDic.contains(key)) {
            // Written in the clear by an older version: move it to the keychain below.
            m_secretsInFile = true;
            continue;
        }
        // Only a valid keychain value is merged; otherwise the key stays absent.
        const QVariant secret = Keychain::shared().value(keychainKey(key));
        if (secret.isValid())
            m_documnetsDic.insert(key, secret);
    }
    // Writing at once moves the file's secrets into the keychain and out of the file.
    if (m_secretsInFile)
        synchronize();
}

void BVPersistenceBase::setValue(const QVariant &value, const QString &key)
{
    // A value whose normalized form is invalid removes the key instead of storing it.
    const QVariant stored = PropertyList::normalized(value);
    if (stored.isValid())
        m_documnetsDic.insert(key, stored);
    else
        m_documnetsDic.remove(key);
    synchronize();
}

QString BVPersistenceBase::getStringValue(const QString &key) const
{
    return PropertyList::textValue(m_documnetsDic.value(key));
}

QVariant BVPersistenceBase::getIdValue(const QString &key) const
{
    return m_documnetsDic.value(key);
}

qint64 BVPersistenceBase::getIntValue(const QString &key) const
{
    return PropertyList::integerValue(m_documnetsDic.value(key));
}

bool BVPersistenceBase::getBoolValue(const QString &key) const
{
    return PropertyList::boolValue(m_documnetsDic.value(key));
}

bool BVPersistenceBase::synchronize()
{
    // A copy, so secrets leave only what goes to disk; the dictionary keeps them for reads.
    QVariantMap plain = m_documnetsDic;
    bool secretsStored = true;
    for (const QString &key : secretKeys()) {
        // Each secret key is mirrored: a present value is stored, an absent one is removed from
        // the keychain; `&=` keeps any failure yet still tries every key.
        const QVariant secret = plain.take(key);
        secretsStored &= secret.isValid() ? Keychain::shared().setValue(keychainKey(key), secret)
                                          : Keychain::shared().remove(keychainKey(key));
    }
    // When the file holds no secrets, a keychain failure does not stop the file write.
    if (!secretsStored && m_secretsInFile) {
        // The file still holds secrets an older version wrote there; until the keychain has
        // them, rewriting the file without them would lose them.
        platform::Log::line(QStringLiteral("%1 not written: the keychain could not take its secrets").arg(m_documnetPath));
        return false;
    }
    platform::AtomicFile::Error error;
    if (PropertyList::writeFile(m_documnetPath, plain, PropertyList::FileAccess::Shared, &error)) {
        // The written file no longer holds secrets, so later keychain failures no longer block
        // writes.
        m_secretsInFile = false;
        return true;
    }
    platform::Log::line(error.description());
    return false;
}

void BVPersistenceBase::clear()
{
    // Clearing also removes every secret from the keychain through synchronize.
    m_documnetsDic.clear();
    synchronize();
}

void BVPersistenceBase::replaceAll(const QVariantMap &values)
{
    // Keys missing from `values`, secrets included, are dropped from the file and the keychain.
    m_documnetsDic.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant stored = PropertyList::normalized(it.value());
        if (stored.isValid())
            m_documnetsDic.insert(it.key(), stored);
    }
    synchronize();
}
