#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// How a stored file is replaced, for every file the program keeps (property lists, the
// keychain, cached pictures, the local store's seed, the crash record, downloads): the new
// contents go to a temporary file beside the target ("<name>.partial-XXXXXX"), every write and
// the flush are checked, the file is synced and then renamed over the target. A reader (or the
// next start after a kill) sees the old file or the complete new one, never a part. On any
// failure the temporary file is removed, the target is left exactly as it was and the error is
// returned. The target itself is never created ahead of its contents.
//
// Safe on any thread; one AtomicFile object belongs to one thread at a time.
class AtomicFile {
public:
    enum class Step { Open, Write, Flush, Sync, Rename };
    // OwnerOnly: the folder is kept at 0700 and the file is 0600 from its first byte.
    enum class Access { Shared, OwnerOnly };

    struct Error {
        Step step { Step::Open };
        int code { 0 }; // errno
        QString path;   // the target
        QString description() const;
    };

    // Writes `bytes` as the whole new contents of `path`, creating missing folders.
    static std::optional<Error> write(const QString &path, const QByteArray &bytes,
                                      Access access = Access::Shared);

    // Streaming form: open(), write() as often as needed, then commit(). Destroying an object
    // that was not committed removes its temporary file.
    explicit AtomicFile(QString path, Access access = Access::Shared);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    std::optional<Error> open();
    // False once any write failed; the first error is kept for commit().
    bool write(const QByteArray &bytes);
    std::optional<Error> commit();
    void cancel();
    QString path() const { return m_path; }
    QString temporaryPath() const;

    // A new temporary name beside `path`, of the form removeLeftovers() knows.
    static QString temporaryPathFor(const QString &path);
    // Whether a file name is one of the temporary files this class makes, or one that the
    // program's earlier versions left beside a property list or a cached picture.
    static bool isLeftoverName(const QString &fileName);
    // Removes leftover temporary files under `folder` and its subfolders (a kill between open
    // and rename leaves one). The temporary files of this process's writes in progress are
    // never touched, so this may run on a worker beside them. Returns how many were removed.
    static int removeLeftovers(const QString &folder);

    // Tests: asked before each step with the target's path; a non-zero errno makes that step
    // fail with it. Nothing installed in the program.
    using FaultHook = std::function<int(Step step, const QString &path)>;
    static void setFaultHookForTesting(FaultHook hook);
    static const char *stepName(Step step);

private:
    struct Private;
    std::unique_ptr<Private> d;
    QString m_path;
    Access m_access;
};

} // namespace platform
