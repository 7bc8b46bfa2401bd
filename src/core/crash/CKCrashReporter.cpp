/*
 * Implements the process-wide reporter. createShared() builds the single instance under a mutex,
 * and setCatchExceptions() hands a raw record path derived from className() to
 * CrashSignalRecorder. After a crash only the raw file exists, so hasCrashAvailable() and
 * savedCrash() first run collectRawRecord(), which turns it into the property-list record. They
 * then look only at the property list. The raw file is deleted only after the property list is
 * written, so a failed conversion is retried by the next query.
 */
#include "core/crash/CKCrashReporter.h"

#include "core/crash/CrashSignalRecorder.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PropertyList.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <mutex>

namespace {

// Serialises creation and reset of the shared slot, so that two threads making the first call
// cannot both build a reporter.
std::mutex s_sharedMutex;

QString frameText(int index, const CrashSignalRecorder::Frame &frame)
{
    const QString module = frame.module.isEmpty() ? QStringLiteral("???") : QFileInfo(frame.module).fileName();
    return QStringLiteral("%1%2 0x%3 %4 + %5")
        .arg(index, -4)
        .arg(module, -35)
        .arg(frame.offset, 16, 16, QLatin1Char('0'))
        .arg(module)
        .arg(frame.offset);
}

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

} // namespace

// A function-local static, reached only by createShared() and resetForTesting() under
// s_sharedMutex.
std::unique_ptr<CKCrashReporter> &CKCrashReporter::sharedSlot()
{
    static std::unique_ptr<CKCrashReporter> s_shared;
    return s_shared;
}

// The first caller's factory wins. Every later call, including sharedReporter() after a subclass
// made the instance, returns the existing reporter and never calls its own make.
CKCrashReporter &CKCrashReporter::createShared(std::unique_ptr<CKCrashReporter> (*make)())
{
    std::lock_guard lock(s_sharedMutex);
    std::unique_ptr<CKCrashReporter> &slot = sharedSlot();
    if (!slot)
        slot = make();
    return *slot;
}

CKCrashReporter &CKCrashReporter::sharedReporter()
{
    // A lambda without captures converts to the plain function pointer that createShared() takes.
    return createShared([]() { return std::unique_ptr<CKCrashReporter>(new CKCrashReporter()); });
}

void CKCrashReporter::resetForTesting()
{
    std::lock_guard lock(s_sharedMutex);
    // Destroying the reporter runs its destructor, which uninstalls the handlers if it was
    // catching.
    sharedSlot().reset();
}

CKCrashReporter::~CKCrashReporter()
{
    if (m_catchExceptions)
        CrashSignalRecorder::uninstall();
}

void CKCrashReporter::setCatchExceptions(bool catchExceptions)
{
    if (catchExceptions == m_catchExceptions)
        return;
    m_catchExceptions = catchExceptions;
    if (catchExceptions)
        CrashSignalRecorder::install(rawRecordPath());
    else
        CrashSignalRecorder::uninstall();
}

QString CKCrashReporter::crashPath() const
{
    // For example, the base class gives <caches>/CKCrashReporter_crash.plist.
    return platform::Paths::caches() + u'/' + QStringLiteral("%1_crash.plist").arg(className());
}

QString CKCrashReporter::rawRecordPath() const
{
    return crashPath() + QStringLiteral(".raw");
}

bool CKCrashReporter::saveCrash(QVariantMap record)
{
    platform::AtomicFile::Error error;
    if (platform::PropertyList::writeFile(crashPath(), record, platform::PropertyList::FileAccess::Shared, &error))
        return true;
    // On failure the only trace is this log line; the caller gets false.
    platform::Log::line(QStringLiteral("crash record not saved: %1").arg(error.description()));
    return false;
}

void CKCrashReporter::collectRawRecord()
{
    const QString rawPath = rawRecordPath();
    const std::optional<CrashSignalRecorder::RawRecord> raw = CrashSignalRecorder::readRawRecord(rawPath);
    // No readable raw file: nothing left from a crash.
    if (!raw)
        return;
    QStringList backtrace;
    // Frames are numbered from 0 here; the writer has already dropped its own frame.
    for (int i = 0; i < raw->frames.size(); ++i)
        backtrace.append(frameText(i, raw->frames.at(i)));
    const QString name = orUnknown(raw->name);
    QVariantMap record;
    record.insert(QStringLiteral("Reason"), orUnknown(raw->reason));
    record.insert(QStringLiteral("Name"), name);
    // Converted so that the record holds a QVariantList of strings rather than a QStringList.
    record.insert(QStringLiteral("Backtrace"), QVariant(backtrace).toList());
    // The hash covers the formatted frames and the name but not the reason, so two crashes at the
    // same place with the same name share it.
    record.insert(QStringLiteral("Hash"), md5HashOfBacktrace(backtrace, name));
    // The raw record goes only once the property list holds it; a failed save tries again at
    // the next launch.
    if (saveCrash(record))
        QFile::remove(rawPath);
}

bool CKCrashReporter::hasCrashAvailable()
{
    // Converting first means a crash from the previous run is seen even when only its raw file
    // exists.
    collectRawRecord();
    return QFileInfo::exists(crashPath());
}

std::optional<QVariantMap> CKCrashReporter::savedCrash()
{
    if (!hasCrashAvailable())
        return std::nullopt;
    return platform::PropertyList::readDictionary(crashPath());
}

void CKCrashReporter::removeSavedCrash()
{
    QFile::remove(crashPath());
}

QString CKCrashReporter::md5HashOfBacktrace(const QStringList &backtrace, const QString &name)
{
    // Lines are joined without a separator. For example, lines "a" and "b" with name "X" hash the
    // bytes "abX".
    const QByteArray text = (backtrace.join(QString()) + name).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}
