/*
 * Keeps the keychain dictionary in memory, loaded lazily by ensureLoaded(), which every public
 * accessor calls first so that a change of Paths::home() swaps in the new home's file. Each change
 * is normalized through PropertyList, compared with the stored entry, and written by save() with
 * owner-only access. m_unsaved records a failed write, so the next change, removal or
 * synchronize() writes the whole map again. Every secret text that is loaded or stored is
 * registered with Log.
 */
#include "platform/storage/Keychain.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PropertyList.h"

namespace platform {
namespace {

QString keychainPath(const QString &home)
{
    return home + QStringLiteral("/Library/Keychain/keychain.plist");
}

// Texts held here never reach the console, wherever they appear in a line.
void registerWithLog(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        Log::addSecretValue(value.toString());
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // In a map, only entries whose key contains "token" or "secret" (any case) are
            // followed. For example, {"accessToken": "abc", "name": "x"} registers "abc" but not
            // "x". Lists are never searched.
            if (it.key().contains(QLatin1String("token"), Qt::CaseInsensitive)
                || it.key().contains(QLatin1String("secret"), Qt::CaseInsensitive))
                registerWithLog(it.value());
        }
    }
}

} // namespace

Keychain &Keychain::shared()
{
    static Keychain s_keychain;
    return s_keychain;
}

void Keychain::ensureLoaded()
{
    const QString home = Paths::home();
    // Comparing with the last loaded home makes this a no-op until Paths::home() changes; an empty
    // m_home after resetForTesting forces a reload.
    if (home == m_home)
        return;
    m_home = home;
    m_values = PropertyList::readDictionary(keychainPath(home));
    m_unsaved = false;
    for (const QVariant &value : std::as_const(m_values))
        registerWithLog(value);
}

QString Keychain::filePath() const
{
    return keychainPath(m_home.isEmpty() ? Paths::home() : m_home);
}

QVariant Keychain::value(const QString &key)
{
    ensureLoaded();
    return m_values.value(key);
}

bool Keychain::contains(const QString &key)
{
    ensureLoaded();
    return m_values.contains(key);
}

bool Keychain::setValue(const QString &key, const QVariant &value)
{
    ensureLoaded();
    const QVariant stored = PropertyList::normalized(value);
    if (!stored.isValid())
        return remove(key);
    const auto it = m_values.constFind(key);
    // The type check makes equal values of different types, such as qint64 1 and double 1.0, count
    // as a change, so the stored type follows the latest write.
    if (it != m_values.cend() && it.value() == stored && it.value().typeId() == stored.typeId())
        return m_unsaved ? save() : true;
    registerWithLog(stored);
    m_values.insert(key, stored);
    return save();
}

bool Keychain::remove(const QString &key)
{
    ensureLoaded();
    // A key that was not there still retries a pending failed write.
    if (m_values.remove(key) > 0 || m_unsaved)
        return save();
    return true;
}

bool Keychain::synchronize()
{
    ensureLoaded();
    return m_unsaved ? save() : true;
}

bool Keychain::save()
{
    AtomicFile::Error error;
    m_unsaved = !PropertyList::writeFile(keychainPath(m_home), m_values, PropertyList::FileAccess::OwnerOnly, &error);
    if (m_unsaved)
        Log::line(QStringLiteral("Keychain: %1; kept in memory, written again at the next change").arg(error.description()));
    return !m_unsaved;
}

void Keychain::resetForTesting()
{
    m_home.clear();
    m_values.clear();
    m_unsaved = false;
}

} // namespace platform
