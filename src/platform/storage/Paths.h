#pragma once

#include <QtCore/QString>

namespace platform {

// Where the application keeps its files: the app home (given on the command line, else a
// per-user default) with Documents, Library, Library/Caches and tmp, and the read-only
// application package.
class Paths {
public:
    // Creates the four folders when missing.
    static void setHome(const QString &home);
    static void setPackageDir(const QString &dir);

    static QString home();
    static QString documents();
    static QString library();
    static QString caches();
    static QString tmp();
    static QString packageDir();
    // A file of the package, e.g. packageFile("ConfigureFiles/system.json").
    static QString packageFile(const QString &relative);

    static QString defaultHome();
};

} // namespace platform
