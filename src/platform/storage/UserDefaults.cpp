/*
 * Stores app preferences in a plist under Library/Preferences, named after the bundle identifier.
 * The whole dictionary is kept in memory and reloaded whenever that path changes. Keys listed in
 * secretKeys() are routed to the Keychain for reads, writes and removals, and any found in the
 * plain file are moved there on load and before each save. Every change is normalized and written
 * at once; a failed write sets m_unsaved, so the next change or synchronize() retries. Registered
 * defaults live only in memory and answer when no store holds the key.
 */
#include "platform/storage/UserDefaults.h"

#include "platform/device/AppInfo.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PropertyList.h"

#include <algorithm>

namespace platform {
namespace {

QString fileNameFor(const QString &bundleIdentifier)
{
    // Characters other than letters, digits, '.', '-' and '_' become '_', and a leading dot gets
    // '_' in front. For example, "my app/x" gives "my_app_x.plist".
    QString name = bundleIdentifier.isEmpty() ? QStringLiteral("com.brimvale.app") : bundleIdentifier;
    for (QChar &c : name) {
        const bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'.' || c == u'-' || c == u'_';
        if (!safe)
            c = u'_';
    }
    if (name.startsWith(u'.'))
        name.prepend(u'_');
    return name + QStringLiteral(".plist");
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults s_defaults;
    return s_defaults;
}

const QStringList &UserDefaults::secretKeys()
{
    static const QStringList s_keys { QStringLiteral("userTokenKey"), QStringLiteral("im_token"),
                                      QStringLiteral("SinaWeiboAuthData"), QStringLiteral("QQAuthData"),
                                      QStringLiteral("tenxunZoneAuthData") };
    return s_keys;
}

bool UserDefaults::isSecretKey(const QString &key)
{
    return secretKeys().contains(key);
}

QString UserDefaults::currentPath() const
{
    return Paths::library() + QStringLiteral("/Preferences/")
        + fileNameFor(AppInfo::current().bundleIdentifier());
}

QString UserDefaults::filePath()
{
    ensureLoaded();
    return m_path;
}

void UserDefaults::ensureLoaded()
{
    const QString path = currentPath();
    // Returns at once while the home and the bundle identifier give the same path.
    if (path == m_path)
        return;
    m_path = path;
    m_values = PropertyList::readDictionary(path);
    m_unsaved = false;
    // Secrets found in a freshly read file are moved out, and the file is rewritten without them
    // at once.
    if (moveSecretsToKeychain())
        save();
}

bool UserDefaults::moveSecretsToKeychain()
{
    bool moved = false;
    for (const QString &key : secretKeys()) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            continue;
        // Until the keychain holds it, the plain file keeps its copy: nothing stored is lost.
        const bool stored = Keychain::shared().contains(key) ? Keychain::shared().synchronize()
                                                             : Keychain::shared().setValue(key, it.value());
        // For a key the keychain already holds, its value is kept and only its pending write is
        // retried. A secret the keychain could not store stays in m_values until a later save() or
        // synchronize().
        if (!stored)
            continue;
        m_values.erase(it);
        moved = true;
    }
    return moved;
}

bool UserDefaults::save()
{
    // Runs before every write, so each secret the keychain accepts is stripped from what reaches
    // the plain file.
    moveSecretsToKeychain();
    AtomicFile::Error error;
    m_unsaved = !PropertyList::writeFile(m_path, m_values, PropertyList::FileAccess::Shared, &error);
    if (m_unsaved)
        Log::line(QStringLiteral("UserDefaults: %1; kept in memory, written again at the next change").arg(error.description()));
    return !m_unsaved;
}

QVariant UserDefaults::value(const QString &key)
{
    ensureLoaded();
    // A secret key reads only from the keychain; a missing secret falls through to the registered
    // defaults.
    if (isSecretKey(key)) {
        const QVariant secret = Keychain::shared().value(key);
        if (secret.isValid())
            return secret;
    } else {
        const auto it = m_values.constFind(key);
        if (it != m_values.cend())
            return it.value();
    }
    return m_registered.value(key);
}

bool UserDefaults::hasStoredValue(const QString &key)
{
    ensureLoaded();
    return isSecretKey(key) ? Keychain::shared().contains(key) : m_values.contains(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    ensureLoaded();
    const QVariant stored = PropertyList::normalized(value);
    if (!stored.isValid()) {
        removeObjectForKey(key);
        return;
    }
    if (isSecretKey(key)) {
        // Secrets skip the plain file; the keychain writes them itself.
        Keychain::shared().setValue(key, stored);
        return;
    }
    const auto it = m_values.constFind(key);
    // As in the keychain, a value of a different type counts as a change, and an unchanged value
    // only retries a failed write.
    if (it != m_values.cend() && it.value() == stored && it.value().typeId() == stored.typeId()) {
        if (m_unsaved)
            save();
        return;
    }
    m_values.insert(key, stored);
    save();
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    ensureLoaded();
    if (isSecretKey(key)) {
        Keychain::shared().remove(key);
        return;
    }
    // A key that was not there still retries a pending failed write.
    if (m_values.remove(key) > 0 || m_unsaved)
        save();
}

QString UserDefaults::stringForKey(const QString &key)
{
    return PropertyList::textValue(value(key));
}

qint64 UserDefaults::integerForKey(const QString &key)
{
    return PropertyList::integerValue(value(key));
}

double UserDefaults::doubleForKey(const QString &key)
{
    return PropertyList::doubleValue(value(key));
}

bool UserDefaults::boolForKey(const QString &key)
{
    return PropertyList::boolValue(value(key));
}

QVariantList UserDefaults::arrayForKey(const QString &key)
{
    const QVariant v = value(key);
    // Only a stored list qualifies; any other type gives an empty list rather than being
    // converted.
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key)
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QDateTime UserDefaults::dateForKey(const QString &key)
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QPointF UserDefaults::pointForKey(const QString &key)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QPointF || v.typeId() == QMetaType::QPoint)
        return v.toPointF();
    // Stored points are "{x, y}" text, since normalized() turns points into text.
    if (v.typeId() == QMetaType::QString)
        return PropertyList::pointFromText(v.toString());
    return {};
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        // Defaults are normalized like stored values so getters see the same types. They are never
        // written to disk, and a later call replaces any keys it repeats.
        const QVariant v = PropertyList::normalized(it.value());
        if (v.isValid())
            m_registered.insert(it.key(), v);
    }
}

bool UserDefaults::synchronize()
{
    ensureLoaded();
    // Every change is written when it is made: only a write that failed, or a secret still
    // waiting for the keychain, is left to do. Rewriting an unchanged file would cost a flush to
    // disk on the calling (main) thread each time a screen synchronizes.
    const bool secretWaiting = std::any_of(secretKeys().cbegin(), secretKeys().cend(),
                                           [this](const QString &key) { return m_values.contains(key); });
    return m_unsaved || secretWaiting ? save() : true;
}

void UserDefaults::resetForTesting()
{
    m_path.clear();
    m_values.clear();
    m_registered.clear();
    m_unsaved = false;
    // Resetting the keychain too makes the next access of either one reload from the current home.
    Keychain::shared().resetForTesting();
}

} // namespace platform
