/*
 * Drives the Sina Weibo compose sheets against the in-process sample server, whose sinaweibo area
 * keeps the statuses each post leaves. The fixture seeds one token in the server's state and signs
 * the client in with the same token, so posts are accepted unless a test swaps or expires it. The
 * half-height sheet is built on the window's sheet overlay and opened with the keyboard. The
 * full-screen one is presented inside a navigation controller. Location comes from a written NMEA
 * log, and keyboard height from the test hook on the input method frame; time runs on the virtual
 * clock.
 */
#include "share/SendFullScreenWeiboViewController.h"
#include "share/SendWeiboViewController.h"
#include "share/ShareButton.h"
#include "share/ShareButtonView.h"
#include "share/ShareLocationView.h"
#include "share/ShareRegistration.h"
#include "share/ShareView.h"
#include "share/SinaWeibo.h"
#include "share/WeiboComposeRules.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/location/LocationManager.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Keyboard.h"

#include "support/NmeaLog.h"
#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using platform::LocationManager;

const QString kToken = QStringLiteral("2.00sampletokenforcomposetests0000");
// A status's text is the brief, a space, then this link.
const QString kLink = QStringLiteral("http://127.0.0.1/content/7");

// A single-colour picture; only its size matters to the checks.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0x33, 0x99, 0xcc));
    return image;
}

class ComposeSheetTest : public screentest::ScreenTest {
protected:
    // Location is authorised before any sheet opens, so tapping the location button gets a fix.
    // The server token is seeded before signIn so the first post already matches.
    void SetUp() override
    {
        ScreenTest::SetUp();
        registerShareServices();
        IncomingURLDispatcher::shared().initSinaWeibo();
        LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
        // The tokens object is read, extended and written back, so tokens already in the area
        // stay.
        m_server->state().update(QStringLiteral("sinaweibo"), [](QJsonObject &area) {
            QJsonObject tokens = area.value(QStringLiteral("tokens")).toObject();
            tokens.insert(kToken, QJsonObject { { QStringLiteral("uid"), QStringLiteral("5500000001") },
                                                { QStringLiteral("client_id"), QStringLiteral("sample-sina-weibo-key-0000") } });
            area.insert(QStringLiteral("tokens"), tokens);
        });
        signIn();
        m_screen = show(new StandInScreen(QStringLiteral("列表")));
    }
    void TearDown() override
    {
        // The sheet goes first, while the window still exists; deleting a null QPointer's data is
        // a no-op.
        delete m_sheet.data();
        closeWindow();
        IncomingURLDispatcher::shared().resetForTesting();
        LocationManager::resetDeviceSettingsForTesting();
        ScreenTest::TearDown();
    }

    static void signIn()
    {
        SinaWeibo *client = SinaWeibo::shared();
        ASSERT_TRUE(client);
        client->setAccessToken(kToken);
        client->setUserID(QStringLiteral("5500000001"));
        client->setExpirationDate(platform::Scheduler::instance().currentDateTime().addDays(30));
    }

    // A previous sheet is deleted first. The new one is 20 points shorter than the screen,
    // configured, added to the overlay and opened with the keyboard, and 0.4 seconds let its rise
    // finish.
    SendWeiboViewController *openSheet(const QString &brief, const QImage &image = QImage())
    {
        delete m_sheet.data();
        const QSizeF screen = ui::Window::defaultScreenSize();
        m_sheet = new SendWeiboViewController(QRectF(0, 0, screen.width(), screen.height() - 20));
        m_sheet->setShareUrl(kLink);
        m_sheet->setSharbrief(brief);
        m_sheet->setImageShare(image);
        m_sheet->setPlatInfo(QStringLiteral("新浪微博"));
        m_sheet->conFigureUI();
        window()->overlay(QStringLiteral("sheet"))->addSubview(m_sheet);
        m_sheet->keyboardshow();
        advance(0.4);
        return m_sheet;
    }

    QJsonArray statuses() const
    {
        return m_server->state().area(QStringLiteral("sinaweibo")).value(QStringLiteral("statuses")).toArray();
    }

    // Empty unless the share progress HUD is showing, so a hidden notice reads as nothing.
    QString sheetNotice() const
    {
        ui::HUD *hud = m_sheet ? m_sheet->shareProgress() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }

    void useFixAt(double latitude, double longitude)
    {
        // Two equal fixes put the device at exactly that point.
        LocationManager::useNmeaLog(testsupport::writeNmeaLog({ { latitude, longitude }, { latitude, longitude } }));
    }

    StandInScreen *m_screen { nullptr };
    QPointer<SendWeiboViewController> m_sheet;
};

// With no keyboard, the 155-point sheet stands at 667 − 155 = 512. A reported 260-point keyboard
// lifts it to 667 − 260 − 155 = 252.
TEST_F(ComposeSheetTest, WithoutAnOnScreenKeyboardTheSheetStandsOnTheBottomEdge)
{
    openSheet(QStringLiteral("简介"));
    EXPECT_DOUBLE_EQ(m_sheet->showView()->frame().y(), 667 - 155);
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 260, 375, 260));
    advance(0.4);
    EXPECT_DOUBLE_EQ(m_sheet->showView()->frame().y(), 667 - 260 - 155);
    m_sheet->didCloseButtonClick();
}

TEST_F(ComposeSheetTest, TheSheetRisesAboveTheKeyboardWithItsTitleAndShrinksTheScreenBehind)
{
    // With a 216-point keyboard the sheet's top is at 296. The counter reads 140 − 2 = 138 for a
    // two-character brief. A 400 × 200 picture shows at 130 × 65, keeping its 2:1 shape.
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 216, 375, 216));
    openSheet(QStringLiteral("简介"), picture(400, 200));
    EXPECT_EQ(m_sheet->titleLabel()->text(), QStringLiteral("分享到 新浪微博"));
    EXPECT_DOUBLE_EQ(m_sheet->showView()->frame().y(), 667 - 216 - 155);
    EXPECT_DOUBLE_EQ(m_sheet->bgView()->alpha(), 0.5);
    EXPECT_EQ(window()->rootView()->transform(), QTransform::fromScale(0.95, 0.94));
    EXPECT_EQ(m_sheet->numLabel()->text(), QStringLiteral("138"));
    ASSERT_TRUE(m_sheet->shareImage());
    EXPECT_EQ(m_sheet->shareImage()->image().size(), QSizeF(130, 65));
    // Closing takes 0.4 seconds: the sheet is still attached at 0.3 and gone by 0.4, when the
    // screen behind returns to full size.
    m_sheet->didCloseButtonClick();
    advance(0.3);
    EXPECT_TRUE(m_sheet->superview());
    advance(0.1);
    EXPECT_FALSE(m_sheet->superview());
    EXPECT_EQ(window()->rootView()->transform(), QTransform());
}

TEST_F(ComposeSheetTest, EditsKeepToTheLimitInUtf16Units)
{
    struct Case {
        const char *name;
        int start;
        std::function<bool(ui::TextView &)> edit;
        bool accepted;
        int length;
        QString counter;
    };
    // The cursor is anchored at from and moved to to, leaving a selection.
    const auto select = [](ui::TextView &view, int from, int to) {
        QTextCursor cursor = view.textEdit()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view.textEdit()->setTextCursor(cursor);
    };
    const auto atEnd = [](ui::TextView &view) {
        QTextCursor cursor = view.textEdit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        view.textEdit()->setTextCursor(cursor);
    };
    // Each case starts a fresh sheet holding start copies of one character and applies one edit.
    // The limit is 140 units, and the counter generally shows 140 minus the length (97 gives 43).
    // Rejected edits leave the text as it was.
    const QList<Case> cases {
        { "typing the 140th", 139, [&](ui::TextView &v) { atEnd(v); return v.insertText(QStringLiteral("字")); }, true, 140, "0" },
        { "typing past 140", 140, [&](ui::TextView &v) { atEnd(v); return v.insertText(QStringLiteral("字")); }, false, 140, "0" },
        { "a paste into 100", 100, [&](ui::TextView &v) { atEnd(v); return v.insertText(QString(50, QLatin1Char('p'))); }, true, 139, "40" },
        { "one delete at 140", 140, [&](ui::TextView &v) { atEnd(v); return v.deleteBackward(); }, true, 139, "1" },
        { "a multi-character delete at 140", 140, [&](ui::TextView &v) { select(v, 10, 13); return v.deleteBackward(); }, false, 140, "0" },
        { "a multi-character delete at 100", 100, [&](ui::TextView &v) { select(v, 10, 13); return v.deleteBackward(); }, true, 97, "43" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openSheet(QString(c.start, QChar(0x5b57)));
        ui::TextView &editor = *m_sheet->shareTextView();
        EXPECT_EQ(c.edit(editor), c.accepted);
        EXPECT_EQ(editor.text().size(), c.length);
        EXPECT_EQ(m_sheet->numLabel()->text(), c.counter);
    }
    // A brief longer than the limit is cut to 140 when the sheet is built.
    openSheet(QString(150, QLatin1Char('b')));
    EXPECT_EQ(m_sheet->shareTextView()->text().size(), 140) << "a brief past the limit is cut when the sheet is built";
}

TEST_F(ComposeSheetTest, ASuccessfulUploadKeepsTheStatusWithItsPictureAndClosesASecondLater)
{
    openSheet(QStringLiteral("分享一张图"), picture(400, 200));
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    // The notice HUD shows while the post is on its way.
    EXPECT_TRUE(m_sheet->viewNoticeHUD()->isShowing());
    EXPECT_EQ(m_sheet->viewNoticeHUD()->labelText(), QStringLiteral("正在分享"));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    const QJsonArray kept = statuses();
    ASSERT_EQ(kept.size(), 1);
    const QJsonObject status = kept.first().toObject();
    EXPECT_EQ(status.value(QStringLiteral("text")).toString(), QStringLiteral("分享一张图 ") + kLink);
    EXPECT_GT(status.value(QStringLiteral("pic_size")).toInt(), 0);
    EXPECT_FALSE(status.contains(QStringLiteral("lat")));
    EXPECT_EQ(sheetNotice(), QStringLiteral("新浪微博分享成功"));
    // The sheet closes between 0.9 and 1.4 seconds after success.
    advance(0.9);
    EXPECT_TRUE(m_sheet->superview());
    advance(0.5);
    EXPECT_FALSE(m_sheet->superview());
}

TEST_F(ComposeSheetTest, TheGuardAndAPostInFlightSendNothingMore)
{
    m_server->setSwitches(QStringLiteral("/sina/open/2/statuses/update.json"), server::RouteSwitches { .delaySeconds = 0.4 });
    openSheet(QStringLiteral("一条"));
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    advance(1.0);
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    advance(1.5);
    ASSERT_TRUE(m_sheet->composeSend().isPosting());
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    drain();
    EXPECT_EQ(statuses().size(), 1);
}

TEST_F(ComposeSheetTest, RemovingThePictureSendsAnUpdateWithoutIt)
{
    openSheet(QStringLiteral("不带图"), picture(100, 100));
    // Tapping the picture asks for confirmation in an action sheet. Once removed, the text view
    // widens to 375 − 30 points and the post has no picture.
    ASSERT_TRUE(tap(m_sheet->shareImage()));
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("确认删除")));
    advance(0.5);
    EXPECT_TRUE(m_sheet->isRemoveImage());
    EXPECT_FALSE(m_sheet->shareImage());
    EXPECT_DOUBLE_EQ(m_sheet->shareTextView()->frame().width(), 375 - 30);
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    ASSERT_EQ(statuses().size(), 1);
    EXPECT_FALSE(statuses().first().toObject().contains(QStringLiteral("pic_size")));
}

TEST_F(ComposeSheetTest, TheLocationGoesWithThePostOnlyWhileTheRowShowsAPlace)
{
    useFixAt(30.2780, 120.1380);
    openSheet(QStringLiteral("在杭州"));
    // Location is off until the button is tapped. The 1.1 seconds after the fix let the place name
    // fill the row.
    EXPECT_FALSE(m_sheet->composeSend().hasLocation()) << "off until the member asks";
    ASSERT_TRUE(tap(m_sheet->shareLocationView()->locationBtn()));
    EXPECT_TRUE(m_sheet->composeSend().hasLocation());
    ASSERT_TRUE(waitFor([&] { return m_sheet->composeSend().coordinate().isValid(); }));
    advance(1.1);
    EXPECT_EQ(m_sheet->shareLocationView()->locationLabel()->text(), QStringLiteral("浙江省，杭州市，文三路"));
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    ASSERT_EQ(statuses().size(), 1);
    // Coordinates are sent as text with six decimals.
    EXPECT_EQ(statuses().at(0).toObject().value(QStringLiteral("lat")).toString(), QStringLiteral("30.278000"));
    EXPECT_EQ(statuses().at(0).toObject().value(QStringLiteral("long")).toString(), QStringLiteral("120.138000"));

    // Turned off, the same sheet posts without it.
    advance(2.1);
    openSheet(QStringLiteral("不在"));
    ASSERT_TRUE(tap(m_sheet->shareLocationView()->locationBtn()));
    ASSERT_TRUE(waitFor([&] { return m_sheet->composeSend().coordinate().isValid(); }));
    advance(1.1);
    // A second tap turns location off, clears the row's place, and the next post has no
    // coordinates.
    ASSERT_TRUE(tap(m_sheet->shareLocationView()->locationBtn()));
    EXPECT_FALSE(m_sheet->composeSend().hasLocation());
    EXPECT_EQ(m_sheet->shareLocationView()->locationLabel()->text(), QString());
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    ASSERT_EQ(statuses().size(), 2);
    EXPECT_FALSE(statuses().at(1).toObject().contains(QStringLiteral("lat")));
}

TEST_F(ComposeSheetTest, APlaceJoinsItsPartsWithFullWidthCommas)
{
    // The cases show non-empty parts joined in State, City, Street order; empty or null parts are
    // skipped, and none gives an empty string.
    const auto place = [](const QVariantMap &address) { return WeiboComposeRules::placeName(address); };
    EXPECT_EQ(place({ { "State", "浙江省" }, { "City", "杭州市" }, { "Street", "文三路" } }), QStringLiteral("浙江省，杭州市，文三路"));
    EXPECT_EQ(place({ { "City", "杭州市" } }), QStringLiteral("杭州市"));
    EXPECT_EQ(place({ { "State", "北京市" }, { "City", "" }, { "Street", "长安街" } }), QStringLiteral("北京市，长安街"));
    EXPECT_EQ(place({ { "State", QVariant() } }), QString());
}

TEST_F(ComposeSheetTest, HostileRepliesShowTheFailureText)
{
    // Either is used where a cut-short body's outcome on the sheet is not pinned.
    enum class After { Closes, StaysOpen, Either };
    struct Case {
        const char *name;
        server::RouteSwitches switches;
        After after;
    };
    const QList<Case> cases {
        { "not JSON", server::RouteSwitches { .malformedBody = true }, After::Closes },
        { "an array", server::RouteSwitches { .emptyData = server::EmptyData::EmptyArray }, After::Closes },
        { "empty", server::RouteSwitches { .emptyData = server::EmptyData::Null }, After::Closes },
        { "a dropped connection", server::RouteSwitches { .dropConnection = true }, After::StaysOpen },
        { "cut short", server::RouteSwitches { .cutBodyAt = 5 }, After::Either },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Switches are reset each round, so one case's faults do not carry into the next.
        m_server->resetSwitches();
        m_server->setSwitches(QStringLiteral("/sina/open/2/statuses/update.json"), c.switches);
        openSheet(QStringLiteral("坏回复"));
        ASSERT_TRUE(tap(m_sheet->sureButton()));
        ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
        EXPECT_EQ(sheetNotice(), QStringLiteral("新浪微博分享失败"));
        // The notice HUD is hidden or on its way out, leaving the failure text to the progress
        // HUD.
        EXPECT_FALSE(m_sheet->viewNoticeHUD()->isShowing() && !m_sheet->viewNoticeHUD()->isHidePending());
        advance(1.5);
        if (c.after != After::Either)
            EXPECT_EQ(m_sheet->superview() != nullptr, c.after == After::StaysOpen) << "a transport failure keeps the sheet open";
        // The wait lets each case's sheet finish before the next one opens.
        advance(2.1);
    }
    // A platform refusal (an "error" in the reply) is a failure too.
    m_server->resetSwitches();
    const qsizetype kept = statuses().size();
    openSheet(QString(3, QLatin1Char('x')));
    // The token is swapped after the sheet is built, so the post reaches the server with a token
    // it does not know, and no status is added.
    SinaWeibo::shared()->setAccessToken(QStringLiteral("2.00unknowntoken"));
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    EXPECT_EQ(sheetNotice(), QStringLiteral("新浪微博分享失败"));
    EXPECT_EQ(statuses().size(), kept);
    // A reply with error_code fails. One with an empty error string and an id passes.
    EXPECT_FALSE(WeiboComposeRules::isSinaSuccess(QJsonObject { { "error_code", 21332 } }));
    EXPECT_TRUE(WeiboComposeRules::isSinaSuccess(QJsonObject { { "error", "" }, { "id", 1 } }));
}

// The whole road from a screen's share button: the panel, the Sina Weibo sign-in check, the
// sheet, and the status kept by the platform.
TEST_F(ComposeSheetTest, AScreensShareReachesTheServerThroughTheSheet)
{
    // The stored authorisation is removed, so its reappearance shows tapping the share button
    // wrote it.
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("SinaWeiboAuthData"));
    m_screen->sharing().show(QStringLiteral("标题"), QStringLiteral("一段简介"), kLink, QVariant(picture(300, 300)));
    auto *panel = qobject_cast<ShareView *>(m_screen->sharing().panel());
    ASSERT_TRUE(panel);
    advance(0.4);
    ShareButtonView *sina = nullptr;
    // The Sina Weibo button is found by its label among the panel's buttons.
    for (ui::View *view : panel->shareSubBgView()->subviews()) {
        if (auto *button = qobject_cast<ShareButtonView *>(view); button && button->shareName()->text() == QStringLiteral("新浪微博"))
            sina = button;
    }
    ASSERT_TRUE(sina);
    ASSERT_TRUE(tap(sina->shareButton()));
    ASSERT_TRUE(waitFor([&] { return panel->sendWeiboView() != nullptr; }));
    const QVariantMap stored = platform::UserDefaults::standard().dictionaryForKey(QStringLiteral("SinaWeiboAuthData"));
    EXPECT_EQ(stored.value(QStringLiteral("UserIDKey")).toString(), QStringLiteral("5500000001"));
    EXPECT_TRUE(stored.contains(QStringLiteral("AccessTokenKey")));
    advance(0.4);
    SendWeiboViewController *sheet = panel->sendWeiboView();
    EXPECT_EQ(sheet->shareTextView()->text(), QStringLiteral("一段简介"));
    ASSERT_TRUE(tap(sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !statuses().isEmpty() && !sheet->composeSend().isPosting(); }));
    const QJsonObject status = statuses().first().toObject();
    EXPECT_EQ(status.value(QStringLiteral("text")).toString(), QStringLiteral("一段简介 ") + kLink);
    EXPECT_GT(status.value(QStringLiteral("pic_size")).toInt(), 0);

    // An authorisation the platform no longer knows: 21315 removes the stored record and the
    // sheet stays open with the failure.
    advance(2.1);
    // Expiry is moved a day into the past and the sheet reopened. The failure comes within 0.1
    // seconds, the record is removed, and the sheet is still up 1.5 seconds later.
    SinaWeibo::shared()->setExpirationDate(platform::Scheduler::instance().currentDateTime().addDays(-1));
    panel->goToShareView();
    advance(0.4);
    sheet = panel->sendWeiboView();
    ASSERT_TRUE(tap(sheet->sureButton()));
    advance(0.1);
    EXPECT_FALSE(platform::UserDefaults::standard().hasStoredValue(QStringLiteral("SinaWeiboAuthData")));
    EXPECT_FALSE(sheet->composeSend().isPosting());
    advance(1.5);
    EXPECT_TRUE(sheet->superview());
}

// Presents the full-screen sheet in a navigation controller with its bar hidden, over the
// fixture's navigation, and gives 0.5 seconds for it to appear.
class FullScreenSheetTest : public ComposeSheetTest {
protected:
    SendFullScreenWeiboViewController *present(const QString &brief, const QImage &image = QImage())
    {
        auto *sheet = new SendFullScreenWeiboViewController;
        sheet->setShareUrl(kLink);
        sheet->setIsFullScreen(true);
        sheet->setSharbrief(brief);
        sheet->setImageShare(image);
        sheet->setController(navigation());
        sheet->setPlatInfo(QStringLiteral("新浪微博"));
        auto *wrapper = new ui::NavigationController(sheet);
        wrapper->setNavigationBarHidden(true);
        navigation()->presentViewController(wrapper, false);
        advance(0.5);
        return sheet;
    }
};

TEST_F(FullScreenSheetTest, AnEmptyEditorPostsTheAttributionAloneAndTheScreenLeavesASecondLater)
{
    QPointer<SendFullScreenWeiboViewController> sheet = present(QString());
    ASSERT_TRUE(tap(sheet->rightButton()));
    // With an empty editor, the status text is the attribution alone, without the link. The screen
    // is still presented 0.9 seconds after success and gone by 1.7.
    ASSERT_TRUE(waitFor([&] { return statuses().size() == 1; }));
    drain();
    EXPECT_EQ(statuses().first().toObject().value(QStringLiteral("text")).toString(),
              SendFullScreenWeiboViewController::attribution());
    EXPECT_FALSE(statuses().first().toObject().value(QStringLiteral("text")).toString().contains(kLink));
    EXPECT_TRUE(sheet->shareProgress()->isShowing());
    EXPECT_EQ(sheet->shareProgress()->labelText(), QStringLiteral("新浪微博分享成功"));
    advance(0.9);
    EXPECT_TRUE(navigation()->presentedViewController());
    advance(0.8);
    EXPECT_FALSE(navigation()->presentedViewController());
}

TEST_F(FullScreenSheetTest, WithTheKeyboardDownTheRowsSitWhereA216PointKeyboardPutsThem)
{
    SendFullScreenWeiboViewController *sheet = present(QStringLiteral("简介"), picture(260, 200));
    sheet->shareTextView()->resignFirstResponder();
    advance(0.4);
    // With the keyboard down, rows sit as if a 216-point keyboard were up: 667 − 216 − 20 − 44 =
    // 387. The location row is at 349, the label at 356 and the picture at 387 − 106 = 281.
    const double usable = 667 - 216 - 20 - 44;
    EXPECT_DOUBLE_EQ(sheet->shareLocationView()->frame().y(), usable - 38);
    EXPECT_DOUBLE_EQ(sheet->shareLabel()->frame().y(), usable - 38 + 7);
    EXPECT_DOUBLE_EQ(sheet->shareImage()->frame().y(), usable - 10 - 28 - 18 - 50);
}

// Typing without an on-screen keyboard, the bottom row stands on the screen's bottom edge; one
// the input method reports lifts the rows above it.
TEST_F(FullScreenSheetTest, WhileTypingTheRowsSitOnWhatTheInputMethodReports)
{
    SendFullScreenWeiboViewController *sheet = present(QStringLiteral("简介"), picture(260, 200));
    ASSERT_TRUE(sheet->shareTextView()->isFirstResponder());
    // With no keyboard the usable height is 603, putting the location row at 565. A 260-point
    // keyboard gives 343 and 305. The last 0 shows the rows come back down.
    for (const double keyboard : { 0.0, 260.0, 0.0 }) {
        SCOPED_TRACE(keyboard);
        ui::Keyboard::setInputMethodFrameForTesting(keyboard > 0 ? std::optional(QRectF(0, 667 - keyboard, 375, keyboard))
                                                                 : std::nullopt);
        advance(0.4);
        const double usable = 667 - keyboard - 20 - 44;
        EXPECT_DOUBLE_EQ(sheet->shareLocationView()->frame().y(), usable - 38);
        EXPECT_DOUBLE_EQ(sheet->shareImage()->frame().y(), usable - 10 - 28 - 18 - 50);
    }
}

TEST_F(FullScreenSheetTest, APlaceWiderThan222PointsGetsA250PointRow)
{
    useFixAt(22.2820, 114.1580);
    SendFullScreenWeiboViewController *sheet = present(QStringLiteral("在香港"));
    // The location row stays hidden until the button is used. After the lookup, this longer place
    // name gets a 250-point row with a 222-point label.
    EXPECT_TRUE(sheet->shareLocationView()->isHidden());
    sheet->locationBtnClick();
    ASSERT_TRUE(waitFor([&] { return sheet->composeSend().coordinate().isValid(); }));
    advance(1.1);
    EXPECT_FALSE(sheet->shareLocationView()->isHidden());
    EXPECT_EQ(sheet->shareLocationView()->locationLabel()->text(), QStringLiteral("香港特别行政区，香港，皇后大道中"));
    EXPECT_DOUBLE_EQ(sheet->shareLocationView()->frame().width(), 250);
    EXPECT_DOUBLE_EQ(sheet->shareLocationView()->locationLabel()->frame().width(), 222);
}

} // namespace
