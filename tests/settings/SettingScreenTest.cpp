// The settings screen as a person meets it: which rows a build shows, the cache row's size and
// clearing, the version check against the in-process sample server, the statement box and its
// report, the favourites and weather rows. Time runs on the virtual clock.

#include "SettingsScreenTest.h"

#include "settings/AppCache.h"
#include "settings/MyQrcodeView.h"
#include "settings/SettingViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/ScreenInterfaces.h"

#include "core/config/ConfigurationFiles.h"
#include "core/config/BVConfig.h"
#include "core/net/KWRequest.h"
#include "core/session/MemberSession.h"
#include "core/store/DataManage.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/AppInfo.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/TextView.h"

#include "support/PackageFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using settingstest::SettingsScreenTest;

class SettingScreenTest : public SettingsScreenTest {
protected:
    // The QR code view's reset is added before the base SetUp runs, so it joins the harness's
    // resets for every test in this fixture.
    void SetUp() override
    {
        screentest::addReset(QStringLiteral("qrcode"), [] { MyQrcodeView::resetForTesting(); });
        SettingsScreenTest::SetUp();
    }

    // Each package edit is followed by clearing the configuration file cache and resetting
    // BVConfig, so the next screen opened reads the edited system JSON and not the values loaded
    // before the edit.
    void editSystem(const std::function<void(QJsonObject &)> &edit)
    {
        ASSERT_TRUE(testsupport::editSystemJson(m_package, edit));
        ConfigurationFiles::clearCache();
        BVConfig::resetForTesting();
    }
    // QJsonObject::value returns a copy, so the appInfo object is taken out, changed and inserted
    // back. An undefined value removes the debug key; any other value is written under it.
    void setDebug(const QJsonValue &value)
    {
        editSystem([value](QJsonObject &root) {
            QJsonObject info = root.value(QStringLiteral("appInfo")).toObject();
            if (value.isUndefined())
                info.remove(QStringLiteral("debug"));
            else
                info.insert(QStringLiteral("debug"), value);
            root.insert(QStringLiteral("appInfo"), info);
        });
    }
    // All four extras switches get the same value, so one call turns every optional row of section
    // 1 on or off at once.
    void setSwitches(bool on)
    {
        editSystem([on](QJsonObject &root) {
            QJsonObject extras = root.value(QStringLiteral("extras")).toObject();
            for (const char *key : { "weatherInSetting", "favoritesInSetting", "bgManagerInSetting", "uCenterInSetting" })
                extras.insert(QLatin1String(key), on);
            root.insert(QStringLiteral("extras"), extras);
        });
    }
    // The package's images without those whose names start with `prefix`.
    void dropImages(const QString &prefix)
    {
        // The package's Images entry is a symbolic link to a shared folder. It is removed and
        // rebuilt as a real folder holding one link per file, skipping the names that start with
        // prefix, so the shared folder itself is left untouched.
        const QString folder = m_package + QStringLiteral("/Images");
        const QString source = QFileInfo(folder).symLinkTarget();
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &name : QDir(source).entryList(QDir::Files)) {
            if (!name.startsWith(prefix))
                QFile::link(source + u'/' + name, folder + u'/' + name);
        }
    }

    // Opens the screen at scale 1.0, the full-width layout, in which the user header of section 0
    // has no height.
    SettingViewController *openSettings()
    {
        return push<SettingViewController>(
            ScreenRoute(QStringLiteral("SettingViewController")).withParameters(ViewScaleScreen { 1.0 }));
    }

    // Parent folders are made first. The file holds exactly size bytes, so the cache size the
    // screen sums is known.
    static void writeFile(const QString &path, qint64 size)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    // Each shown HUD becomes its label alone, or "label|details" when it has a details line. The
    // tests below match texts such as "检查结束|有新版本,正在前往下载".
    QStringList hudTexts() const
    {
        QStringList texts;
        for (ui::HUD *hud : hudsShown())
            texts << (hud->detailsLabelText().isEmpty() ? hud->labelText() : hud->labelText() + u'|' + hud->detailsLabelText());
        return texts;
    }
};

// Each case writes one value of appInfo.debug (0, 1, or the key left out), reopens the screen and
// compares the rows and the version line. Debug 0 drops the gengxin and erweima rows, and 1 adds a
// marker to the version text.
TEST_F(SettingScreenTest, BuildKindsChooseTheRows)
{
    struct Case {
        QJsonValue debug;
        QList<QStringList> keys;
        QString versionFormat;
    };
    const QList<Case> cases {
        { 0,
          { {}, { "weather", "collect", "bg" }, { "huancun", "guide", "our" }, { "yijian", "tuijian", "pingfen" }, { "Version" } },
          "%1 %2 %3" },
        { 1,
          { {},
            { "weather", "collect", "bg" },
            { "huancun", "gengxin", "guide", "our" },
            { "yijian", "tuijian", "erweima", "pingfen" },
            { "Version" } },
          "%1(测试版) %2 %3" },
        { QJsonValue(),
          { {},
            { "weather", "collect", "bg" },
            { "huancun", "gengxin", "guide", "our" },
            { "yijian", "tuijian", "erweima", "pingfen" },
            { "Version" } },
          "%1 %2 %3" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.debug.toVariant().toString().toStdString());
        setDebug(c.debug.isNull() ? QJsonValue(QJsonValue::Undefined) : c.debug);
        // The window is closed so each case builds a new screen from the edited configuration.
        closeWindow();
        SettingViewController *settings = openSettings();
        ASSERT_NE(settings, nullptr);
        // The user row is listed in section 0 but never shown at full width.
        QList<QStringList> keys = settings->sectionKeys();
        EXPECT_EQ(keys.value(0), QStringList { "userAndSettings" });
        // Section 0 is checked first and then cleared, so the comparison below covers the
        // remaining sections only.
        keys[0].clear();
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(settings->setTableView()->rectForHeaderInSection(0).height(), 0);
        const QString version = QString(c.versionFormat)
                                    .arg(platform::AppInfo::current().displayName(), platform::AppInfo::current().buildVersion(),
                                         QStringLiteral("© 柏谷传媒"));
        EXPECT_NE(findText(version), nullptr) << version.toStdString();
        EXPECT_NE(findText(SettingViewController::kAttribution), nullptr);
        // The update row and the QR code row are shown unless debug is a number equal to 0. With
        // the key absent, isDouble is false and both rows appear.
        EXPECT_EQ(findText(QStringLiteral("检查更新")) != nullptr, !c.debug.isDouble() || c.debug.toInt() != 0);
        EXPECT_EQ(findText(QStringLiteral("我的二维码")) != nullptr, !c.debug.isDouble() || c.debug.toInt() != 0);
    }
}

// Each row shows its part of its group's background stretched over the whole row: the package's
// pictures are drawn at a row's size, so nothing of them is stretched out of shape.
TEST_F(SettingScreenTest, RowBackgroundsAreDrawnAtTheRowsSize)
{
    openSettings();
    // Only image views named table_bg… that hold an image are counted, so rows whose background is
    // not set do not enter the check.
    const QList<ui::View *> backgrounds = findViews([](ui::View *view) {
        auto *picture = qobject_cast<ui::ImageView *>(view);
        return picture && view->objectName().startsWith(QLatin1String("table_bg")) && !picture->image().isNull();
    });
    QSet<QString> names;
    for (ui::View *view : backgrounds) {
        auto *picture = qobject_cast<ui::ImageView *>(view);
        names << view->objectName();
        // The picture's pixel size must equal the row frame's size; a picture of any other size
        // would be scaled into the row.
        EXPECT_EQ(picture->image().size(), view->frame().size()) << view->objectName().toStdString();
    }
    // The set shows the top, middle and bottom pieces each appear at least once.
    EXPECT_EQ(names, (QSet<QString> { "table_bg_top.png", "table_bg_middle.png", "table_bg_bottom.png" }));
}

TEST_F(SettingScreenTest, TheNarrowLayoutShowsTheUserHeaderInsteadOfTheTopBar)
{
    // At scale 0.8 the table is 375 × 0.8 = 300 points wide, and section 0 gets a 150-point header
    // carrying the login prompt instead of a top bar.
    auto *settings = push<SettingViewController>(
        ScreenRoute(QStringLiteral("SettingViewController")).withParameters(ViewScaleScreen { 0.8 }));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->hasUserLogin());
    EXPECT_EQ(settings->topBar().view(), nullptr);
    EXPECT_DOUBLE_EQ(settings->setTableView()->frame().width(), 375 * 0.8);
    EXPECT_EQ(settings->setTableView()->rectForHeaderInSection(0).height(), 150);
    EXPECT_NE(findText(QStringLiteral("登录账号")), nullptr);
}

TEST_F(SettingScreenTest, WithoutTheFirstGuideImageThereIsNoGuideRow)
{
    // Only images whose names start with guide_1 are removed, which is enough to lose the guide
    // row.
    dropImages(QStringLiteral("guide_1"));
    SettingViewController *settings = openSettings();
    EXPECT_FALSE(settings->hasGuidence());
    EXPECT_EQ(findText(QStringLiteral("新手引导")), nullptr);
}

TEST_F(SettingScreenTest, AllSwitchesOffLeaveSectionOneEmptyWithoutAHeader)
{
    // With the switches off, the debug value 0 and no guide images, section 1 has no rows and no
    // header. Section 2 keeps just huancun and our, because release builds drop gengxin and the
    // guide row is gone.
    setSwitches(false);
    setDebug(0);
    dropImages(QStringLiteral("guide_"));
    SettingViewController *settings = openSettings();
    EXPECT_TRUE(settings->sectionKeys().value(1).isEmpty());
    EXPECT_EQ(settings->setTableView()->rectForHeaderInSection(1).height(), 0);
    // A section whose rows remain keeps its 15-point header, while the empty section 1 gets none.
    EXPECT_EQ(settings->setTableView()->rectForHeaderInSection(2).height(), 15);
    EXPECT_EQ(settings->sectionKeys().value(2), (QStringList { "huancun", "our" }));
    EXPECT_EQ(settings->setTableView()->rectForHeaderInSection(0).height(), 0);
}

TEST_F(SettingScreenTest, SizesAreWrittenInKiloMegaAndGigabytes)
{
    // The cases pin the boundaries. 1022 bytes still shows 0.0 K and 1023 shows 1.0 K. 1047551,
    // one below 1023 × 1024, is the last K value and 1047552 the first M. 3 × 1024³ shows 3.0 G.
    const QList<std::pair<qint64, QString>> cases {
        { 0, "0.0 K" },          { 1022, "0.0 K" },       { 1023, "1.0 K" },
        { 1047551, "1023.0 K" }, { 1047552, "1.0 M" },    { 3LL * 1024 * 1024 * 1024, "3.0 G" },
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(AppCache::stringFromFileSize(bytes), text) << bytes;
}

TEST_F(SettingScreenTest, ClearingEmptiesTheCachesAndTheReplyCacheAndKeepsWhatStays)
{
    // Inside Caches, ImageCache (with a subfolder) and NewsPicture are expected to be emptied,
    // while wirless.db beside them stays. ImagesNotClean lies outside Caches and stays too.
    const QString caches = platform::Paths::library() + QStringLiteral("/Caches");
    writeFile(caches + QStringLiteral("/ImageCache/a"), 600);
    writeFile(caches + QStringLiteral("/ImageCache/sub/b"), 600);
    writeFile(caches + QStringLiteral("/NewsPicture/c"), 1000);
    writeFile(caches + QStringLiteral("/wirless.db"), 100);
    writeFile(platform::Paths::library() + QStringLiteral("/ImagesNotClean/kept"), 5000);
    // A reply cache row is stored so the test can show that clearing empties the database table as
    // well as the folders.
    DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, QStringLiteral("http://x/list"),
                                             QJsonObject { { "a", 1 } });
    SettingViewController *settings = openSettings();
    ASSERT_NE(settings->sizeLabel(), nullptr);
    const qint64 folders = QFileInfo(caches + QStringLiteral("/ImageCache/sub")).size() * 0;
    Q_UNUSED(folders);
    // The label is compared with AppCache::cacheSize() computed now, and must not read zero, so
    // the written files are counted.
    EXPECT_EQ(settings->sizeLabel()->text(), AppCache::cacheSize());
    EXPECT_NE(settings->sizeLabel()->text(), QStringLiteral("0.0 K"));

    // The version is read before the tap; a change afterwards shows the in-memory copies were
    // dropped.
    const quint64 replyCacheVersion = DataManage::shareDataManage().replyCacheVersion();
    ASSERT_TRUE(tapRow(QStringLiteral("清理缓存")));
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("正在清除")));
    EXPECT_NE(DataManage::shareDataManage().replyCacheVersion(), replyCacheVersion)
        << "copies of the reply cache's rows kept in memory (the pages' authorisation records) are dropped";
    EXPECT_FALSE(QFile::exists(caches + QStringLiteral("/ImageCache/a")));
    EXPECT_FALSE(QFile::exists(caches + QStringLiteral("/ImageCache/sub")));
    EXPECT_FALSE(QFile::exists(caches + QStringLiteral("/NewsPicture/c")));
    // The ImageCache folder itself stays, now empty, while its files and subfolder go.
    EXPECT_TRUE(QDir(caches + QStringLiteral("/ImageCache")).exists());
    EXPECT_TRUE(QFile::exists(caches + QStringLiteral("/wirless.db")));
    EXPECT_TRUE(QFile::exists(platform::Paths::library() + QStringLiteral("/ImagesNotClean/kept")));
    // A cleared row may read back as either undefined or null.
    EXPECT_TRUE(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, QStringLiteral("http://x/list")).isUndefined()
                || DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, QStringLiteral("http://x/list")).isNull());
    // The success notice appears between 1.9 and 2.1 seconds after the tap. At that point the size
    // label reads 0.0 K, and 2 seconds later no HUD is left.
    advance(1.9);
    EXPECT_FALSE(hudTexts().contains(QStringLiteral("清除成功")));
    advance(0.2);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("清除成功")));
    EXPECT_EQ(settings->sizeLabel()->text(), QStringLiteral("0.0 K"));
    advance(2);
    EXPECT_TRUE(hudTexts().isEmpty());
}

TEST_F(SettingScreenTest, TheVersionCheckReadsEveryKindOfReply)
{
    const QString path = QStringLiteral("/app/1001/checkupdate");
    SettingViewController *settings = openSettings();
    Q_UNUSED(settings);

    // A literal null body gives the data error notice. The request carries versionType=debug and
    // clientType=2 for this package.
    answer(QStringLiteral("GET"), path, server::ServerReply::raw("null", QStringLiteral("application/json")));
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return hudTexts().contains(QStringLiteral("数据有错误")); }));
    EXPECT_EQ(lastSent(path).query.value(QStringLiteral("versionType")), QStringLiteral("debug"));
    EXPECT_EQ(lastSent(path).query.value(QStringLiteral("clientType")), QStringLiteral("2"));
    // Two seconds let each case's HUD go before the next tap.
    advance(2);

    // A nonzero code shows the server's message only after a delay. Reply and queued work are
    // processed first, so its absence is not a delivery lag; it appears by 1.5 seconds.
    answer(QStringLiteral("GET"), path, server::ServerReply::envelope(5, QStringLiteral("版本服务维护中"), QJsonObject()));
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return sent(path) == 2; }));
    drain();
    platform::Scheduler::instance().runPending();
    EXPECT_FALSE(hudTexts().contains(QStringLiteral("版本服务维护中")));
    advance(1.5);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("版本服务维护中")));
    advance(2);

    // A success with isLastVersion false and no downloadUrl still shows the latest-version notice.
    answer(QStringLiteral("GET"), path, server::ServerReply::envelope(0, QString(), QJsonObject { { "isLastVersion", false } }));
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return hudTexts().contains(QStringLiteral("当前为最新版本")); }));
    advance(2);

    const QString download = url(QStringLiteral("/app/1001/download"));
    answer(QStringLiteral("GET"), path, server::ServerReply::envelope(0, QString(), QJsonObject { { "downloadUrl", download } }));
    // The count of opened URLs is taken first, so the checks below see exactly one more.
    const qsizetype opened = platform::Application::shared().openedURLs().size();
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return sent(path) == 4; }));
    drain();
    platform::Scheduler::instance().runPending();
    // The new-version notice appears between 2.9 and 3.1 seconds after the reply is handled, and
    // the download address is opened then.
    advance(2.9);
    EXPECT_FALSE(hudTexts().contains(QStringLiteral("检查结束|有新版本,正在前往下载")));
    advance(0.2);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("检查结束|有新版本,正在前往下载")));
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), opened + 1);
    EXPECT_EQ(platform::Application::shared().openedURLs().last(), QUrl(download));
    advance(2);

    // Not a web address: not opened.
    answer(QStringLiteral("GET"), path, server::ServerReply::envelope(0, QString(), QJsonObject { { "downloadUrl", "file:///etc/passwd" } }));
    // After 3.1 seconds, past the point where a web address would have opened, the count is
    // unchanged.
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return sent(path) == 5; }));
    drain();
    platform::Scheduler::instance().runPending();
    advance(3.1);
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), opened + 1);
    advance(2);

    // A dropped connection gives the network error HUD with its details line.
    m_server->setDropConnection(path);
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return hudTexts().contains(QStringLiteral("网络连接错误|请检查网络链接后重试")); }));
}

// The screen is closed while its version check is on the way: the check's HUD, which covers the
// whole window, goes along, and the late reply shows nothing.
TEST_F(SettingScreenTest, ClosedDuringTheVersionCheck_ItsHUDGoesAlong)
{
    // The route's handler blocks on this gate until the test releases it; the mutex and condition
    // variable let release wake the waiting handler.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open { false };
        void release()
        {
            {
                std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
    };
    // Shared ownership keeps the gate alive in the route's lambda after the test body ends.
    auto gate = std::make_shared<Gate>();
    // The deleter only releases the gate, so a failed ASSERT that leaves the test early still
    // unblocks the server's handler.
    const std::unique_ptr<Gate, void (*)(Gate *)> releaseAtEnd(gate.get(), [](Gate *g) { g->release(); });
    const QString path = QStringLiteral("/app/1001/checkupdate");
    m_server->addRoute(QStringLiteral("GET"), path, [gate](server::ServerRequest &, server::ServerState &) {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->open; });
        return server::ServerReply::envelope(0, QString(), QJsonObject { { "isLastVersion", true } });
    });
    QPointer<SettingViewController> settings = openSettings();
    ASSERT_TRUE(tapRow(QStringLiteral("检查更新")));
    ASSERT_TRUE(waitFor([&] { return sent(path) == 1; }));
    EXPECT_EQ(hudText(), QStringLiteral("正在检查更新"));

    // The pop has no animation; one second later both the screen and its HUD are gone while the
    // reply is still held.
    navigation()->popViewController(false);
    advance(1);
    ASSERT_TRUE(settings.isNull());
    EXPECT_EQ(hudText(), QString());

    gate->release();
    // A later request to the same server has its answer, so the closed screen's is in too.
    bool drained = false;
    // CodeOptional lets the health reply lack a code. The callback only records that an answer
    // came.
    RequestHandle probe = KWRequest::sharedRequestInstance().request(
        url(QStringLiteral("/health")), QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [&](const ReplyEnvelope &, const HttpError &) { drained = true; });
    ASSERT_TRUE(waitFor([&] { return drained; }));
    // Three more seconds, as long as the longest notice delay above, and still no HUD.
    advance(3);
    EXPECT_EQ(hudText(), QString());
}

TEST_F(SettingScreenTest, ATestBuildCannotBeRated)
{
    openSettings();
    // The rating row in this test build shows an alert instead of rating.
    ASSERT_TRUE(tapRow(QStringLiteral("给我们评分")));
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("提示"));
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->message(), QStringLiteral("上架后才能评分"));
    // The alert is dismissed and given a second to go, so it does not outlast the test.
    EXPECT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    advance(1);
}

TEST_F(SettingScreenTest, TheStatementBoxSendsAReportAndThanksOnlyForAnAcceptedOne)
{
    const QString path = QStringLiteral("/app/1001/report");
    SettingViewController *settings = openSettings();
    // The version row's own text is its title; tapping it opens the statement box.
    ASSERT_TRUE(tapRow(settings->versionLabel()->text()));
    advance(1);
    EXPECT_NE(findText(QStringLiteral("版权申明")), nullptr);
    EXPECT_TRUE(settings->infoLabel()->text().contains(QStringLiteral("柏谷传媒")));

    // Empty: a notice, nothing sent, the box closes.
    ASSERT_TRUE(tap(settings->submitButton()));
    // Tapping submit with an empty box shows the notice, and the box is gone a second later
    // without any request.
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请输入内容")));
    advance(1);
    EXPECT_EQ(findText(QStringLiteral("版权申明")), nullptr);
    drain();
    EXPECT_EQ(sent(path), 0);
    advance(2);

    // Accepted before the box has gone: thanks.
    ASSERT_TRUE(tapRow(settings->versionLabel()->text()));
    advance(1);
    settings->jubaoTextView()->setText(QStringLiteral("某篇文章侵权"));
    ASSERT_TRUE(tap(settings->submitButton()));
    // The text view is emptied as soon as submit is tapped, before any reply.
    EXPECT_EQ(settings->jubaoTextView()->text(), QString());
    ASSERT_TRUE(waitFor([&] { return sent(path) == 1; }));
    drain();
    platform::Scheduler::instance().runPending();
    advance(0.9);
    // The thanks appear within 0.9 seconds of the reply being handled, before the box has finished
    // closing.
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("感谢您的反馈，我们尽快处理！")));
    const server::ServerRequest request = lastSent(path);
    QStringList keys;
    // Each key is the text before the first '='. For a pair without '=', indexOf gives -1, and
    // left(-1) keeps the whole pair.
    for (const QByteArray &pair : request.body.split('&'))
        keys << QString::fromUtf8(pair.left(pair.indexOf('=')));
    keys.sort();
    // The form carries exactly these eight fields; isDebug is 1 for this package.
    EXPECT_EQ(joined(keys), joined(QStringList { "appId", "appVersion", "clientType", "content", "deviceToken", "isDebug", "model", "system" }));
    EXPECT_EQ(request.form.value(QStringLiteral("isDebug")), QStringLiteral("1"));
    EXPECT_EQ(request.form.value(QStringLiteral("appId")), QStringLiteral("1001"));
    EXPECT_EQ(request.form.value(QStringLiteral("content")), QStringLiteral("某篇文章侵权"));
    advance(2);

    // Refused: no thanks.
    answer(QStringLiteral("POST"), path, server::ServerReply::envelope(2, QStringLiteral("拒绝"), QJsonObject()));
    ASSERT_TRUE(tapRow(settings->versionLabel()->text()));
    advance(1);
    settings->jubaoTextView()->setText(QStringLiteral("再报一次"));
    ASSERT_TRUE(tap(settings->submitButton()));
    ASSERT_TRUE(waitFor([&] { return sent(path) == 2; }));
    drain();
    platform::Scheduler::instance().runPending();
    advance(0.9);
    EXPECT_FALSE(hudTexts().contains(QStringLiteral("感谢您的反馈，我们尽快处理！")));
    EXPECT_FALSE(settings->buttonClick());
}

TEST_F(SettingScreenTest, FavouritesNeedASignedInMember)
{
    // With no signed-in member, the favourites row shows a login notice instead of opening.
    MemberSession::shared().setHasLogined(false);
    openSettings();
    ASSERT_TRUE(tapRow(QStringLiteral("我的收藏")));
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请登录")));
}

TEST_F(SettingScreenTest, TheWeatherRowFollowsTheWeatherNotification)
{
    // The whole app is launched and given 5 seconds before weather is marked missing, so the row
    // first reads the prompt to fetch weather.
    AppDelegate &app = launchApp();
    advance(5);
    app.setIsWeatherDataOK(false);
    SettingViewController *settings = qobject_cast<SettingViewController *>(
        open(ScreenRoute(QStringLiteral("SettingViewController")).withParameters(ViewScaleScreen { 1.0 })));
    ASSERT_NE(settings, nullptr);
    advance(1);
    ASSERT_NE(settings->cityNameLabel(), nullptr);
    EXPECT_EQ(settings->cityNameLabel()->text(), QStringLiteral("获取天气"));
    // City and temperature are set before the notification is posted. The labels are checked with
    // no time advanced, so they follow the post directly.
    app.setAppWeatherCity(QStringLiteral("杭州"));
    app.setTemp_weather(QStringLiteral("21°"));
    app.setIsWeatherDataOK(true);
    platform::NotificationCenter::defaultCenter().post(HomeWeatherService::kWeatherViewNotification);
    EXPECT_EQ(settings->cityNameLabel()->text(), QStringLiteral("杭州天气"));
    EXPECT_EQ(settings->weatherLabel()->text(), QStringLiteral("21°"));
}

} // namespace
