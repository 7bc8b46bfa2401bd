/*
 * Searches an ordered list of candidate paths, loads the first existing library that exports the
 * required symbol, and remembers the outcome so the search runs only once per module.
 */
#include "platform/runtime/LoadableModule.h"

#include "platform/runtime/Log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace platform {

LoadableModule::LoadableModule(QString fileName, QString environmentVariable, QString buildPath, QString what)
    : m_fileName(std::move(fileName)), m_environmentVariable(std::move(environmentVariable)),
      m_buildPath(std::move(buildPath)), m_what(std::move(what))
{
}

QStringList LoadableModule::candidates() const
{
    QStringList paths;
    if (const QString env = qEnvironmentVariable(m_environmentVariable.toLatin1().constData()); !env.isEmpty())
        paths << env;
    // The folder beside the program is known only once the application object exists; before that,
    // this candidate is skipped.
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + u'/' + m_fileName;
    if (!m_buildPath.isEmpty())
        paths << m_buildPath;
    return paths;
}

bool LoadableModule::load(const char *requiredSymbol)
{
    // Later calls answer from the first attempt, even when they ask for a different symbol.
    if (m_tried)
        return m_loaded;
    m_tried = true;
    QStringList reasons;
    const QStringList paths = candidates();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        m_library.setFileName(path);
        if (!m_library.load()) {
            reasons << QStringLiteral("%1 did not load: %2").arg(path, m_library.errorString());
            continue;
        }
        if (m_library.resolve(requiredSymbol)) {
            m_loaded = true;
            return true;
        }
        reasons << QStringLiteral("%1 has no %2").arg(path, QString::fromLatin1(requiredSymbol));
        // A library without the symbol is unloaded, and the next candidate is tried.
        m_library.unload();
    }
    // When no candidate exists on disk, the reason names every path looked at and the variable
    // that overrides them.
    if (reasons.isEmpty())
        reasons << QStringLiteral("%1 is not at %2 (set %3 to its path)")
                       .arg(m_fileName, paths.join(QStringLiteral(", ")), m_environmentVariable);
    m_problem = QStringLiteral("No %1 module: %2").arg(m_what, reasons.join(QStringLiteral("; ")));
    Log::line(m_problem);
    return false;
}

QFunctionPointer LoadableModule::resolve(const char *symbol)
{
    return m_loaded ? m_library.resolve(symbol) : nullptr;
}

} // namespace platform
