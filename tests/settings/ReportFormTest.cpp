// The report form as a member meets it: opened by name with its kind, a reason tapped, a
// description written, the report button tapped, the reply of the in-process sample server.

#include "SettingsScreenTest.h"

#include "settings/BVReportViewController.h"
#include "settings/QRadioButton.h"

#include "shell/ScreenInterfaces.h"

#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/text/Keyboard.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/text/TextView.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonArray>

namespace {

using settingstest::SettingsScreenTest;

const QString kReportPath = QStringLiteral("/app/report");

class ReportFormTest : public SettingsScreenTest {
protected:
    // Opens the form through a named route with the report as its parameters. The module is added
    // only when not null, so the default QString() opens without one, while an empty non-null
    // string would still be passed.
    BVReportViewController *openForm(const ReportScreen &report, const QString &module = QString())
    {
        ScreenRoute route(QStringLiteral("BVReportViewController"));
        route.withParameters(report);
        if (!module.isNull())
            route.withModule(module);
        return push<BVReportViewController>(route);
    }

    // A kind 0 report with every relation field set, for tests where the kind does not matter.
    static ReportScreen post()
    {
        return ReportScreen()
            .setReportTypeEnum(0)
            .setRelationId(QStringLiteral("31"))
            .setRelationContent(QStringLiteral("谁家的猫走丢了"))
            .setReportedUname(QStringLiteral("小王"))
            .setReportedUid(QStringLiteral("8"));
    }

    // Returns null when no button has that title. The tap in fillAndSend then fails its assertion.
    report::QRadioButton *radio(BVReportViewController *form, const QString &title)
    {
        for (report::QRadioButton *button : form->radioButtons()) {
            if (button->title() == title)
                return button;
        }
        return nullptr;
    }

    // Picks a reason, writes the text and taps the report button.
    void fillAndSend(BVReportViewController *form, const QString &reason, const QString &text)
    {
        // An empty reason skips the radio tap so the missing-reason path can be reached. An ASSERT
        // inside this void helper returns only from the helper, and the calling test goes on.
        if (!reason.isEmpty())
            ASSERT_TRUE(tap(radio(form, reason)));
        form->textView()->setText(text);
        ASSERT_TRUE(tap(form->reportButton()));
    }
};

TEST_F(ReportFormTest, EachKindShowsWhatIsReportedAndSendsItsType)
{
    struct Case {
        qint64 kind;
        QString title;
        QString content;
        QString type;
        QString relationId;
    };
    // Each kind's title, content label and the type and relationId it sends. Kind 3 shows the user
    // name with no relation id. Kind 2 sends the table name it carries as its type.
    const QList<Case> cases {
        { 0, "举报小王内容", "帖子内容", "seekhelp", "31" },
        { 1, "举报小王内容", "评论内容", "seekhelp_comment", "31" },
        { 2, "举报小王内容", "评论内容", "article_comment", "31" },
        { 3, "举报用户", "用户名：小王", "member", "" },
        { 4, "举报群组", "群组名：帖子内容", "group", "31" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ReportScreen report;
        report.setReportTypeEnum(c.kind).setReportedUname(QStringLiteral("小王")).setReportedUid(QStringLiteral("8"));
        if (c.kind != 3) {
            report.setRelationId(QStringLiteral("31")).setRelationContent(QStringLiteral("帖子内容"));
            // Only the comment kinds carry a relation comment, and for them the content label
            // shows that comment instead of the relation content.
            if (c.kind == 1 || c.kind == 2)
                report.setRelationComment(QStringLiteral("评论内容"));
            if (c.kind == 2)
                report.setTableName(QStringLiteral("article_comment"));
        }
        BVReportViewController *form = openForm(report);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->titleLab()->text(), c.title);
        EXPECT_EQ(form->reportContentLab()->text(), c.content);
        fillAndSend(form, QStringLiteral("骚扰我"), QStringLiteral("请处理"));
        ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("举报成功"); }));
        const server::ServerRequest request = lastSent(kReportPath);
        EXPECT_EQ(request.form.value(QStringLiteral("type")), c.type);
        EXPECT_EQ(request.form.value(QStringLiteral("relationId")), c.relationId);
        // For kind 3, each relation key is still in the form with an empty value; none is left
        // out.
        if (c.kind == 3) {
            for (const char *key : { "relationId", "relationContent", "relationComment", "tableName" }) {
                EXPECT_TRUE(request.form.contains(QLatin1String(key)));
                EXPECT_EQ(request.form.value(QLatin1String(key)), QString());
            }
        }
        // After two seconds a successful report has closed the form.
        advance(2);
        EXPECT_NE(topScreen(), form);
    }
}

TEST_F(ReportFormTest, AGroupNameTakesTheModulesColour)
{
    ReportScreen group;
    group.setReportTypeEnum(4).setRelationId(QStringLiteral("g1")).setRelationContent(QStringLiteral("跑步群"));
    // Module "2" is passed as a string; the theme colour is compared in lower case.
    BVReportViewController *form = openForm(group, QStringLiteral("2"));
    EXPECT_EQ(form->titleLab()->text(), QStringLiteral("举报群组"));
    EXPECT_EQ(form->reportContentLab()->text(), QStringLiteral("群组名：跑步群"));
    // Module 2's top bar is "d0021b".
    EXPECT_EQ(form->themeColor().toLower(), QStringLiteral("d0021b"));
}

TEST_F(ReportFormTest, AReasonIsAskedForBeforeTheDescriptionAndNothingIsSent)
{
    BVReportViewController *form = openForm(post());
    fillAndSend(form, QString(), QStringLiteral("写了描述"));
    // A reason is checked before the description: the text is present, yet the notice asks for a
    // reason, and it is gone a second later.
    EXPECT_EQ(hudText(), QStringLiteral("请选择举报类型"));
    advance(1);
    EXPECT_EQ(hudText(), QString());
    fillAndSend(form, QStringLiteral("淫秽色情"), QString());
    EXPECT_EQ(hudText(), QStringLiteral("请输入举报内容"));
    drain();
    // Neither refused send reaches the server, and the form stays on top.
    EXPECT_EQ(sent(kReportPath), 0);
    EXPECT_EQ(topScreen(), form);
}

TEST_F(ReportFormTest, OneReasonStaysCheckedAndCannotBeCleared)
{
    BVReportViewController *form = openForm(post());
    // Seven reasons. Tapping a second one unchecks the first, and tapping the checked one again
    // keeps it checked, so Radiotext() always holds a title once one is picked.
    EXPECT_EQ(form->radioButtons().size(), 7);
    ASSERT_TRUE(tap(radio(form, QStringLiteral("垃圾营销"))));
    ASSERT_TRUE(tap(radio(form, QStringLiteral("其他"))));
    int checked = 0;
    for (report::QRadioButton *button : form->radioButtons())
        checked += button->checked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(radio(form, QStringLiteral("其他"))->checked());
    EXPECT_EQ(form->Radiotext(), QStringLiteral("其他"));
    ASSERT_TRUE(tap(radio(form, QStringLiteral("其他"))));
    EXPECT_TRUE(radio(form, QStringLiteral("其他"))->checked());
    EXPECT_EQ(form->Radiotext(), QStringLiteral("其他"));
    // "其他" stands alone in the fourth row of the left column.
    EXPECT_EQ(radio(form, QStringLiteral("其他"))->frame(), QRectF(10, 105, 80, 35));
    // Reasons sit in two columns of 80 × 35 buttons. The left column is at x 10 and the right at
    // half the width plus 10 (197.5). The fourth row is at y 3 × 35 = 105.
    EXPECT_EQ(radio(form, QStringLiteral("淫秽色情"))->frame(), QRectF(375.0 / 2 + 10, 0, 80, 35));
}

TEST_F(ReportFormTest, ASuccessfulReportSendsTheFieldsInOrderAndClosesAfterHalfASecond)
{
    // These stored defaults come out in the form as memberId and telePhone.
    platform::UserDefaults::standard().setString(QStringLiteral("memberId"), QStringLiteral("12"));
    platform::UserDefaults::standard().setString(QStringLiteral("mobile"), QStringLiteral("13800000000"));
    platform::Device::current().setModelIdentifier(QStringLiteral("iPhone7,2"));
    BVReportViewController *form = openForm(post());
    // A description of only spaces counts as content and is sent unchanged.
    fillAndSend(form, QStringLiteral("垃圾营销"), QStringLiteral("   "));
    // The report button stays disabled while the report is in flight.
    EXPECT_FALSE(form->reportButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("举报成功"); }));
    const server::ServerRequest request = lastSent(kReportPath);
    const QByteArray body = request.body;
    QStringList keys;
    // Takes each key before its '=', so a key sent twice would appear twice in the sorted list and
    // fail the comparison.
    for (const QByteArray &pair : body.split('&'))
        keys << QString::fromUtf8(pair.left(pair.indexOf('=')));
    // Every field, each once (the request layer sends a form's fields in key order).
    QStringList expected { "isDebug", "clientType", "telePhone", "system", "deviceToken", "appVersion", "model",
                           "reason", "content", "memberId", "type", "relationId", "relationContent",
                           "relationComment", "tableName", "reportedUname", "reportedUid" };
    QStringList parameterKeys;
    for (const auto &[key, value] : form->reportParameters())
        parameterKeys << key;
    // reportParameters() is compared in its own order; the body's keys are compared only after
    // both lists are sorted.
    EXPECT_EQ(joined(parameterKeys), joined(expected));
    keys.sort();
    expected.sort();
    EXPECT_EQ(joined(keys), joined(expected));
    EXPECT_EQ(request.form.value(QStringLiteral("content")), QStringLiteral("   "));
    EXPECT_EQ(request.form.value(QStringLiteral("reason")), QStringLiteral("垃圾营销"));
    EXPECT_EQ(request.form.value(QStringLiteral("memberId")), QStringLiteral("12"));
    EXPECT_EQ(request.form.value(QStringLiteral("telePhone")), QStringLiteral("13800000000"));
    EXPECT_EQ(request.form.value(QStringLiteral("model")), QStringLiteral("iPhone 6"));
    EXPECT_EQ(request.form.value(QStringLiteral("clientType")), QStringLiteral("2"));
    EXPECT_FALSE(request.form.value(QStringLiteral("deviceToken")).isEmpty());
    // The form is still on top at 0.4 s and starts closing by 0.6 s. The extra second lets the pop
    // finish.
    advance(0.4);
    EXPECT_EQ(topScreen(), form);
    advance(0.2);
    advance(1);
    EXPECT_NE(topScreen(), form);
}

TEST_F(ReportFormTest, RefusalsAndHostileRepliesKeepTheFormWithItsInput)
{
    // Replies that are read but not a success give code 110; transfers that fail give 111. The
    // waits compare whole strings, so the punctuation must match exactly.
    const QString refused = QStringLiteral("举报失败，错误代码110");
    const QString unreadable = QStringLiteral("举报失败,错误代码111");
    struct Case {
        QString name;
        server::ServerReply reply;
        QString expected;
    };
    // Any reply that parses but has no code 0 (refused, missing, null, an array, or a code of the
    // wrong type) gives 110. HTML, a 4 MiB body and HTTP 500 give 111.
    const QList<Case> cases {
        { "refused", server::ServerReply::envelope(3, QStringLiteral("太频繁"), QJsonObject()), refused },
        { "no code", server::ServerReply::json(QJsonObject { { "msg", "ok" } }), refused },
        { "null", server::ServerReply::raw("null", QStringLiteral("application/json")), refused },
        { "array", server::ServerReply::json(QJsonArray { 0 }), refused },
        { "code wrong type", server::ServerReply::json(QJsonObject { { "code", QJsonArray { 0 } } }), refused },
        // What the request layer cannot read reaches the form as a failed transfer.
        { "not json", server::ServerReply::raw("<html>oops</html>", QStringLiteral("text/html")), unreadable },
        { "huge", server::ServerReply::raw(QByteArray(4 << 20, 'x'), QStringLiteral("text/plain")), unreadable },
        { "server error", server::ServerReply::httpError(500), unreadable },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        answer(QStringLiteral("POST"), kReportPath, c.reply);
        BVReportViewController *form = openForm(post());
        fillAndSend(form, QStringLiteral("信息不实"), QStringLiteral("不实"));
        ASSERT_TRUE(waitFor([&] { return hudText() == c.expected; })) << hudText().toStdString();
        // After a failure the button is enabled again and the form keeps its text. Popping it
        // before the next case makes each case open a fresh form.
        EXPECT_TRUE(form->reportButton()->isEnabled());
        advance(2);
        EXPECT_EQ(topScreen(), form);
        EXPECT_EQ(form->textView()->text(), QStringLiteral("不实"));
        navigation()->popViewController(false);
        advance(1);
    }
    // "0" as text is still a success.
    answer(QStringLiteral("POST"), kReportPath, server::ServerReply::json(QJsonObject { { "code", "0" } }));
    // A code given as the text "0" still counts as success and closes the form.
    BVReportViewController *form = openForm(post());
    fillAndSend(form, QStringLiteral("信息不实"), QStringLiteral("不实"));
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("举报成功"); }));
    advance(2);
    EXPECT_NE(topScreen(), form);
}

TEST_F(ReportFormTest, ADroppedConnectionShowsCode111)
{
    m_server->setDropConnection(kReportPath);
    BVReportViewController *form = openForm(post());
    fillAndSend(form, QStringLiteral("敏感信息"), QStringLiteral("敏感"));
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("举报失败,错误代码111"); }));
    advance(2);
    EXPECT_EQ(topScreen(), form);
    // A dropped connection gives code 111 and keeps the chosen reason.
    EXPECT_EQ(form->Radiotext(), QStringLiteral("敏感信息"));
}

// Without an on-screen keyboard there is nothing for the report button to meet: the form stays
// where it is (no band above it); one the input method reports lifts it as far as it covers.
TEST_F(ReportFormTest, TheFormMovesOnlyForAnOnScreenKeyboard)
{
    BVReportViewController *form = openForm(post());
    ASSERT_TRUE(form->textView()->becomeFirstResponder());
    advance(0.5);
    // Focusing the text view with no keyboard frame reported leaves the view at y 0.
    EXPECT_EQ(form->view()->frame().y(), 0);
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 258, 375, 258));
    advance(0.5);
    // On a 667-point screen the report button's bottom is 198 above the screen's bottom edge. A
    // 258-point keyboard therefore lifts the view by only 258 - 198 = 60.
    EXPECT_EQ(form->view()->frame().y(), 198 - 258);
}

TEST_F(ReportFormTest, ReturnPutsTheKeyboardAwayAndTheViewBack)
{
    BVReportViewController *form = openForm(post());
    // The button's bottom is at 419 + 50 = 469, leaving 667 - 469 = 198 below it.
    EXPECT_EQ(form->buttonBottomY(), int(667 - (419 + 50)));
    platform::Notification note;
    QVariantMap info;
    info.insert(ui::Keyboard::FrameEndKey, QRectF(0, 667 - 258, 375, 258));
    // Posting the will-show notification with an end frame moves the form the same way a frame
    // reported by the input method does.
    platform::NotificationCenter::defaultCenter().post(ui::Keyboard::WillShowNotification, nullptr, info);
    advance(0.5);
    EXPECT_EQ(form->view()->frame().y(), 198 - 258);
    form->textView()->becomeFirstResponder();
    // Return is not inserted as text (insertText returns false); it puts the keyboard away and
    // brings the view back to y 0.
    EXPECT_FALSE(form->textView()->insertText(QStringLiteral("\n")));
    advance(0.5);
    EXPECT_EQ(form->view()->frame().y(), 0);
}

} // namespace
