#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The part of the crash reporter that runs when the process is about to die: a fatal signal
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or an exception nobody catches (std::terminate).
// Everything the handlers need (the record's path, an alternate signal stack, the module table)
// is prepared by install(); the handlers themselves only use async-signal-safe calls: open(2),
// write(2), rename(2), backtrace() preloaded at install, and /proc/self/maps read with read(2).
// They write a small raw record; the property list and its hash are built at the next launch
// from readRawRecord().
class CrashSignalRecorder {
public:
    struct Frame {
        QString module;      // the path of the mapped file; empty when the address is in none
        quint64 offset { 0 }; // from the start of that file (stable from run to run)
    };
    struct RawRecord {
        QString name;
        QString reason;
        QList<Frame> frames; // innermost first
    };

    // Installs the handlers, recording into `rawPath` (written completely under a temporary
    // name, then renamed into place). Returns false when already installed.
    static bool install(const QString &rawPath);
    // Puts back the signal actions and the terminate handler found at install().
    static void uninstall();
    static bool isInstalled();

    // Nothing when the file is missing; a record with what could be read otherwise.
    static std::optional<RawRecord> readRawRecord(const QString &path);

    static const char *signalName(int signal);
};
