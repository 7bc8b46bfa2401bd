// Loaded with LD_PRELOAD into the program by the kill tests: counts the calls that write files
// under one folder (opening for writing, write, pwrite, truncate, sync, rename, unlink) and
// kills the process with SIGKILL just before the chosen one, the way a power cut or the
// system's out-of-memory killer would stop it.
//
//   BV_KILL_FOLDER      only calls on files under this folder count
//   BV_KILL_SKIP        calls on files under this folder (inside the one above) do not count:
//                       a store the program does not own, such as the web engine's
//   BV_KILL_AT          1-based number of the call to die at; unset or 0: never
//   BV_KILL_COUNT_FILE  where the number of counted calls is written when the process exits
//   BV_KILL_TRACE       when set, each counted call is printed to standard error

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<long> s_count { 0 };

const char *folder()
{
    static const char *s_folder = std::getenv("BV_KILL_FOLDER");
    return s_folder;
}

long killAt()
{
    static const long s_at = [] {
        const char *text = std::getenv("BV_KILL_AT");
        return text ? std::atol(text) : 0L;
    }();
    return s_at;
}

const char *skippedFolder()
{
    static const char *s_skipped = std::getenv("BV_KILL_SKIP");
    return s_skipped;
}

bool startsWithFolder(const char *absolute, const char *root)
{
    const std::size_t length = std::strlen(root);
    return std::strncmp(absolute, root, length) == 0 && (absolute[length] == '/' || absolute[length] == '\0');
}

bool isUnder(const char *path)
{
    const char *root = folder();
    if (!root || !path)
        return false;
    char resolved[PATH_MAX];
    const char *absolute = path;
    if (path[0] != '/') {
        if (!::getcwd(resolved, sizeof resolved))
            return false;
        std::strncat(resolved, "/", sizeof resolved - std::strlen(resolved) - 1);
        std::strncat(resolved, path, sizeof resolved - std::strlen(resolved) - 1);
        absolute = resolved;
    }
    const char *skipped = skippedFolder();
    return startsWithFolder(absolute, root) && !(skipped && *skipped && startsWithFolder(absolute, skipped));
}

bool fdIsUnder(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return isUnder(target);
}

// Counts a call on the folder's files; dies when it is the chosen one.
void counted(const char *call)
{
    const long number = ++s_count;
    static const bool s_trace = std::getenv("BV_KILL_TRACE") != nullptr;
    if (s_trace) {
        char line[128];
        const int n = std::snprintf(line, sizeof line, "write call %ld: %s\n", number, call);
        ::syscall(SYS_write, 2, line, size_t(n));
    }
    if (number == killAt())
        ::syscall(SYS_kill, ::getpid(), SIGKILL);
}

#define countIf(under) \
    do { \
        if (under) \
            counted(__func__); \
    } while (0)

bool writesTo(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

template<typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void writeCount()
{
    const char *path = std::getenv("BV_KILL_COUNT_FILE");
    if (!path)
        return;
    if (FILE *file = std::fopen(path, "w")) {
        std::fprintf(file, "%ld\n", s_count.load());
        std::fclose(file);
    }
}

mode_t modeOf(int flags, va_list args)
{
    const bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return hasMode ? mode_t(va_arg(args, int)) : 0;
}

using OpenCall = int (*)(const char *, int, ...);
using OpenAtCall = int (*)(int, const char *, int, ...);

int countedOpen(const char *name, OpenCall real, const char *path, int flags, mode_t mode)
{
    if (writesTo(flags) && isUnder(path))
        counted(name);
    return real(path, flags, mode);
}

// Relative to a folder descriptor: counted when the path is absolute (Qt and SQLite use those).
int countedOpenAt(const char *name, OpenAtCall real, int dirfd, const char *path, int flags, mode_t mode)
{
    if (writesTo(flags) && path && path[0] == '/' && isUnder(path))
        counted(name);
    return real(dirfd, path, flags, mode);
}

} // namespace

extern "C" {

#define OPEN_MODE(flags) \
    va_list args; \
    va_start(args, flags); \
    const mode_t mode = modeOf(flags, args); \
    va_end(args)

int open(const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    static auto real = next<OpenCall>("open");
    return countedOpen("open", real, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    static auto real = next<OpenCall>("open64");
    return countedOpen("open64", real, path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    static auto real = next<OpenAtCall>("openat");
    return countedOpenAt("openat", real, dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    static auto real = next<OpenAtCall>("openat64");
    return countedOpenAt("openat64", real, dirfd, path, flags, mode);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    countIf(fd > 2 && fdIsUnder(fd));
    static auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return real(fd, buffer, count);
}

ssize_t writev(int fd, const struct iovec *vector, int count)
{
    countIf(fd > 2 && fdIsUnder(fd));
    static auto real = next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    return real(fd, vector, count);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    countIf(fdIsUnder(fd));
    static auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    countIf(fdIsUnder(fd));
    static auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return real(fd, buffer, count, offset);
}

int ftruncate(int fd, off_t length)
{
    countIf(fdIsUnder(fd));
    static auto real = next<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    countIf(fdIsUnder(fd));
    static auto real = next<int (*)(int, off64_t)>("ftruncate64");
    return real(fd, length);
}

int fsync(int fd)
{
    countIf(fdIsUnder(fd));
    static auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    countIf(fdIsUnder(fd));
    static auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

int rename(const char *from, const char *to)
{
    countIf(isUnder(to));
    static auto real = next<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    countIf(to && to[0] == '/' && isUnder(to));
    static auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    countIf(to && to[0] == '/' && isUnder(to));
    static auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    countIf(isUnder(path));
    static auto real = next<int (*)(const char *)>("unlink");
    return real(path);
}

} // extern "C"
