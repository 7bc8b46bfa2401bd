/*
 * Reads named JSON files from the package's ConfigureFiles folder on every request, parses them
 * again unless the bytes match those of the last parse, and writes each file's problem to the
 * console once. load() reads and parses through the shared cache, checked() adds the object-root
 * rule, and readChecked() decides whether to report and turns any problem into Undefined. One
 * mutex guards the cache switch, the cache and the record of reported problems, while parsing and
 * logging run outside it.
 */
#include "core/config/ConfigurationFiles.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

// The bytes a document was parsed from: a file rewritten within one tick of the clock keeps its
// size and time stamp, so only the contents tell whether the parse still holds.
struct CachedDocument {
    QByteArray bytes;
    QJsonValue root;
    QString problem;
};

// Process-wide state created on first use by state(); every access to its members happens with its
// mutex held.
struct State {
    QMutex mutex;
    bool cacheEnabled = true;
    // Keyed by absolute package path; a failed parse is cached together with its problem.
    QHash<QString, CachedDocument> cache;
    // The problem last written to the console for each file, so that it is written once.
    QHash<QString, QString> reported;
};

State &state()
{
    static State s_state;
    return s_state;
}

struct Outcome {
    QJsonValue root;
    QString problem;
    // Set only when the file does not exist, so readChecked() can stay silent under
    // Missing::Ignore; refused names and unreadable files leave it false and are reported by
    // read() and readObject() whatever the Missing setting.
    bool missing = false;
};

Outcome parse(const QByteArray &bytes, const QString &relative)
{
    Outcome outcome;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        outcome.problem = QStringLiteral("Configuration file %1 is not valid JSON: %2 at offset %3")
                              .arg(relative, error.errorString())
                              .arg(error.offset);
        return outcome;
    }
    // Without a parse error the root is the document's object, or else its array; whether an
    // object is required is decided later in checked().
    outcome.root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    return outcome;
}

Outcome load(const QString &name)
{
    const QString relative = ConfigurationFiles::relativePath(name);
    // The name must be one bare file name: an empty name, any slash or backslash, or ".." anywhere
    // (so "a..b" as well) is refused before any path is opened. Example: "system" maps to
    // ConfigureFiles/system.json.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))) {
        Outcome refused;
        refused.problem = QStringLiteral("Configuration file name refused: %1").arg(relative);
        return refused;
    }
    const QString path = platform::Paths::packageFile(relative);
    const QFileInfo info(path);
    // A directory at that path counts as missing too.
    if (!info.isFile()) {
        Outcome missing;
        missing.missing = true;
        missing.problem = QStringLiteral("Configuration file %1 is missing from the package").arg(relative);
        return missing;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Outcome unreadable;
        unreadable.problem = QStringLiteral("Configuration file %1 cannot be read").arg(relative);
        return unreadable;
    }
    // Read in full before the cache is consulted, because equal bytes are the only test of whether
    // a cached parse still holds.
    const QByteArray bytes = file.readAll();

    State &s = state();
    {
        // The lock is dropped before parsing so other files can be looked up meanwhile; two
        // threads missing on one file may both parse it, and the later insert wins.
        QMutexLocker lock(&s.mutex);
        if (s.cacheEnabled) {
            const auto it = s.cache.constFind(path);
            if (it != s.cache.constEnd() && it->bytes == bytes)
                return Outcome { it->root, it->problem, false };
        }
    }
    Outcome outcome = parse(bytes, relative);
    QMutexLocker lock(&s.mutex);
    // Tested again under the new lock, since setCacheEnabled(false) may have run during the parse.
    if (s.cacheEnabled)
        s.cache.insert(path, CachedDocument { bytes, outcome.root, outcome.problem });
    return outcome;
}

void report(const QString &name, const QString &problem)
{
    const QString key = platform::Paths::packageFile(ConfigurationFiles::relativePath(name));
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // An empty problem means the file is fine now: forgetting the last message lets the same
    // problem be written again if it returns. Example: invalid, logged; fixed, forgotten; broken
    // the same way again, logged again.
    if (problem.isEmpty()) {
        s.reported.remove(key);
        return;
    }
    if (s.reported.value(key) == problem)
        return;
    s.reported.insert(key, problem);
    // The console write happens after the unlock so it never holds up other readers.
    lock.unlock();
    platform::Log::line(problem);
}

Outcome checked(const QString &name, bool requireObject)
{
    Outcome outcome = load(name);
    // The object rule applies only to a file that otherwise loaded cleanly, so a parse, missing or
    // unreadable message is never replaced.
    if (outcome.problem.isEmpty() && requireObject && !outcome.root.isObject()) {
        outcome.problem = QStringLiteral("Configuration file %1 does not hold a JSON object")
                              .arg(ConfigurationFiles::relativePath(name));
        outcome.root = QJsonValue(QJsonValue::Undefined);
    }
    return outcome;
}

QJsonValue readChecked(const QString &name, ConfigurationFiles::Missing missing, bool requireObject)
{
    const Outcome outcome = checked(name, requireObject);
    // A clean result also goes through report(), which clears that file's record.
    if (!outcome.missing || missing == ConfigurationFiles::Missing::Report)
        report(name, outcome.problem);
    return outcome.problem.isEmpty() ? outcome.root : QJsonValue(QJsonValue::Undefined);
}

} // namespace

QString ConfigurationFiles::relativePath(const QString &name)
{
    return QStringLiteral("ConfigureFiles/") + name + QStringLiteral(".json");
}

QJsonValue ConfigurationFiles::read(const QString &name, Missing missing)
{
    return readChecked(name, missing, false);
}

QJsonValue ConfigurationFiles::readObject(const QString &name, Missing missing)
{
    return readChecked(name, missing, true);
}

QString ConfigurationFiles::problem(const QString &name, bool requireObject)
{
    // Runs the same checks as read() but writes nothing and leaves the reported record untouched.
    return checked(name, requireObject).problem;
}

void ConfigurationFiles::setCacheEnabled(bool enabled)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.cacheEnabled = enabled;
    // Cleared on either setting, so re-enabling starts empty; the reported record is kept.
    s.cache.clear();
}

bool ConfigurationFiles::cacheEnabled()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.cacheEnabled;
}

void ConfigurationFiles::clearCache()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.cache.clear();
    // Emptying the reported record makes every current problem be written once more on its next
    // read.
    s.reported.clear();
}
