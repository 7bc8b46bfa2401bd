// The program in a real X window on the roads whose work is deferred (a panel that hides before
// it acts, another app's screen that answers later, an editing table, a keyboard): an article's
// share panel and its Sina Weibo, WeChat, QQ and mail roads, the weather's saved cities in their
// editing mode, and the feedback screen with a message typed and sent. After every step the
// window must have changed and must match the program's own rendering of its scene; what each
// step must show is read from the program's view tree and, for the looks, from the window's
// pixels.

#include "DesktopTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QColor>

#include <algorithm>
#include <functional>

namespace desktop {
namespace {

const QString kArticle = QStringLiteral("全国冬季旅游季启动 多地推出冰雪主题线路");
const QString kGreeting = QStringLiteral("我是产品经理，有什么建议请发送给我。");
// Typed with real keys, so plain ASCII.
const QString kMessage = QStringLiteral("Please add a rain radar to the weather page");
const QString kRecipient = QStringLiteral("friend@example.com");

constexpr double kBottomBarHeight = 50;

// The article's share button, at the right of its bottom bar.
const ViewNode *articleShareButton(const ViewTree &tree)
{
    const QSizeF window = tree.windowSize();
    return lastButton(tree, [&](const QRectF &frame) {
        return frame.top() >= window.height() - kBottomBarHeight && frame.right() >= window.width() - 20;
    });
}

// How many of the window's pixels inside `rect` the predicate accepts, as a share of them.
double shareOfPixels(const QImage &window, const QRectF &rect, const std::function<bool(const QColor &)> &accept)
{
    const QRect area = rect.toAlignedRect().intersected(window.rect());
    if (area.isEmpty())
        return 0;
    qint64 accepted = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (accept(window.pixelColor(x, y)))
                ++accepted;
        }
    }
    return double(accepted) / double(qint64(area.width()) * area.height());
}

class DesktopRoadsWalk : public DesktopTest {
protected:
    QImage openSharePanel(DesktopDriver &app, const QImage &before)
    {
        if (!tap(app, articleShareButton(app.tree()), QStringLiteral("share button")))
            return {};
        return expect(app, before, QStringLiteral("share-panel"), [](const ViewTree &tree) {
            return !wholeViews(tree, QStringLiteral("ShareButtonView")).isEmpty();
        });
    }

    // Taps the panel's road titled `road` (its round button, above the title).
    bool takeShareRoad(DesktopDriver &app, const QString &road)
    {
        const ViewTree tree = app.tree();
        for (const ViewNode *item : wholeViews(tree, QStringLiteral("ShareButtonView"))) {
            if (!holdsText(*item, road))
                continue;
            for (const ViewNode &child : item->children) {
                if (child.className == QLatin1String("ShareButton") && child.shown)
                    return tap(app, &child, road);
            }
        }
        ADD_FAILURE() << "the share panel has no road " << road.toStdString();
        return false;
    }

    // The other app's answer shows as the panel's notice, which goes by itself after two
    // seconds; the window is compared once it has gone (a loaded machine may take longer than
    // the notice stays to settle on it).
    QImage noticeComesAndGoes(DesktopDriver &app, const QImage &before, const QString &notice)
    {
        if (!app.waitForTree([&](const ViewTree &tree) { return tree.findText(notice) != nullptr; }, 90000)) {
            ADD_FAILURE() << "the notice " << notice.toStdString() << " never showed";
            return {};
        }
        return expect(app, before, QStringLiteral("notice-gone"),
                      [&](const ViewTree &tree) { return !tree.findText(notice); });
    }
};

TEST_F(DesktopRoadsWalk, ShareRoadsSavedCitiesAndFeedbackFollowTheScreen)
{
    std::unique_ptr<DesktopDriver> app = launch(QStringLiteral("roads"));
    ASSERT_TRUE(app);
    QImage shown = swipeGuideAway(*app);
    ASSERT_FALSE(shown.isNull());

    // The article and its share panel.
    shown = openRow(*app, shown, kArticle);
    ASSERT_FALSE(shown.isNull());
    shown = expect(*app, QImage(), QStringLiteral("article"), [](const ViewTree &tree) {
        return tree.contains(QStringLiteral("KWTextView")) && !showsLoading(tree) && articleShareButton(tree);
    });
    ASSERT_FALSE(shown.isNull());

    // Sina Weibo: no Weibo app takes the sign-on, so the authorisation page opens in the program.
    shown = openSharePanel(*app, shown);
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(takeShareRoad(*app, QStringLiteral("新浪微博")));
    shown = expect(*app, shown, QStringLiteral("weibo-authorisation"), [](const ViewTree &tree) {
        return tree.contains(QStringLiteral("WebView")) && tree.findText(QStringLiteral("新浪微博")) && !showsLoading(tree)
            && wholeViews(tree, QStringLiteral("ShareButtonView")).isEmpty();
    });
    ASSERT_FALSE(shown.isNull());
    const QStringList paths = server().requestPaths();
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(),
                            [](const QString &path) { return path.endsWith(QLatin1String("oauth2/authorize")); }))
        << "the authorisation page was not asked for: " << paths.join(u' ').toStdString();
    ASSERT_TRUE(tap(*app, backButton(app->tree()), QStringLiteral("back button")));
    shown = expect(*app, shown, QStringLiteral("weibo-back"), [](const ViewTree &tree) {
        return !tree.contains(QStringLiteral("WebView")) && articleShareButton(tree);
    });
    ASSERT_FALSE(shown.isNull());

    // WeChat: its screen over the window shows what is sent; its answer comes back as the notice.
    shown = openSharePanel(*app, shown);
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(takeShareRoad(*app, QStringLiteral("微信好友")));
    shown = expect(*app, shown, QStringLiteral("wechat"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("微信")) && tree.findText(QStringLiteral("发送给朋友"))
            && tree.findText(kArticle) && tree.findText(QStringLiteral("发送"));
    });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapText(*app, QStringLiteral("发送")));
    shown = noticeComesAndGoes(*app, shown, QStringLiteral("微信分享成功"));
    ASSERT_FALSE(shown.isNull());

    // QQ: first its sign-in, then its share screen, each on QQ's screen over the window.
    shown = openSharePanel(*app, shown);
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(takeShareRoad(*app, QStringLiteral("QQ分享")));
    shown = expect(*app, shown, QStringLiteral("qq-sign-in"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("QQ授权登录")) && tree.findText(QStringLiteral("授权并登录"));
    });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapText(*app, QStringLiteral("授权并登录")));
    shown = expect(*app, shown, QStringLiteral("qq-share"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("发送到QQ好友")) && tree.findText(QStringLiteral("发送"));
    });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapText(*app, QStringLiteral("发送")));
    shown = noticeComesAndGoes(*app, shown, QStringLiteral("QQ分享成功"));
    ASSERT_FALSE(shown.isNull());

    // Mail: the composer sends nothing until the person has typed a recipient, then the mail
    // goes to the outbox addressed to them.
    const QString outbox = home() + QStringLiteral("/Outbox");
    shown = openSharePanel(*app, shown);
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(takeShareRoad(*app, QStringLiteral("邮件分享")));
    shown = expect(*app, shown, QStringLiteral("mail-composer"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("收件人：")) && !wholeViews(tree, QStringLiteral("TextField")).isEmpty();
    });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapText(*app, QStringLiteral("发送")));
    {
        const ViewTree tree = app->tree();
        const QList<const ViewNode *> fields = wholeViews(tree, QStringLiteral("TextField"));
        ASSERT_FALSE(fields.isEmpty());
        app->tap(fields.first()->frame.center());
    }
    app->type(kRecipient);
    // A line of typed text changes too little of the window to count as a change: the step only
    // asks for the window to match the scene.
    shown = expect(*app, QImage(), QStringLiteral("mail-recipient"), [](const ViewTree &tree) { return tree.findText(kRecipient) != nullptr; });
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(QDir(outbox).entryList(QDir::Files).isEmpty()) << "a mail to nobody went out";
    EXPECT_FALSE(app->lastTree().findText(QStringLiteral("邮件发送成功")));
    ASSERT_TRUE(tapText(*app, QStringLiteral("发送")));
    shown = noticeComesAndGoes(*app, shown, QStringLiteral("邮件发送成功"));
    ASSERT_FALSE(shown.isNull());
    {
        const QStringList mails = QDir(outbox).entryList(QDir::Files);
        ASSERT_EQ(mails.size(), 1);
        QFile mail(outbox + u'/' + mails.first());
        ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
        EXPECT_TRUE(mail.readAll().contains("To: " + kRecipient.toLatin1() + "\r\n"));
    }
    shown = goBack(*app, shown);
    ASSERT_FALSE(shown.isNull());

    // The saved cities: one city edits without a delete control and shows its whole name.
    shown = openTab(*app, shown, QStringLiteral("天气"));
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tap(*app, topRightButton(app->tree()), QStringLiteral("weather add button")));
    shown = expect(*app, shown, QStringLiteral("cities"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("当前城市")) && tree.findText(QStringLiteral("杭州"));
    });
    ASSERT_FALSE(shown.isNull());
    {
        const ViewTree &tree = app->lastTree();
        // findText asks for the whole label inside its cell and the window.
        ASSERT_TRUE(tree.findText(QStringLiteral("杭州"))) << "the city's name is cut off";
        EXPECT_GE(tree.findText(QStringLiteral("杭州"))->frame.left(), 0);
        EXPECT_FALSE(tree.contains(QStringLiteral("TableViewCellEditingControl"))) << "the only city offers deleting";
    }

    // A second city from the picker: now each row has its red delete control and a whole name.
    ASSERT_TRUE(tap(*app, topRightButton(app->tree()), QStringLiteral("cities add button")));
    shown = expect(*app, shown, QStringLiteral("city-picker"),
                   [](const ViewTree &tree) { return tree.findText(QStringLiteral("搜索城市")) && !showsLoading(tree); });
    ASSERT_FALSE(shown.isNull());
    shown = openRow(*app, shown, QStringLiteral("北京"));
    ASSERT_FALSE(shown.isNull());
    shown = expect(*app, QImage(), QStringLiteral("cities-two"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("当前城市")) && tree.findText(QStringLiteral("杭州")) && tree.findText(QStringLiteral("北京"))
            && wholeViews(tree, QStringLiteral("TableViewCellEditingControl")).size() == 2;
    });
    ASSERT_FALSE(shown.isNull());
    {
        const ViewTree &tree = app->lastTree();
        const QList<const ViewNode *> controls = wholeViews(tree, QStringLiteral("TableViewCellEditingControl"));
        ASSERT_EQ(controls.size(), 2);
        for (const QString &city : { QStringLiteral("杭州"), QStringLiteral("北京") }) {
            SCOPED_TRACE(city.toStdString());
            const ViewNode *name = tree.findText(city);
            ASSERT_TRUE(name);
            const auto control = std::find_if(controls.begin(), controls.end(), [&](const ViewNode *view) {
                return view->frame.top() <= name->frame.center().y() && view->frame.bottom() >= name->frame.center().y();
            });
            ASSERT_NE(control, controls.end()) << "no delete control on the row";
            EXPECT_GE((*control)->frame.left(), 0);
            EXPECT_GE(name->frame.left(), (*control)->frame.right() - 1) << "the name runs under the control";
            // The control's red disc is on the window.
            EXPECT_GT(shareOfPixels(shown, (*control)->frame,
                                    [](const QColor &c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }),
                      0.05);
        }
    }
    shown = goBack(*app, shown);
    ASSERT_FALSE(shown.isNull());

    // Two cities on the weather screen: a swipe slides the second city's page in whole (the
    // pages are kept as pictures while they slide) and one back brings the first.
    {
        const QSizeF size = app->lastTree().windowSize();
        const double y = size.height() / 2;
        app->drag(QPointF(size.width() - 40, y), QPointF(40, y));
        shown = expect(*app, shown, QStringLiteral("weather-second-city"), [](const ViewTree &tree) {
            return tree.findText(QStringLiteral("北京")) && !tree.findText(QStringLiteral("杭州"));
        });
        ASSERT_FALSE(shown.isNull());
        app->drag(QPointF(40, y), QPointF(size.width() - 40, y));
        shown = expect(*app, shown, QStringLiteral("weather-first-city"), [](const ViewTree &tree) {
            return tree.findText(QStringLiteral("杭州")) && !tree.findText(QStringLiteral("北京"));
        });
        ASSERT_FALSE(shown.isNull());
    }

    // The feedback screen from the settings: the greeting reads, white on its dark bubble.
    shown = openTab(*app, shown, QStringLiteral("视频"));
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tap(*app, topRightButton(app->tree()), QStringLiteral("settings button")));
    shown = expect(*app, shown, QStringLiteral("settings"),
                   [](const ViewTree &tree) { return !tree.find([](const ViewNode &node) { return node.text == QStringLiteral("意见反馈"); }).isEmpty(); });
    ASSERT_FALSE(shown.isNull());
    shown = openRow(*app, shown, QStringLiteral("意见反馈"));
    ASSERT_FALSE(shown.isNull());
    shown = expect(*app, QImage(), QStringLiteral("feedback"), [](const ViewTree &tree) {
        return tree.findText(kGreeting) && !tree.contains(QStringLiteral("ShareButtonView"));
    });
    ASSERT_FALSE(shown.isNull());
    {
        const ViewNode *bubble = app->lastTree().findText(kGreeting);
        ASSERT_TRUE(bubble);
        // The bubble's colour: a deep blue, well apart from the white of its text.
        const double dark = shareOfPixels(shown, bubble->frame, [](const QColor &c) {
            return c.blue() - c.red() > 80 && c.lightness() < 160;
        });
        const double white = shareOfPixels(shown, bubble->frame,
                                           [](const QColor &c) { return c.red() > 225 && c.green() > 225 && c.blue() > 225; });
        EXPECT_GT(dark, 0.5) << "the greeting's bubble is not deep blue";
        EXPECT_GT(white, 0.01) << "no white text on the greeting's bubble";
    }

    // A message typed with the keyboard and sent shows as the person's own bubble.
    const QList<const ViewNode *> fields = wholeViews(app->lastTree(), QStringLiteral("TextField"));
    ASSERT_FALSE(fields.isEmpty());
    app->tap(fields.last()->frame.center());
    app->type(kMessage);
    shown = expect(*app, shown, QStringLiteral("feedback-typed"), [](const ViewTree &tree) {
        return !tree.find([](const ViewNode &node) { return node.className == QLatin1String("TextField") && node.text == kMessage; })
                    .isEmpty();
    });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapText(*app, QStringLiteral("发送")));
    shown = expect(*app, shown, QStringLiteral("feedback-sent"), [](const ViewTree &tree) {
        // The bubble is a button titled with the message.
        const bool sent = !tree.find([](const ViewNode &node) {
                               return node.className == QLatin1String("Button") && node.text == kMessage
                                   && node.visibleFrame == node.frame;
                           }).isEmpty();
        return sent
            && tree.find([](const ViewNode &node) { return node.className == QLatin1String("TextField") && !node.text.isEmpty(); })
                   .isEmpty();
    });
    ASSERT_FALSE(shown.isNull());

    app->requestClose();
    ASSERT_TRUE(app->waitForExit(60000)) << "the program did not quit when its window was closed";
    EXPECT_TRUE(app->exitedNormally()) << "the program crashed on quitting";
}

} // namespace
} // namespace desktop
