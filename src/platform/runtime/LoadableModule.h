#pragma once

#include <QtCore/QLibrary>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace platform {

// A library of ours that links a heavy part of Qt (the web engine, Qt Multimedia, Qt
// Positioning) and is loaded by path when a screen first needs it, so that start-up never loads
// that part. It is looked for where the environment variable names it, beside the program, then
// where the build put it. Loaded once and kept for the program's life (objects it made may
// outlive their users).
class LoadableModule {
public:
    // `fileName`: e.g. "libbv_web.so"; `environmentVariable`: a path that takes precedence;
    // `buildPath`: where the build wrote it (empty when unknown); `what`: for the log lines.
    LoadableModule(QString fileName, QString environmentVariable, QString buildPath, QString what);

    // Loads the module on the first call (later calls answer from that attempt) and whether it
    // exports `requiredSymbol`. On failure the log says why, naming every path tried.
    bool load(const char *requiredSymbol);
    bool isLoaded() const { return m_loaded; }
    // A symbol of the loaded module; nullptr before a successful load().
    QFunctionPointer resolve(const char *symbol);
    // Why the module is not loaded (empty once it is).
    QString problem() const { return m_problem; }

private:
    QStringList candidates() const;

    QString m_fileName;
    QString m_environmentVariable;
    QString m_buildPath;
    QString m_what;
    QLibrary m_library;
    bool m_tried { false };
    bool m_loaded { false };
    QString m_problem;
};

} // namespace platform
