#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The regular expressions of article HTML (ICU), compiled once per pattern.
namespace content::regex {

// The texts of all matches of `pattern` in `text`, in order (the whole match).
QStringList allMatches(const QString &pattern, const QString &text);

} // namespace content::regex
