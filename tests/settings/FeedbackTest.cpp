// The feedback conversation against the sample server's per-device feedback: rows, sending,
// the device name, row geometry and the failure notices.

#include "SettingsScreenTest.h"

#include "settings/FeedbackViewController.h"
#include "settings/MessageCell.h"

#include "shell/DeviceRegistration.h"

#include "core/TextMeasure.h"

#include "platform/device/Device.h"
#include "platform/controls/Button.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/controls/Label.h"
#include "platform/text/TextField.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

namespace {

using settingstest::SettingsScreenTest;

// Both paths carry app id 1001, the same value the send test expects in the form's appId field.
const QString kListPath = QStringLiteral("/app/1001/feedbacks");
const QString kSendPath = QStringLiteral("/app/1001/feedback");

class FeedbackTest : public SettingsScreenTest {
protected:
    // Waits until the screen's first list request has reached the server. drain() then delivers
    // the reply and the short advance lets the table reload, so callers start from the loaded
    // conversation. After this, sent(kListPath) counts that first request.
    FeedbackViewController *openFeedback()
    {
        auto *screen = push<FeedbackViewController>(new FeedbackViewController);
        waitFor([&] { return sent(kListPath) >= 1; });
        drain();
        advance(0.1);
        return screen;
    }

    // Turns each row into "type:content". Type 1 rows are the other side (the greeting and
    // replies) and type 0 rows are the device's own feedbacks, so the greeting gives "1:" followed
    // by its text.
    static QStringList rows(FeedbackViewController *screen)
    {
        QStringList texts;
        for (const MessageFrame &frame : screen->allMessagesFrame())
            texts << QString::number(frame.message().type) + u':' + frame.message().content;
        return texts;
    }
};

TEST_F(FeedbackTest, WithoutFeedbackOnlyTheGreetingShowsOnTheLeft)
{
    FeedbackViewController *screen = openFeedback();
    EXPECT_EQ(rows(screen), QStringList { QStringLiteral("1:") + FeedbackViewController::kGreeting });
    // The list request identifies the device by the per-install id in its deviceToken query, the
    // same key under which the server state holds feedback.
    EXPECT_EQ(lastSent(kListPath).query.value(QStringLiteral("deviceToken")), DeviceRegistration::perInstallIdentifier());
    EXPECT_NE(findText(FeedbackViewController::kGreeting), nullptr);
    // Other-side rows put the 40-point avatar 10 points from the left edge. Own rows mirror it at
    // 375 - 50 = 325 on the 375-point screen.
    EXPECT_EQ(screen->allMessagesFrame().first().iconF().x(), 10);
}

// Typing leaves no gap under the input bar: without an on-screen keyboard the bar stays on the
// screen's bottom edge; one the input method reports lifts the bar and the table by its height.
TEST_F(FeedbackTest, TheInputBarRidesOnlyOnAnOnScreenKeyboard)
{
    FeedbackViewController *screen = openFeedback();
    ui::View *bar = screen->textBgLabel();
    // Converts the bar's bounds into window coordinates (a null target), so its bottom can be
    // compared with the screen height.
    const auto barInWindow = [bar] { return bar->convertRectTo(bar->bounds(), nullptr); };
    const double bottom = window()->screenSize().height();
    ASSERT_DOUBLE_EQ(barInWindow().bottom(), bottom);
    ASSERT_TRUE(tap(screen->messageField()));
    ASSERT_TRUE(screen->messageField()->isFirstResponder());
    advance(1);
    // Becoming first responder with no input method frame reported moves neither the bar nor the
    // table.
    EXPECT_DOUBLE_EQ(barInWindow().bottom(), bottom);
    EXPECT_TRUE(screen->messageTableView()->transform().isIdentity());

    // A reported 260-point keyboard lifts the bar by exactly its height and shifts the table by a
    // -260 transform rather than resizing it.
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, bottom - 260, 375, 260));
    advance(1);
    EXPECT_DOUBLE_EQ(barInWindow().bottom(), bottom - 260);
    EXPECT_DOUBLE_EQ(screen->messageTableView()->transform().dy(), -260);
    screen->messageField()->resignFirstResponder();
    advance(1);
    // Resigning first responder puts the bar back on the bottom edge.
    EXPECT_DOUBLE_EQ(barInWindow().bottom(), bottom);
}

// The contrast ratio of two colours (relative luminance, as accessibility guidelines measure it).
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &colour) {
        // Each 0..1 channel is linearised: values up to 0.03928 are divided by 12.92 and larger
        // ones go through the 2.4 power curve. Green then weighs most, so white has luminance 1
        // and black 0.
        auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, each plus 0.05, so the result is never below 1. White on black gives
    // 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The greeting is white text on the package's bubble of the other side: where the text lies
// the bubble is dark enough for it to read, on the page's light background.
TEST_F(FeedbackTest, TheGreetingsWhiteTextReadsOnItsBubble)
{
    FeedbackViewController *screen = openFeedback();
    auto *bubble = qobject_cast<ui::Button *>(findText(FeedbackViewController::kGreeting));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->currentTitleColor(), QColor(Qt::white));
    // Converting to ARGB32 lets pixelColor read the image the same way whatever its source format.
    // The centre pixel stands for where the text lies.
    const QImage picture = bubble->currentBackgroundImage().image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    const QColor fill = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // The fill must be fully opaque, or the page behind would change the colour that the contrast
    // checks use.
    EXPECT_EQ(fill.alpha(), 255);
    EXPECT_GE(contrast(fill, bubble->currentTitleColor()), 4.5) << fill.name().toStdString();
    EXPECT_GE(contrast(fill, screen->view()->backgroundColor()), 3.0) << "the bubble stands out from the page";
    // Both of its lines show whole inside the bubble.
    ui::Label *text = bubble->titleLabel();
    // Measures the text at its label's width. A height above 1.5 single-line heights means it
    // wraps to at least two lines, and the label frame must match that height within half a point
    // so no line is cut.
    const QSizeF lines = ui::Label::measure(text->text(), text->font(), text->frame().width());
    EXPECT_GT(lines.height(), text->textSize(0).height() * 1.5);
    EXPECT_NEAR(text->frame().height(), lines.height(), 0.5);
    EXPECT_TRUE(bubble->bounds().contains(text->frame()));
}

TEST_F(FeedbackTest, AFeedbackWithTwoRepliesGivesThreeRowsAfterTheGreeting)
{
    // Three reply entries, one of them null, and the outer array also holds a string. Neither the
    // null nor the string gives a row, so the result is greeting, own feedback, and two replies.
    const QJsonObject feedback { { "content", "字太小了" },
                                 { "create_time", "2026-03-01 10:00:00" },
                                 { "reply",
                                   QJsonArray { QJsonObject { { "content", "已记录" }, { "replyTime", "2026-03-01 11:00:00" } },
                                                QJsonValue(),
                                                QJsonObject { { "content", "下个版本调整" }, { "replyTime", "2026-03-02" } } } } };
    m_server->state().setValue(QStringLiteral("feedback"), DeviceRegistration::perInstallIdentifier(),
                               QJsonArray { feedback, QStringLiteral("not an object") });
    FeedbackViewController *screen = openFeedback();
    EXPECT_EQ(rows(screen), (QStringList { QStringLiteral("1:") + FeedbackViewController::kGreeting, "0:字太小了", "1:已记录",
                                           "1:下个版本调整" }));
    // The own feedback row's avatar sits on the right at 375 - 50.
    EXPECT_EQ(screen->allMessagesFrame().at(1).iconF().x(), 375 - 50);
}

TEST_F(FeedbackTest, ARowIsAsHighAsItsBubbleOrPicture)
{
    FeedbackViewController *screen = openFeedback();
    // A row is 10 above + max(40 for the avatar, text height + 20 of bubble padding) + 10 below.
    // The text is measured in the 15-point system font within a 180-point width, so text under 20
    // points high gives 10 + 40 + 10 = 60.
    const double ch = TextMeasure::heightWithFont(FeedbackViewController::kGreeting, ui::Font::systemFont(15), 180,
                                                  ui::LineBreakMode::WordWrapping);
    EXPECT_DOUBLE_EQ(screen->allMessagesFrame().first().cellHeight(), 10 + std::max(40.0, ch + 20) + 10);
    // A frame built from a Message left at its defaults lays out as an own row: avatar at x 325, y
    // 10, 40 square. It has no time, so its time rect is empty.
    Message one;
    one.content = QStringLiteral("好");
    MessageFrame frame;
    frame.setMessage(one);
    const double line = TextMeasure::heightWithFont(one.content, ui::Font::systemFont(15), 180, ui::LineBreakMode::WordWrapping);
    EXPECT_DOUBLE_EQ(frame.cellHeight(), 10 + std::max(40.0, line + 20) + 10);
    EXPECT_EQ(frame.iconF(), QRectF(375 - 50, 10, 40, 40));
    EXPECT_EQ(frame.timeF(), QRectF());
}

TEST_F(FeedbackTest, ASendGoesOnceWithTheDeviceNameAndReloadsTheConversation)
{
    // The model identifier "iPhone7,2" maps to "iPhone 6" in getDeviceName(); an identifier it
    // does not know falls back to "iPhone".
    platform::Device::current().setModelIdentifier(QStringLiteral("iPhone7,2"));
    FeedbackViewController *screen = openFeedback();
    // The 0.3 s delay keeps the first send in flight, so the second tap lands while isCommitting()
    // is true and sends nothing.
    m_server->setDelay(kSendPath, 0.3);
    screen->messageField()->setText(QStringLiteral("希望增加夜间模式"));
    ASSERT_TRUE(tap(screen->sendButton()));
    ASSERT_TRUE(tap(screen->sendButton()));
    EXPECT_TRUE(screen->isCommitting());
    // A successful send asks for the conversation again, making this the second list request.
    ASSERT_TRUE(waitFor([&] { return sent(kListPath) == 2; }));
    drain();
    advance(0.1);
    EXPECT_EQ(sent(kSendPath), 1);
    const server::ServerRequest request = lastSent(kSendPath);
    EXPECT_EQ(request.form.value(QStringLiteral("model")), QStringLiteral("iPhone 6"));
    // The contact field is sent, empty.
    EXPECT_EQ(request.form.value(QStringLiteral("contact")), QString());
    EXPECT_EQ(request.form.value(QStringLiteral("appId")), QStringLiteral("1001"));
    EXPECT_EQ(screen->messageField()->text(), QString());
    ASSERT_TRUE(waitFor([&] { return rows(screen).size() == 3; }));
    EXPECT_EQ(rows(screen).at(1), QStringLiteral("0:希望增加夜间模式"));
    EXPECT_EQ(FeedbackViewController::getDeviceName(), QStringLiteral("iPhone 6"));
    platform::Device::current().setModelIdentifier(QStringLiteral("Watch9,9"));
    EXPECT_EQ(FeedbackViewController::getDeviceName(), QStringLiteral("iPhone"));
}

TEST_F(FeedbackTest, EmptyInputAndFailedSendsKeepTheText)
{
    FeedbackViewController *screen = openFeedback();
    ASSERT_TRUE(tap(screen->sendButton()));
    EXPECT_EQ(hudText(), QStringLiteral("请输入内容"));
    // Each advance(3) lets the previous notice go away, so the next wait matches the new text and
    // not a leftover one.
    advance(3);
    drain();
    EXPECT_EQ(sent(kSendPath), 0);

    // A non-zero code shows the server's own message and keeps the typed text for another try.
    answer(QStringLiteral("POST"), kSendPath, server::ServerReply::envelope(9, QStringLiteral("内容含敏感词"), QJsonObject()));
    screen->messageField()->setText(QStringLiteral("某某"));
    ASSERT_TRUE(tap(screen->sendButton()));
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("内容含敏感词"); }));
    EXPECT_EQ(screen->messageField()->text(), QStringLiteral("某某"));
    advance(3);

    // A literal null body gives the generic send-failure notice.
    answer(QStringLiteral("POST"), kSendPath, server::ServerReply::raw("null", QStringLiteral("application/json")));
    ASSERT_TRUE(tap(screen->sendButton()));
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("发送失败"); }));
    advance(3);

    // A dropped connection ends committing with no notice at all, and the text is still kept.
    m_server->setDropConnection(kSendPath);
    ASSERT_TRUE(tap(screen->sendButton()));
    ASSERT_TRUE(waitFor([&] { return !screen->isCommitting(); }));
    advance(0.1);
    EXPECT_EQ(hudText(), QString());
    EXPECT_EQ(screen->messageField()->text(), QStringLiteral("某某"));
}

TEST_F(FeedbackTest, AConversationThatCannotBeReadKeepsTheRowsAndSaysWhy)
{
    struct Case {
        const char *name;
        server::ServerReply reply;
        QString notice;
    };
    // A non-zero code shows its message. Code 0 with object data shows its "msg", otherwise its
    // "error". Numeric data gives the generic network notice, and HTTP 500 gives the connection
    // notice exactly as written, "|" included.
    const QList<Case> cases {
        { "refused", server::ServerReply::envelope(3, QStringLiteral("设备未登记"), QJsonArray()), QStringLiteral("设备未登记") },
        { "data with msg", server::ServerReply::envelope(0, QString(), QJsonObject { { "msg", "稍后再试" } }),
          QStringLiteral("稍后再试") },
        { "data with error", server::ServerReply::envelope(0, QString(), QJsonObject { { "error", "内部错误" } }),
          QStringLiteral("内部错误") },
        { "data a number", server::ServerReply::envelope(0, QString(), 5), QStringLiteral("网络出现错误，请稍后") },
        { "dropped", server::ServerReply::httpError(500), QStringLiteral("网络连接错误|请检查网络链接后重试") },
    };
    FeedbackViewController *screen = openFeedback();
    ASSERT_EQ(rows(screen).size(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer(QStringLiteral("GET"), kListPath, c.reply);
        // Requests the conversation directly on the open screen, so the greeting row loaded
        // earlier is what must survive each failure.
        screen->requestMessageData();
        ASSERT_TRUE(waitFor([&] { return hudText() == c.notice; })) << hudText().toStdString();
        EXPECT_EQ(rows(screen).size(), 1);
        advance(3);
    }
}

// The conversation on a slow network: pulled while a feedback and its reply are new, the list
// held on its way while the person drags the table (then it shows the new rows, row for row), or
// the screen left before it comes (then it goes nowhere).
TEST_F(FeedbackTest, AConversationHeldOnItsWayFillsTheTableOrGoesNowhere)
{
    // Seconds the server keeps each list reply before letting it go.
    constexpr double kHold = 4;
    const QJsonObject feedback { { "content", "字太小了" },
                                 { "create_time", "2026-03-01 10:00:00" },
                                 { "reply", QJsonArray { QJsonObject { { "content", "已记录" }, { "replyTime", "2026-03-01" } } } } };
    for (const bool leave : { false, true }) {
        SCOPED_TRACE(leave ? "left" : "stayed");
        // A QPointer turns null when the screen is destroyed, so the leaving case can check that
        // without touching freed memory.
        QPointer<FeedbackViewController> screen = openFeedback();
        ASSERT_NE(screen, nullptr);
        const qsizetype before = rows(screen).size();
        // The feedback is stored only after the first load, so the held reply is the first to
        // carry it.
        m_server->state().setValue(QStringLiteral("feedback"), DeviceRegistration::perInstallIdentifier(),
                                   QJsonArray { feedback });
        holdReplies(kListPath, kHold);
        QPointer<KWCoveredTableView> table = screen->messageTableView();
        // The drag and release sends a new list request; the wait confirms the server is holding
        // exactly one reply.
        table->dragTo(QPointF(0, -80));
        table->releaseDrag();
        ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
        drain();
        if (leave) {
            navigation()->popViewController(false);
            advance(1);
            drain();
            EXPECT_TRUE(screen.isNull());
        } else {
            // Scrolling while the reply is held leaves the row count at its earlier value.
            scrollThrough(table, 120, 0);
            EXPECT_EQ(table->numberOfRows(0), before);
        }

        // Waiting out the hold releases the reply, drain delivers it and the extra second lets it
        // apply. Setting the hold back to 0 keeps the next pass from being held.
        advance(kHold);
        drain();
        advance(1);
        EXPECT_EQ(heldReplies(), 0);
        holdReplies(kListPath, 0);
        if (leave)
            continue;
        // Greeting, feedback and reply make three rows, and all three are laid out as visible
        // cells.
        ASSERT_TRUE(waitFor([&] { return rows(screen).size() == 3; }));
        table->layoutIfNeeded();
        EXPECT_EQ(table->numberOfRows(0), 3);
        EXPECT_EQ(table->visibleCells().size(), 3);
        navigation()->popViewController(false);
        advance(1);
    }
}

} // namespace
