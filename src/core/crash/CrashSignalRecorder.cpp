/*
 * Records fatal signals and uncaught C++ exceptions into a line-based text file without allocating
 * on the crash path, and parses that file on a later launch. install() puts the file paths in
 * static buffers, warms up backtrace() and snapshots the executable mappings. It then sets an
 * alternate signal stack, hooks five signals to onFatalSignal and sets onTerminate. On a crash one
 * thread claims the recording, captures the stack and maps each address to a module file and
 * offset through /proc/self/maps, falling back to the install-time table. It writes a temporary
 * file and renames it onto the raw path.
 */
#include "core/crash/CrashSignalRecorder.h"

#include "platform/storage/AtomicFile.h"

#include <QtCore/QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

// s_previousActions holds the earlier action of each of these signals at the same index.
constexpr int kFatalSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
constexpr int kSignalCount = int(sizeof(kFatalSignals) / sizeof(kFatalSignals[0]));
// backtrace() captures at most this many frames, writeRecord()'s own frame included.
constexpr int kMaxFrames = 128;
// Path buffers include the terminating NUL; install() checks the temporary path against this.
constexpr std::size_t kPathCapacity = 4096;
// Module paths longer than this are cut short by copyText() and parseMapsLine().
constexpr std::size_t kModulePathCapacity = 512;
// Executable mappings beyond this many are not kept in the fallback table.
constexpr int kTableCapacity = 1024;

// One address range of a module: [start, end) and the offset in its file at which start lies.
struct Mapping {
    std::uintptr_t start;
    std::uintptr_t end;
    std::uintptr_t fileOffset;
    char path[kModulePathCapacity];
};

// Everything the handlers touch is prepared in static storage: they must not allocate.
char s_rawPath[kPathCapacity];
// The record is written here first and only renamed onto s_rawPath once complete.
char s_tmpPath[kPathCapacity];
std::atomic<bool> s_installed { false };
// Kernel thread id of the thread writing the record, 0 while none is; claimRecording() sets it by
// compare-exchange.
std::atomic<long> s_recordingThread { 0 };
// Set after the record is written, which releases threads waiting in claimRecording().
std::atomic<bool> s_recordFinished { false };
// The actions in place before install(), restored by uninstall().
struct sigaction s_previousActions[kSignalCount];
std::terminate_handler s_previousTerminate = nullptr;
// True only when install() set this stack itself, so uninstall() disables no stack set elsewhere.
bool s_altStackInstalled = false;
// Handlers run here (SA_ONSTACK), so a SIGSEGV from an overflowed thread stack can still be
// handled.
alignas(16) char s_altStack[64 * 1024];

// The modules mapped at install time: the fallback when /proc/self/maps cannot be read while
// crashing.
Mapping s_table[kTableCapacity];
int s_tableCount = 0;

// Filled by onTerminate(); the name is empty without a current exception, and the reason is empty
// when it is not a std::exception.
char s_exceptionName[1024];
char s_exceptionReason[8192];

// Per-frame results of writeRecord(): the address, the module and file offset covering it, and
// whether a mapping covered it at all.
void *s_frames[kMaxFrames];
int s_frameCount = 0;
char s_frameModules[kMaxFrames][kModulePathCapacity];
std::uintptr_t s_frameOffsets[kMaxFrames];
bool s_frameResolved[kMaxFrames];

// Read buffer and the line being assembled from it; characters past 2047 in a line are dropped.
char s_mapsChunk[8192];
char s_mapsLine[2048];

// Async-signal-safe helpers.

void copyText(char *target, std::size_t capacity, const char *source)
{
    // Copies at most capacity - 1 characters and always terminates; a null source gives an empty
    // string.
    std::size_t i = 0;
    if (source) {
        for (; source[i] && i + 1 < capacity; ++i)
            target[i] = source[i];
    }
    target[i] = '\0';
}

// Advances p over hex digits and accumulates them; false when no digit was read. For example,
// "7f3a-" yields 0x7f3a and leaves p on '-'.
bool parseHex(const char *&p, const char *end, std::uintptr_t &value)
{
    value = 0;
    const char *start = p;
    while (p < end) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = (value << 4) | std::uintptr_t(digit);
        ++p;
    }
    return p != start;
}

// Skips one space-separated field and the spaces that follow it.
void skipField(const char *&p, const char *end)
{
    while (p < end && *p != ' ')
        ++p;
    while (p < end && *p == ' ')
        ++p;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
bool parseMapsLine(const char *line, std::size_t length, Mapping &out)
{
    // For example, "55d0c000-55d0e000 r-xp 00002000 08:01 1234   /usr/bin/app" gives start
    // 0x55d0c000, end 0x55d0e000, fileOffset 0x2000 and path "/usr/bin/app".
    const char *p = line;
    const char *end = line + length;
    if (!parseHex(p, end, out.start) || p >= end || *p != '-')
        return false;
    ++p;
    if (!parseHex(p, end, out.end))
        return false;
    while (p < end && *p == ' ')
        ++p;
    skipField(p, end); // permissions
    if (!parseHex(p, end, out.fileOffset))
        return false;
    while (p < end && *p == ' ')
        ++p;
    skipField(p, end); // device
    skipField(p, end); // inode
    std::size_t n = 0;
    for (; p < end && n + 1 < kModulePathCapacity; ++p, ++n)
        out.path[n] = *p;
    out.path[n] = '\0';
    // Mappings without a path (anonymous memory) are rejected, so frames inside them stay
    // unresolved.
    return n > 0;
}

// Offset = address - start + fileOffset. For example, 0x55d0c100 in the mapping above gives
// 0x2100.
void resolveWithMapping(const Mapping &mapping)
{
    for (int i = 0; i < s_frameCount; ++i) {
        // A frame keeps the first mapping found to cover it.
        if (s_frameResolved[i])
            continue;
        const auto address = reinterpret_cast<std::uintptr_t>(s_frames[i]);
        if (address >= mapping.start && address < mapping.end) {
            copyText(s_frameModules[i], kModulePathCapacity, mapping.path);
            s_frameOffsets[i] = address - mapping.start + mapping.fileOffset;
            s_frameResolved[i] = true;
        }
    }
}

// Reads the live module list so that libraries loaded after install are found too.
bool resolveFramesFromProc()
{
    // Raw open(), read() and close() are usable inside a signal handler, unlike QFile.
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t lineLength = 0;
    Mapping mapping;
    for (;;) {
        const ssize_t n = ::read(fd, s_mapsChunk, sizeof s_mapsChunk);
        // Interrupted reads are retried; an error or end of file ends the loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = s_mapsChunk[i];
            // Only lines ended by a line feed are parsed.
            if (c == '\n') {
                if (parseMapsLine(s_mapsLine, lineLength, mapping))
                    resolveWithMapping(mapping);
                lineLength = 0;
            } else if (lineLength + 1 < sizeof s_mapsLine) {
                s_mapsLine[lineLength++] = c;
            }
        }
    }
    ::close(fd);
    // True even when nothing was resolved; the install-time table is used only when the file could
    // not be opened.
    return true;
}

// Buffers output in a fixed 4 KiB array and passes it to write() when full or on flush(), so
// writing never allocates.
class RecordWriter {
public:
    explicit RecordWriter(int fd) : m_fd(fd) {}

    void put(const char *text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i) {
            if (m_length == sizeof m_buffer)
                flush();
            m_buffer[m_length++] = text[i];
        }
    }
    void put(const char *text) { put(text, std::strlen(text)); }
    // Backslash, line feed and carriage return escaped, so every value stays on its line.
    void putEscaped(const char *text)
    {
        for (const char *p = text; *p; ++p) {
            switch (*p) {
            case '\\': put("\\\\", 2); break;
            case '\n': put("\\n", 2); break;
            case '\r': put("\\r", 2); break;
            default: put(p, 1); break;
            }
        }
    }
    // Lowercase hex with no prefix or padding; zero is written as "0".
    void putHex(std::uintptr_t value)
    {
        // Two digits per byte: 16 for a 64-bit value.
        char digits[2 * sizeof value];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value);
        while (n > 0)
            put(&digits[--n], 1);
    }
    void flush()
    {
        std::size_t done = 0;
        while (done < m_length) {
            // Partial writes continue from where they stopped.
            const ssize_t n = ::write(m_fd, m_buffer + done, m_length - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failed = true;
                break;
            }
            done += std::size_t(n);
        }
        // The buffer is emptied even after a failure; failed() then stays true.
        m_length = 0;
    }
    // A write fell short (a full disk): the record is incomplete.
    bool failed() const { return m_failed; }

private:
    int m_fd;
    bool m_failed { false };
    char m_buffer[4096];
    std::size_t m_length { 0 };
};

// Kept out of line so that it is a real frame of its own, the frame 0 the loop below leaves out.
__attribute__((noinline)) void writeRecord(const char *name, const char *reason)
{
    // Every frame starts unresolved on each call.
    s_frameCount = ::backtrace(s_frames, kMaxFrames);
    for (int i = 0; i < s_frameCount; ++i)
        s_frameResolved[i] = false;
    if (!resolveFramesFromProc()) {
        for (int t = 0; t < s_tableCount; ++t)
            resolveWithMapping(s_table[t]);
    }

    // O_TRUNC overwrites a temporary left by an interrupted write; 0600 limits it to the owner.
    const int fd = ::open(s_tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    RecordWriter out(fd);
    // Layout: a header line, a name line, a reason line, one "frame <hex> <module>" line per
    // frame, then "end". readRawRecord() reads only the name, reason and frame lines.
    out.put("BVCRASH 1\nname ");
    out.putEscaped(name);
    out.put("\nreason ");
    out.putEscaped(reason);
    out.put("\n");
    // Frame 0 is this function.
    for (int i = 1; i < s_frameCount; ++i) {
        out.put("frame ");
        if (s_frameResolved[i]) {
            out.putHex(s_frameOffsets[i]);
            out.put(" ");
            out.putEscaped(s_frameModules[i]);
        } else {
            // An unresolved frame records its absolute address and an empty module after the
            // space.
            out.putHex(reinterpret_cast<std::uintptr_t>(s_frames[i]));
            out.put(" ");
        }
        out.put("\n");
    }
    out.put("end\n");
    out.flush();
    // An incomplete record never replaces a complete one.
    const bool written = !out.failed() && ::fsync(fd) == 0;
    // On any failure the temporary is deleted, and an earlier raw record, if any, stays as it was.
    if (::close(fd) != 0 || !written || ::rename(s_tmpPath, s_rawPath) != 0)
        ::unlink(s_tmpPath);
}

long currentThreadId()
{
    // Callable from a handler, and never 0 for a real thread, so 0 can mean "nobody" in
    // s_recordingThread.
    return long(::syscall(SYS_gettid));
}

// True for the thread that gets to write the record. A second thread crashing meanwhile waits
// (up to five seconds) for the first to finish and end the process; a crash inside the
// recording itself goes straight on to the default action.
bool claimRecording()
{
    const long self = currentThreadId();
    long expected = 0;
    if (s_recordingThread.compare_exchange_strong(expected, self))
        return true;
    // After a failed exchange, expected holds the owner's id; equal to self means this thread
    // crashed while recording.
    if (expected != self) {
        const timespec pause { 0, 10 * 1000 * 1000 };
        // 500 pauses of 10 ms make the five seconds.
        for (int i = 0; i < 500 && !s_recordFinished.load(); ++i)
            ::nanosleep(&pause, nullptr);
    }
    return false;
}

const char *signalReason(int signal)
{
    switch (signal) {
    case SIGSEGV: return "The process received signal 11 (SIGSEGV): invalid memory access";
    case SIGABRT: return "The process received signal 6 (SIGABRT): abort";
    case SIGBUS: return "The process received signal 7 (SIGBUS): bus error";
    case SIGFPE: return "The process received signal 8 (SIGFPE): arithmetic error";
    case SIGILL: return "The process received signal 4 (SIGILL): illegal instruction";
    default: return "The process received a fatal signal";
    }
}

// Waiting threads, and a thread that crashes again while recording, skip writing and go straight
// to the default action.
void onFatalSignal(int signal, siginfo_t *, void *)
{
    if (claimRecording()) {
        writeRecord(CrashSignalRecorder::signalName(signal), signalReason(signal));
        s_recordFinished.store(true);
    }
    struct sigaction defaultAction;
    std::memset(&defaultAction, 0, sizeof defaultAction);
    // The default action, not the one saved by install(), so a handler installed earlier is not
    // run.
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // Blocked while this handler runs: the default action ends the process on return (a fault
    // would also repeat when its instruction runs again).
    ::raise(signal);
}

// std::abort() raises SIGABRT. onFatalSignal() then finds this thread already holds the claim and
// takes the default action, so one crash writes one record.
[[noreturn]] void onTerminate()
{
    // Not a signal context: the exception may be inspected (its name demangled) before the
    // record is written the same way as for a signal.
    s_exceptionName[0] = '\0';
    s_exceptionReason[0] = '\0';
    if (std::exception_ptr current = std::current_exception()) {
        // Gives the type even when the exception is not a std::exception.
        if (const std::type_info *type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            // Falls back to the mangled name when demangling fails.
            copyText(s_exceptionName, sizeof s_exceptionName, status == 0 && demangled ? demangled : type->name());
            std::free(demangled);
        }
        // Rethrowing is the way to reach what(); any other type leaves the reason empty.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &exception) {
            copyText(s_exceptionReason, sizeof s_exceptionReason, exception.what());
        } catch (...) {
        }
    }
    if (claimRecording()) {
        writeRecord(s_exceptionName, s_exceptionReason);
        s_recordFinished.store(true);
    }
    std::abort();
}

// Runs from install(), outside any handler, so QFile and QByteArray may allocate here.
void readModuleTable()
{
    s_tableCount = 0;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    const QByteArray all = maps.readAll();
    // Hundreds of lines at start-up: scanned in place rather than split into fields.
    for (qsizetype start = 0; start < all.size() && s_tableCount < kTableCapacity;) {
        qsizetype stop = all.indexOf('\n', start);
        if (stop < 0)
            stop = all.size();
        const QByteArrayView line(all.constData() + start, stop - start);
        start = stop + 1;
        // "start-end perms ...": only executable mappings, and only those of a file (a path).
        const qsizetype perms = line.indexOf(' ') + 1;
        // perms is the index after the first space; perms + 2 is the third permission character.
        // For example, "r-xp" passes, while "rw-p" and lines too short are skipped.
        if (perms <= 0 || perms + 3 > line.size() || line.at(perms + 2) != 'x')
            continue;
        Mapping mapping;
        // Executable mappings without a path fail parseMapsLine() and are not kept.
        if (parseMapsLine(line.constData(), std::size_t(line.size()), mapping))
            s_table[s_tableCount++] = mapping;
    }
}

QString unescape(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text.at(++i);
            out.append(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

// False when already installed or when the temporary path does not fit; an earlier installation is
// then left as it was.
bool CrashSignalRecorder::install(const QString &rawPath)
{
    if (s_installed.load())
        return false;
    const QByteArray raw = QFile::encodeName(rawPath);
    // Named like every other temporary file of the stores, so that start-up removes one a kill
    // left behind.
    const QByteArray tmp = QFile::encodeName(platform::AtomicFile::temporaryPathFor(rawPath));
    if (std::size_t(tmp.size()) + 1 > kPathCapacity)
        return false;
    copyText(s_rawPath, kPathCapacity, raw.constData());
    copyText(s_tmpPath, kPathCapacity, tmp.constData());
    // Cleared so that this installation starts with no claimed or finished recording.
    s_recordingThread.store(0);
    s_recordFinished.store(false);

    // The first backtrace() loads the unwinder, which allocates: never let that happen in a
    // handler.
    void *warmUp[2];
    ::backtrace(warmUp, 2);
    readModuleTable();

    stack_t current;
    // The alternate stack belongs to the calling thread; one is set only when that thread has
    // none.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack;
        stack.ss_sp = s_altStack;
        stack.ss_size = sizeof s_altStack;
        stack.ss_flags = 0;
        s_altStackInstalled = ::sigaltstack(&stack, nullptr) == 0;
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &action, &s_previousActions[i]);
    // Kept for uninstall() to put back.
    s_previousTerminate = std::set_terminate(onTerminate);
    s_installed.store(true);
    return true;
}

void CrashSignalRecorder::uninstall()
{
    // Restores what install() replaced; paths and module table stay in static storage.
    if (!s_installed.load())
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &s_previousActions[i], nullptr);
    std::set_terminate(s_previousTerminate);
    if (s_altStackInstalled) {
        stack_t stack;
        std::memset(&stack, 0, sizeof stack);
        stack.ss_flags = SS_DISABLE;
        ::sigaltstack(&stack, nullptr);
        s_altStackInstalled = false;
    }
    s_installed.store(false);
}

bool CrashSignalRecorder::isInstalled()
{
    return s_installed.load();
}

const char *CrashSignalRecorder::signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "SIGNAL";
    }
}

// Nothing only when the file cannot be opened; a cut-short or foreign file gives a record of
// whatever lines parsed.
std::optional<CrashSignalRecorder::RawRecord> CrashSignalRecorder::readRawRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    RawRecord record;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("name ")) {
            record.name = unescape(line.mid(5));
        } else if (line.startsWith("reason ")) {
            record.reason = unescape(line.mid(7));
        } else if (line.startsWith("frame ")) {
            const QByteArray rest = line.mid(6);
            const qsizetype space = rest.indexOf(' ');
            Frame frame;
            bool ok = false;
            frame.offset = rest.left(space < 0 ? rest.size() : space).toULongLong(&ok, 16);
            if (!ok)
                continue;
            if (space >= 0)
                frame.module = unescape(rest.mid(space + 1));
            record.frames.append(frame);
        }
    }
    return record;
}
