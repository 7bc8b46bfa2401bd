// The alternative settings screen on the menu-row kit: its rows by the switches and the guide
// images, its two layouts and header, its footer and the statement report.

#include "SettingsScreenTest.h"

#include "settings/AppCache.h"
#include "settings/BVSettingViewController.h"
#include "settings/SettingViewController.h"

#include "widgets/BVSettingItemCell.h"

#include "shell/ScreenRegistry.h"

#include "core/config/BVConfig.h"
#include "core/config/ConfigurationFiles.h"

#include "platform/device/AppInfo.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/TextView.h"

#include "support/PackageFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

using settingstest::SettingsScreenTest;

// Registered under the sign-in screen's name so a tap on the avatar can be detected with
// dynamic_cast.
class SignInStandIn : public QBCommonViewController {};

class AlternativeSettingsTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        ScreenRegistry::shared().registerScreen(QStringLiteral("BVSignInViewController"),
                                                ScreenRegistry::Factory([] { return new SignInStandIn; }));
    }
    // Turns the items into a list of labels. Null items stand for dividers and appear as "-", so
    // one joined string shows both the rows and where the dividers are.
    static QStringList rowLabels(BVSettingViewController *screen)
    {
        QStringList labels;
        for (const BVSettingItem &item : screen->settingItems())
            labels << (item ? item->label : QStringLiteral("-"));
        return labels;
    }
};

TEST_F(AlternativeSettingsTest, SwitchesOffAndNoGuideLeaveThreeDividersAndSixRows)
{
    // Edits the package's system.json to turn off both the weather and the background manager
    // rows.
    ASSERT_TRUE(testsupport::editSystemJson(m_package, [](QJsonObject &root) {
        QJsonObject extras = root.value("extras").toObject();
        extras.insert("weatherInSetting", false);
        extras.insert("bgManagerInSetting", false);
        root.insert("extras", extras);
    }));
    // Both caches are cleared so the next screen reads the edited file instead of a copy kept from
    // before.
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();
    // The Images folder is a symlink. It is replaced with a real folder of links to every file
    // except the guide_ ones, so the guide images look absent.
    const QString folder = m_package + QStringLiteral("/Images");
    const QString source = QFileInfo(folder).symLinkTarget();
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &name : QDir(source).entryList(QDir::Files)) {
        if (!name.startsWith(QLatin1String("guide_")))
            QFile::link(source + u'/' + name, folder + u'/' + name);
    }
    auto *screen = push<BVSettingViewController>(new BVSettingViewController(0));
    // Compared with the full sample list, 天气, 背景管理 and 新手引导 are gone, but all three dividers
    // remain.
    EXPECT_EQ(rowLabels(screen).join(u','), QStringLiteral("-,-,清除缓存,意见反馈,推荐给朋友,我的二维码,-,给我们评分,关于我们"));
    EXPECT_EQ(screen->itemWeather(), nullptr);
}

TEST_F(AlternativeSettingsTest, TheSampleBuildShowsEveryRowAndTheFooter)
{
    // Argument 0 picks the wide layout; the narrow-layout test uses 1.
    auto *screen = push<BVSettingViewController>(new BVSettingViewController(0));
    EXPECT_EQ(rowLabels(screen).join(u','),
              QStringLiteral("-,天气,背景管理,-,清除缓存,意见反馈,推荐给朋友,我的二维码,-,给我们评分,新手引导,关于我们"));
    EXPECT_EQ(screen->itemWeather()->value, QStringLiteral("获取天气"));
    EXPECT_EQ(screen->itemCache()->value, AppCache::cacheSize());
    // Section 0's first row has zero height, and the member header stays hidden in this layout.
    EXPECT_EQ(screen->settingTable()->rectForRow(ui::IndexPath(0, 0)).height(), 0);
    EXPECT_TRUE(screen->userInfoView()->isHidden());
    EXPECT_EQ(screen->settingTable()->rectForRow(ui::IndexPath(1, 0)).height(), 10);
    EXPECT_EQ(screen->settingTable()->rectForRow(ui::IndexPath(1, 1)).height(), 45.5);
    // Scrolls section 2 into view so the footer is built. advance lets the scroll settle.
    screen->settingTable()->scrollToRow(ui::IndexPath(2, 0), ui::TableViewScrollPosition::Bottom, false);
    advance(0.5);
    ASSERT_NE(screen->footer(), nullptr);
    // For example, display name N and build version V give "N(测试版) V © 柏谷传媒".
    const QString version = QStringLiteral("%1(测试版) %2 © 柏谷传媒")
                                .arg(platform::AppInfo::current().displayName(), platform::AppInfo::current().buildVersion());
    EXPECT_EQ(screen->footer()->versionLabel()->text(), version);
    EXPECT_EQ(screen->footer()->btnBrimvale()->title(), SettingViewController::kAttribution);
}

TEST_F(AlternativeSettingsTest, AReportFromTheFooterShowsItsThanks)
{
    auto *screen = push<BVSettingViewController>(new BVSettingViewController(0));
    screen->settingTable()->scrollToRow(ui::IndexPath(2, 0), ui::TableViewScrollPosition::Bottom, false);
    advance(0.5);
    ASSERT_TRUE(tap(screen->footer()->btnBrimvale()));
    advance(1);
    ASSERT_NE(findText(QStringLiteral("版权申明")), nullptr);
    // An empty report is refused with a notice. advance(3) lets that notice go before the box is
    // opened again.
    ASSERT_TRUE(tap(screen->statementBox().submit));
    EXPECT_EQ(hudText(), QStringLiteral("请输入内容"));
    advance(3);
    ASSERT_TRUE(tap(screen->footer()->btnBrimvale()));
    advance(1);
    screen->statementBox().text->setText(QStringLiteral("侵权内容"));
    ASSERT_TRUE(tap(screen->statementBox().submit));
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("|举报成功~"); })) << hudText().toStdString();
    // The text typed into the box must reach the report route as the content form field.
    EXPECT_EQ(lastSent(QStringLiteral("/app/1001/report")).form.value(QStringLiteral("content")), QStringLiteral("侵权内容"));
}

TEST_F(AlternativeSettingsTest, TheNarrowLayoutShowsTheMemberHeaderThatStretches)
{
    auto *screen = push<BVSettingViewController>(new BVSettingViewController(1));
    EXPECT_TRUE(screen->topBar().view()->isHidden());
    // Both the table and the header take 0.8 of the 375-point width, which is 300.
    EXPECT_DOUBLE_EQ(screen->settingTable()->frame().width(), 375 * 0.8);
    EXPECT_DOUBLE_EQ(screen->settingTable()->frame().y(), 0);
    EXPECT_FALSE(screen->userInfoView()->isHidden());
    EXPECT_DOUBLE_EQ(screen->userInfoView()->frame().width(), 375 * 0.8);
    EXPECT_DOUBLE_EQ(screen->headerHeight(), 150);
    // Pulling down by 40 stretches the header from 150 to 190 high and to the full 375 width.
    screen->settingTable()->setContentOffset(QPointF(0, -40));
    EXPECT_DOUBLE_EQ(screen->userInfoView()->frame().height(), 190);
    EXPECT_DOUBLE_EQ(screen->userInfoView()->frame().width(), 375);
    // The offset is reset before the avatar is tapped.
    screen->settingTable()->setContentOffset(QPointF(0, 0));
    ASSERT_TRUE(tap(screen->userInfoView()->userAvatar()));
    advance(1);
    EXPECT_NE(dynamic_cast<SignInStandIn *>(topScreen()), nullptr);
}

} // namespace

