#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

// Keeps a record of the crash that ends the process (name, reason, call stack, a hash of the
// stack) in a property-list file, so that the next launch can report it. The one reporter of
// the process is sharedReporter(); the first call decides its class (the application makes it
// on CustomCrashReporter).
//
// Record keys: "Reason", "Name" ("Unknown" when empty), "Backtrace" (frame texts, innermost
// first: index, module, offset in the module's file), "Hash" (md5HashOfBacktrace()) and, from
// CustomCrashReporter, "Model". While crashing only a raw record is written (async-signal-safe);
// it becomes the property list the next time the record is asked for.
class CKCrashReporter {
public:
    static CKCrashReporter &sharedReporter();
    virtual ~CKCrashReporter();

    CKCrashReporter(const CKCrashReporter &) = delete;
    CKCrashReporter &operator=(const CKCrashReporter &) = delete;

    bool isCatchingExceptions() const { return m_catchExceptions; }
    // Installs (true) or removes (false) the recording of fatal signals and uncaught
    // exceptions; setting the current value again changes nothing.
    void setCatchExceptions(bool catchExceptions);

    virtual QString className() const { return QStringLiteral("CKCrashReporter"); }
    // Caches/<class name>_crash.plist.
    virtual QString crashPath() const;
    // Written atomically; false when the file could not be written.
    virtual bool saveCrash(QVariantMap record);

    bool hasCrashAvailable();
    // Nothing without a record file; an empty map for a file that is not a property list.
    std::optional<QVariantMap> savedCrash();
    void removeSavedCrash();

    // 32 lowercase hex digits: MD5 of every line concatenated, then the name (UTF-8).
    static QString md5HashOfBacktrace(const QStringList &backtrace, const QString &name);

    // Drops the shared reporter (removing its handlers) so that a test can start afresh.
    static void resetForTesting();

protected:
    CKCrashReporter() = default;

    // The shared reporter; `make` builds it when this is the first call of either class.
    static CKCrashReporter &createShared(std::unique_ptr<CKCrashReporter> (*make)());

private:
    QString rawRecordPath() const;
    // Turns a raw record left by a crash into the property-list record.
    void collectRawRecord();

    static std::unique_ptr<CKCrashReporter> &sharedSlot();

    bool m_catchExceptions { false };
};
