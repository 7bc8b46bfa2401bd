/*
 * Tests the crash reporter end to end. A helper executable is started in the same temporary home
 * and made to crash in a chosen way. The test process then reads the record it left through the
 * shared reporter, checks the name, reason, backtrace and hash, and uploads it through
 * registerReporter to a local sample server, where the URL-encoded form is checked. The fixture
 * resets the reporter singleton and device state before and after each test, so records and
 * installed handlers never carry over between tests. Free-standing tests cover form encoding,
 * extras text, the hash, handler install and restore, and record placement. Fault and full-disk
 * tests come last.
 */
#include "core/crash/CustomCrashReporter.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PropertyList.h"
#include "SampleServer.h"
#include "ServerState.h"
#include "support/Drain.h"
#include "support/StoreFaults.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The helper's path is fixed at build time by the BV_CRASH_HELPER macro.
QString crashHelper()
{
    return QStringLiteral(BV_CRASH_HELPER);
}

class CrashReporterTest : public ::testing::Test {
protected:
    // Each test gets a fresh home, so crashPath() and the helper's record both land in a directory
    // no other test touches. A zero result from start fails the test before it runs.
    void SetUp() override
    {
        m_home = testsupport::makeTempDir();
        platform::Paths::setHome(m_home);
        CKCrashReporter::resetForTesting();
        platform::Device::current().resetForTesting();
        ASSERT_NE(m_server.start(0), 0);
    }

    void TearDown() override
    {
        CKCrashReporter::resetForTesting();
        m_server.stop();
    }

    // Runs the helper in the same home and lets it crash the given way. True when it crashed.
    bool crashChild(const QString &kind)
    {
        // The home and the crash kind go to the helper as its two arguments, so its record lands
        // where reporter() looks.
        QProcess child;
        // Under AddressSanitizer the helper's own signal handlers take the signals, not the
        // sanitizer's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The flags are appended only when ASAN_OPTIONS is already set, so a run without the
        // sanitizer inherits its environment unchanged.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS"))
                                                           + QStringLiteral(":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0"));
        child.setProcessEnvironment(env);
        child.start(crashHelper(), { m_home, kind });
        // A helper that hangs past 30 s counts as not crashed.
        if (!child.waitForFinished(30000))
            return false;
        // Any normal exit, whatever its exit code, gives false, so a helper that failed to crash
        // cannot pass a test.
        return child.exitStatus() == QProcess::CrashExit;
    }

    // sharedReporter() is typed as the base CKCrashReporter; the unchecked cast reaches the custom
    // members, and the setup reset makes the custom class the one created here.
    CustomCrashReporter &reporter()
    {
        return static_cast<CustomCrashReporter &>(CustomCrashReporter::sharedReporter());
    }

    // Returns true only when a saved record existed to send: the tests see true once, then false
    // once the record is gone. The extras map reappears JSON-encoded in the form's extras field.
    bool sendRecord(const QString &url)
    {
        return reporter().registerReporter(url, QStringLiteral("1000000000001"), QStringLiteral("k3azh0uyf2fkd0gr"),
                                           QStringLiteral("1"), QStringLiteral("1.0.0"),
                                           { { QStringLiteral("app_name"), QStringLiteral("柏谷新闻") },
                                             { QStringLiteral("app_id"), QStringLiteral("bv-sample-guid-0001") } });
    }

    // An empty string means no record was saved.
    QString recordHash()
    {
        const std::optional<QVariantMap> record = reporter().savedCrash();
        return record ? record->value(QStringLiteral("Hash")).toString() : QString();
    }

    QString m_home;
    server::SampleServer m_server;
};

TEST_F(CrashReporterTest, FatalSignal_RecordNamesTheSignalWithModuleOffsetFrames)
{
    ASSERT_TRUE(crashChild(QStringLiteral("segv")));

    const std::optional<QVariantMap> record = reporter().savedCrash();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value("Name").toString(), "SIGSEGV");
    EXPECT_TRUE(record->value("Reason").toString().contains("SIGSEGV"));
    EXPECT_EQ(record->value("Model").toString(), platform::Device::current().modelIdentifier());
    const QStringList frames = record->value("Backtrace").toStringList();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_TRUE(frames.join('\n').contains("bv_crash_helper"));
    // Each frame must read: index, module, a 16-digit lowercase hex address, a symbol, then "+
    // offset".
    const QRegularExpression frameForm(QStringLiteral(R"(^\d+\s+\S.* 0x[0-9a-f]{16} \S.* \+ \d+$)"));
    for (const QString &frame : frames)
        EXPECT_TRUE(frameForm.match(frame).hasMatch()) << frame.toStdString();
    // Recomputing from the stored frames and name ties the saved Hash to the public hashing
    // function.
    EXPECT_EQ(record->value("Hash").toString(), CKCrashReporter::md5HashOfBacktrace(frames, "SIGSEGV"));
    // The custom reporter keeps its record in tmp, while the generic reporter uses caches.
    EXPECT_EQ(reporter().crashPath(), platform::Paths::tmp() + "/TMPCrash.plist");
}

TEST_F(CrashReporterTest, SignalsAndExceptions_NameAndReason)
{
    struct Case {
        const char *kind;
        const char *name;
        const char *reason;
    };
    // For thrown exceptions the reason is matched against the message text. The throw-empty case
    // expects "Unknown" instead. The first throw message holds & and =, which the upload test
    // relies on.
    const Case cases[] = {
        { "abort", "SIGABRT", "SIGABRT" },
        { "fpe", "SIGFPE", "SIGFPE" },
        { "throw", "std::runtime_error", "the list index 7 is beyond 0 .. 2 & more=yes" },
        { "throw-empty", "std::runtime_error", "Unknown" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(crashChild(QLatin1String(c.kind)));
        const std::optional<QVariantMap> record = reporter().savedCrash();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value("Name").toString(), QLatin1String(c.name));
        EXPECT_TRUE(record->value("Reason").toString().contains(QLatin1String(c.reason)))
            << record->value("Reason").toString().toStdString();
        // Clears the record before the next case, so a leftover from the previous crash cannot
        // satisfy its checks.
        reporter().removeSavedCrash();
    }
}

TEST_F(CrashReporterTest, SameCrashTwice_SameHash)
{
    ASSERT_TRUE(crashChild(QStringLiteral("segv")));
    const QString first = recordHash();
    reporter().removeSavedCrash();
    ASSERT_TRUE(crashChild(QStringLiteral("segv")));
    const QString second = recordHash();

    // 32 characters, the length of a hex MD5 digest.
    EXPECT_EQ(first.size(), 32);
    EXPECT_EQ(first, second);
    reporter().removeSavedCrash();
    ASSERT_TRUE(crashChild(QStringLiteral("abort")));
    // Different signals give different hashes, since the name is part of the hash input.
    EXPECT_NE(recordHash(), first);
}

// A handled exception lets the helper exit normally with code 0 and writes no record.
TEST_F(CrashReporterTest, HandledException_RecordsNothingAndDoesNotEnd)
{
    QProcess child;
    child.start(crashHelper(), { m_home, QStringLiteral("handled") });
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(reporter().hasCrashAvailable());
}

TEST_F(CrashReporterTest, NextStart_SendsExactlyOneRecordAndLeavesNone)
{
    // The screen size and system version are set in this process, which does the sending. The form
    // therefore carries these values, not the helper's.
    platform::Device::current().setScreenSize(QSizeF(320, 568));
    platform::Device::current().setSystemVersion(QStringLiteral("9.3"));
    ASSERT_TRUE(crashChild(QStringLiteral("throw")));
    // The record is copied before sending because sending deletes it.
    const QVariantMap record = reporter().savedCrash().value_or(QVariantMap());

    EXPECT_TRUE(sendRecord(m_server.url("/clientlog/save")));
    EXPECT_FALSE(QFileInfo::exists(reporter().crashPath()));
    EXPECT_FALSE(sendRecord(m_server.url("/clientlog/save")));
    // The upload is asynchronous, so the test waits until the server has stored exactly one crash
    // log.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_server.state().area("crashlog").size() == 1; }));

    const QList<server::ServerRequest> posts = m_server.requests("/clientlog/save");
    ASSERT_EQ(posts.size(), 1);
    const server::ServerRequest &post = posts.first();
    EXPECT_EQ(post.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.param("app_id"), "1000000000001");
    EXPECT_EQ(post.param("app_key"), "k3azh0uyf2fkd0gr");
    EXPECT_EQ(post.param("client_type"), "iOS");
    EXPECT_EQ(post.param("log_title"), "the list index 7 is beyond 0 .. 2 & more=yes");
    // The log field is the backtrace rendered by listDescription: a parenthesised list of quoted
    // lines, indented by four spaces.
    EXPECT_EQ(post.param("log"), CustomCrashReporter::listDescription(record.value("Backtrace").toList()));
    EXPECT_TRUE(post.param("log").startsWith("(\n    \""));
    EXPECT_EQ(post.param("device"), platform::Device::current().modelIdentifier());
    // "9.3" is sent as the system name plus the version with six decimals.
    EXPECT_EQ(post.param("system"), "iOS 9.300000");
    EXPECT_EQ(post.param("bundle_id"), platform::AppInfo::current().bundleIdentifier());
    EXPECT_EQ(post.param("version_code"), "1");
    EXPECT_EQ(post.param("version_name"), "1.0.0");
    EXPECT_EQ(post.param("screen"), "320.000000x568.0000001");
    const QJsonObject extras = QJsonDocument::fromJson(post.param("extras").toUtf8()).object();
    // The four non-ASCII characters of the app name arrive as four question marks: the form
    // carries only ASCII.
    EXPECT_EQ(extras.value("app_name").toString(), "????");
    EXPECT_EQ(extras.value("app_id").toString(), "bv-sample-guid-0001");
}

// The server is stopped first, so the upload cannot reach it. The record is still deleted and
// never offered again, so there is no retry.
TEST_F(CrashReporterTest, ServiceUnreachable_RecordStillDeletedAndNotOfferedAgain)
{
    ASSERT_TRUE(crashChild(QStringLiteral("segv")));
    const QString url = m_server.url("/clientlog/save");
    m_server.stop();

    EXPECT_TRUE(sendRecord(url));
    EXPECT_FALSE(reporter().hasCrashAvailable());
    EXPECT_FALSE(QFileInfo::exists(reporter().crashPath()));
    EXPECT_FALSE(sendRecord(url));
}

TEST_F(CrashReporterTest, LaunchWithoutRecord_SendsNothing)
{
    EXPECT_FALSE(sendRecord(m_server.url("/clientlog/save")));
    testsupport::drain();
    EXPECT_TRUE(m_server.requests("/clientlog/save").isEmpty());
}

// A file that does not parse still counts as a record. It is sent once, with "(null)" standing for
// the missing Reason and Backtrace.
TEST_F(CrashReporterTest, UnreadableRecord_StillSentOnceWithMissingMembers)
{
    QFile file(reporter().crashPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();

    EXPECT_TRUE(sendRecord(m_server.url("/clientlog/save")));
    EXPECT_FALSE(QFileInfo::exists(reporter().crashPath()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_server.requests("/clientlog/save").size() == 1; }));
    EXPECT_EQ(m_server.requests("/clientlog/save").first().param("log_title"), "(null)");
    EXPECT_EQ(m_server.requests("/clientlog/save").first().param("log"), "(null)");
}

// Trace of the title: "a=b&c 数" becomes "a=b&c ?" once the non-ASCII character is replaced.
// Percent-encoding then gives a%3Db%26c%20%3F. The 12 fields are the ones checked one by one in
// the upload test.
TEST(CrashReporterForm, ValuesArePercentEncodedAndAsciiOnly)
{
    const QVariantMap record {
        { "Reason", QStringLiteral("a=b&c 数") },
        { "Backtrace", QStringList { "0   app  0x1 a&b=c", "1   lib \"q\"" } },
    };
    const QByteArray body = CustomCrashReporter::formBody(record, "id", "key", "1", "1.0.0", {});
    EXPECT_TRUE(body.startsWith("app_id=id&app_key=key&client_type=iOS&log_title=a%3Db%26c%20%3F&log="));
    const QUrlQuery query(QString::fromLatin1(body));
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 12);
    // Inside a frame, quotes are escaped with a backslash, while & and = survive decoding
    // unchanged.
    EXPECT_EQ(query.queryItemValue("log", QUrl::FullyDecoded), "(\n    \"0   app  0x1 a&b=c\",\n    \"1   lib \\\"q\\\"\"\n)");
    // An empty extras map yields "{\n}" in the form, unlike the "{}" returned for extras that
    // cannot be converted.
    EXPECT_EQ(query.queryItemValue("extras", QUrl::FullyDecoded), "{\n}");
}

TEST(CrashReporterForm, ExtrasThatAreNotJson_SentAsEmptyObject)
{
    // A value with no JSON form, such as a QRect, turns the whole extras text into "{}".
    EXPECT_EQ(CustomCrashReporter::extrasText({ { "rect", QRect(1, 2, 3, 4) } }), "{}");
    const QJsonObject extras = QJsonDocument::fromJson(CustomCrashReporter::extrasText(
        { { "app_name", "n" }, { "app_id", "g" } }).toUtf8()).object();
    EXPECT_EQ(extras, (QJsonObject { { "app_name", "n" }, { "app_id", "g" } }));
}

TEST(CrashReporterHash, Md5OfLinesThenName)
{
    EXPECT_EQ(CKCrashReporter::md5HashOfBacktrace({}, QString()), "d41d8cd98f00b204e9800998ecf8427e");
    // Lines are concatenated with no separator before the name is appended, so {"a","b"} and
    // {"ab"} hash alike.
    EXPECT_EQ(CKCrashReporter::md5HashOfBacktrace({ "a", "b" }, "c"), CKCrashReporter::md5HashOfBacktrace({ "ab" }, "c"));
}

// Turning capture on twice must still give one install. Turning it off restores the SIGSEGV
// handler and the terminate handler recorded before. The final reset removes the singleton for
// later tests.
TEST(CrashReporterSwitch, OnTwiceInstallsOnceAndOffRestoresTheSystemBehaviour)
{
    platform::Paths::setHome(testsupport::makeTempDir());
    CKCrashReporter::resetForTesting();
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    std::terminate_handler terminateBefore = std::get_terminate();

    CKCrashReporter &reporter = CustomCrashReporter::sharedReporter();
    EXPECT_EQ(&reporter, &CKCrashReporter::sharedReporter());
    // The object is a CustomCrashReporter even through the base reference, because the custom
    // accessor was called first after the reset.
    EXPECT_EQ(reporter.className(), "CustomCrashReporter");
    EXPECT_FALSE(reporter.isCatchingExceptions());
    reporter.setCatchExceptions(true);
    reporter.setCatchExceptions(true);
    struct sigaction during {};
    sigaction(SIGSEGV, nullptr, &during);
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    EXPECT_NE(std::get_terminate(), terminateBefore);

    reporter.setCatchExceptions(false);
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    // Only sa_handler is compared after restoring, while the install check compared sa_sigaction.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
    CKCrashReporter::resetForTesting();
}

TEST(CrashReporterPaths, GenericReporterKeepsItsRecordInCaches)
{
    platform::Paths::setHome(testsupport::makeTempDir());
    CKCrashReporter::resetForTesting();
    CKCrashReporter &reporter = CKCrashReporter::sharedReporter();
    EXPECT_EQ(reporter.crashPath(), platform::Paths::caches() + "/CKCrashReporter_crash.plist");
    // After a reset, whichever accessor runs first decides the class. Here the generic one was
    // first, and the custom accessor returns that same object.
    EXPECT_EQ(&CustomCrashReporter::sharedReporter(), &reporter);
    EXPECT_FALSE(reporter.savedCrash());
    CKCrashReporter::resetForTesting();
}

} // namespace

// A record that cannot be saved (a write failing at any step) keeps the raw record, so the next
// launch saves and sends it; an existing record stays as it was.
TEST_F(CrashReporterTest, RecordThatCannotBeSaved_IsKeptForTheNextLaunch)
{
    // Each iteration crashes the helper, then reads the record while a write fault at one
    // atomic-write step hits files named TMPCrash.
    for (platform::AtomicFile::Step step : testsupport::kAllWriteSteps) {
        SCOPED_TRACE(platform::AtomicFile::stepName(step));
        ASSERT_TRUE(crashChild(QStringLiteral("abort")));
        {
            testsupport::WriteFault fault(step, QStringLiteral("TMPCrash"));
            // While the fault is active, no record is reported and no file exists at crashPath.
            EXPECT_FALSE(reporter().hasCrashAvailable());
            EXPECT_FALSE(QFileInfo::exists(reporter().crashPath()));
        }
        // Once the fault scope ends, the kept raw record is saved and read back with its original
        // name.
        EXPECT_TRUE(reporter().hasCrashAvailable());
        EXPECT_EQ(reporter().savedCrash()->value("Name").toString(), "SIGABRT");
        reporter().removeSavedCrash();
    }
    // No temporary files from failed atomic writes may remain after all steps.
    EXPECT_TRUE(testsupport::leftoverFiles(m_home).isEmpty());
}

// Crashing on a really full disk leaves neither a cut-short record nor its temporary file.
TEST_F(CrashReporterTest, CrashOnAFullDisk_LeavesNoPartialRecord)
{
    // Needs a small mountable file system, so the test skips where one cannot be made.
    testsupport::SmallFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    // m_home is updated as well, because crashChild hands it to the helper.
    m_home = disk.path() + "/home";
    platform::Paths::setHome(m_home);
    // With the disk full, the crash must leave no record, no leftover temporaries and no files in
    // tmp.
    disk.fill();
    ASSERT_TRUE(crashChild(QStringLiteral("segv")));
    EXPECT_FALSE(reporter().hasCrashAvailable());
    EXPECT_TRUE(testsupport::leftoverFiles(m_home).isEmpty());
    EXPECT_TRUE(QDir(m_home + "/tmp").entryList(QDir::Files).isEmpty());
    // After room is made, the same crash is recorded normally, so the earlier failure came only
    // from lack of space.
    disk.makeRoom();
    ASSERT_TRUE(crashChild(QStringLiteral("segv")));
    EXPECT_TRUE(reporter().hasCrashAvailable());
}
