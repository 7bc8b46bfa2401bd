#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

// Reads the JSON files of the package folder "ConfigureFiles". Every read reads the file again,
// so a changed file is seen at once; the parsed document is reused only while the file's bytes
// are unchanged (a rewrite within one clock tick keeps size and time stamp), and callers always
// get their own copy (Qt's containers copy on write).
class ConfigurationFiles {
public:
    enum class Missing { Report, Ignore };

    // ConfigureFiles/<name>.json parsed (an object or an array), or Undefined when the file is
    // missing or not valid JSON. A problem is written to the console once, naming the file;
    // a missing file only when asked to.
    static QJsonValue read(const QString &name, Missing missing = Missing::Ignore);
    // Like read(), for a file whose root must be an object: anything else counts as invalid.
    static QJsonValue readObject(const QString &name, Missing missing = Missing::Report);

    // The problem of that file as it is now ("" when it is present and valid).
    static QString problem(const QString &name, bool requireObject = true);

    static QString relativePath(const QString &name);

    // For measuring: with the cache off every read parses the file.
    static void setCacheEnabled(bool enabled);
    static bool cacheEnabled();
    static void clearCache();
};
