// The program in a real X window on a slow network: every reply is held 0.3 to 2.5 s by a
// loopback proxy (its seed printed; BV_DESKTOP_SEED replays a run) while the walk taps ahead of
// the replies, as an impatient person does: the community's order switched while its page is
// on the way, a section and a post opened and left before they load, the news columns and the
// tabs switched quickly, a news row opened and left, the weather's cities added and paged, and,
// signed in as a sample member, a comment sent and a conversation opened; then, at the next
// start, after the user centre, a group from its address book opened and a text sent there that
// another member's own chat client receives. The taps of one step
// come as soon as their views show; then the program must still run and the window must settle
// and match the program's own rendering of its scene.

#include "BareChatClient.h"
#include "DesktopTest.h"

#include "support/ChatServer.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace desktop {
namespace {

const QString kCommunityName = QStringLiteral("柏谷社区");
const QString kNewestOrder = QStringLiteral("最新话题排序");
const QString kSection = QStringLiteral("邻里互助");
// A row of the first news column, in view without scrolling.
const QString kNewsRow = QStringLiteral("全省重点项目集中开工 总投资超两千亿元");
// The news columns in their bar's order.
const QStringList kColumns { QStringLiteral("推荐"), QStringLiteral("要闻"), QStringLiteral("本地"), QStringLiteral("科技") };
const QString kMember = QStringLiteral("lin_qiao");
const QString kPassword = QStringLiteral("linqiao2026");
const QString kSystemGroup = QStringLiteral("本地生活交流群");
// Typed with real keys, so plain ASCII.
const QString kComment = QStringLiteral("Held replies, and still every row in place");
const QString kGroup = QStringLiteral("周末徒步群");
const QString kGroupText = QStringLiteral("Meet at the north gate at eight");
const QString kPartner = QStringLiteral("zhou_he");
const QString kPartnerPassword = QStringLiteral("zhouhe2026");

constexpr double kTopBarBottom = 64;
constexpr double kTabBarHeight = 50;

using Finder = std::function<const ViewNode *(const ViewTree &)>;

// The shown view whose text is exactly `text` and that lies whole in the top bar.
Finder inTopBar(const QString &text)
{
    return [text](const ViewTree &tree) -> const ViewNode * {
        const ViewNode *view = tree.findText(text);
        return view && view->frame.bottom() <= kTopBarBottom ? view : nullptr;
    };
}

// The news column's title in the bar of columns under the top bar.
Finder columnTitle(const QString &title)
{
    return [title](const ViewTree &tree) -> const ViewNode * {
        const QList<const ViewNode *> titles = tree.find([&](const ViewNode &node) {
            return node.className == QLatin1String("Button") && node.text == title && node.frame.top() >= kTopBarBottom - 4
                && node.frame.bottom() <= kTopBarBottom + 40 && node.visibleFrame == node.frame;
        });
        return titles.isEmpty() ? nullptr : titles.last();
    };
}

Finder byText(const QString &text)
{
    return [text](const ViewTree &tree) { return tree.findText(text); };
}

Finder theBackButton()
{
    return [](const ViewTree &tree) { return backButton(tree); };
}

// Whether the news column at `index` has slid into place: the columns' lists lie side by side
// in their order.
bool showsColumn(const ViewTree &tree, int index)
{
    const QList<const ViewNode *> lists = tree.find([](const ViewNode &node) {
        return node.className == QLatin1String("KWCoveredTableView");
    });
    return lists.size() == kColumns.size() && qAbs(lists.at(index)->frame.left()) < 0.5;
}

// Whether no screen is sliding in or out: a navigation container holds the screen it shows
// and, while a push or pop runs (which takes no other push), the one it leaves.
bool navigationAtRest(const ViewTree &tree)
{
    const QList<const ViewNode *> containers = tree.find([](const ViewNode &node) {
        return node.className == QLatin1String("NavigationContainer");
    });
    return std::all_of(containers.begin(), containers.end(), [](const ViewNode *container) {
        return std::count_if(container->children.begin(), container->children.end(), [](const ViewNode &child) {
                   return child.shown && child.className != QLatin1String("NavigationBar");
               })
            <= 1;
    });
}

// What `find` names once a screen pushed over the tabs shows (the tab bar has gone).
Finder pushed(const Finder &find)
{
    return [find](const ViewTree &tree) { return tree.contains(QStringLiteral("CMTabBar")) ? nullptr : find(tree); };
}

// The community feed's rows that lie whole between its top bar and the tab bar.
QList<const ViewNode *> feedRows(const ViewTree &tree)
{
    const double bottom = tree.windowSize().height() - kTabBarHeight;
    QList<const ViewNode *> rows = wholeViews(tree, QStringLiteral("SeekHelpTableViewCell"));
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const ViewNode *row) { return row->frame.top() < kTopBarBottom || row->frame.bottom() > bottom; }),
               rows.end());
    return rows;
}

// Where a person taps a feed row to open its post: its text (its pictures, its member and its
// buttons open other things).
const ViewNode *postText(const ViewNode &row)
{
    const ViewNode *largest = nullptr;
    const std::function<void(const ViewNode &)> visit = [&](const ViewNode &node) {
        if (node.className == QLatin1String("Label") && node.shown && node.visibleFrame == node.frame
            && (!largest || node.frame.width() * node.frame.height() > largest->frame.width() * largest->frame.height()))
            largest = &node;
        for (const ViewNode &child : node.children)
            visit(child);
    };
    visit(row);
    return largest;
}

// The text of the first feed row in full view.
const ViewNode *firstPostText(const ViewTree &tree)
{
    for (const ViewNode *row : feedRows(tree)) {
        if (const ViewNode *text = postText(*row))
            return text;
    }
    return nullptr;
}

class DesktopSlowWalk : public DesktopTest {
protected:
    Services services() const override
    {
        Services wanted;
        wanted.chat = true;
        wanted.slowNetwork = DelayingProxy::Hold { 300, 2500 };
        return wanted;
    }

    enum class Replies { MayBeOnTheirWay, Answered };

    // Waits until the view `find` names shows and holds still, in the view tree and on the
    // window, with no screen sliding (a push while one runs is dropped, and a sliding screen's
    // views already have their final frames in the tree) and no notice over the window (it
    // takes the taps while it shows); fails the test when it never does.
    bool waitStill(DesktopDriver &app, const QString &what, const Finder &find, Replies replies = Replies::MayBeOnTheirWay)
    {
        std::optional<QRectF> previous;
        QImage previousPixels;
        const bool shown = app.waitForTree([&](const ViewTree &tree) {
            const ViewNode *view = find(tree);
            const QImage pixels = view ? app.region(view->frame.toAlignedRect()) : QImage();
            const bool still = view && previous == view->frame && differingShare(pixels, previousPixels) == 0
                && navigationAtRest(tree) && !tree.contains(QStringLiteral("HUD"))
                && (replies == Replies::MayBeOnTheirWay || proxy()->inFlight() == 0);
            previous = view ? std::optional(view->frame) : std::nullopt;
            previousPixels = pixels;
            return still;
        }, 60000);
        if (!shown) {
            const QString picture = logDir() + QStringLiteral("/%1-never-showed-window.png").arg(testName());
            app.windowPixels().save(picture);
            ADD_FAILURE() << what.toStdString() << " never showed"
                          << (app.isRunning() ? " (picture: " + picture.toStdString() + ")" : ": " + app.howItEnded().toStdString());
        }
        return shown;
    }

    // Taps the view `find` names as soon as it shows and holds still, not once the window has
    // settled. A row is tapped once the replies have come: a list that reloads between the press
    // and the release drops the tap, as a phone's does.
    bool tapWhenShown(DesktopDriver &app, const QString &what, const Finder &find, Replies replies = Replies::MayBeOnTheirWay)
    {
        if (!waitStill(app, what, find, replies))
            return false;
        m_atTap = app.windowPixels();
        return tap(app, find(app.lastTree()), what);
    }

    // Swipes across the middle of the window, as the person does to page.
    void swipe(DesktopDriver &app, bool towardsLeft)
    {
        m_atTap = app.windowPixels();
        const QSizeF size = app.lastTree().windowSize();
        const double y = size.height() / 2;
        const QPointF left(40, y);
        const QPointF right(size.width() - 40, y);
        app.drag(towardsLeft ? right : left, towardsLeft ? left : right);
    }

    // Waits for the scene that the taps of a step were meant to bring, then for the window to
    // settle on it: changed from what it showed at the last tap.
    QImage afterTaps(DesktopDriver &app, const QString &name, const std::function<bool(const ViewTree &)> &accept)
    {
        return expect(app, m_atTap, name, accept);
    }

    // A drag up the middle of the window by `distance`, fast enough to move the list further.
    void dragUp(DesktopDriver &app, double distance)
    {
        const QSizeF size = app.lastTree().windowSize();
        const double x = size.width() / 2;
        const double from = size.height() - kTabBarHeight - 20;
        app.drag(QPointF(x, from), QPointF(x, from - distance), 15, 16);
    }

    // Types `text` into the `index`th whole text field of `className` on the window.
    bool typeInto(DesktopDriver &app, const QString &className, int index, const QString &text)
    {
        const ViewTree tree = app.tree();
        const QList<const ViewNode *> fields = wholeViews(tree, className);
        if (fields.size() <= index) {
            ADD_FAILURE() << "no " << className.toStdString() << " #" << index << " on the window";
            return false;
        }
        app.tap(fields.at(index)->frame.center());
        app.type(text);
        return true;
    }

private:
    QImage m_atTap;
};

TEST_F(DesktopSlowWalk, TapsAheadOfHeldRepliesAndTheWindowFollowsTheScene)
{
    ASSERT_TRUE(proxy());
    SCOPED_TRACE(QStringLiteral("BV_DESKTOP_SEED=%1").arg(proxy()->seed()).toStdString());
    std::unique_ptr<DesktopDriver> app = launch(QStringLiteral("slow"));
    ASSERT_TRUE(app);
    QImage shown = swipeGuideAway(*app);
    ASSERT_FALSE(shown.isNull());

    // The community: down through its first page until the title shows in the top bar, then the
    // other order picked while its first page is on the way (the list scrolls back to the top).
    shown = openTab(*app, shown, QStringLiteral("社区"));
    ASSERT_FALSE(shown.isNull());
    shown = expect(*app, QImage(), QStringLiteral("community"), [](const ViewTree &tree) { return !feedRows(tree).isEmpty(); });
    ASSERT_FALSE(shown.isNull());
    app->tree();
    for (int drag = 0; drag < 4; ++drag)
        dragUp(*app, 420);
    shown = step(*app, shown, QStringLiteral("community-scrolled"));
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the community's title"), inTopBar(kCommunityName)));
    ASSERT_TRUE(tapWhenShown(*app, kNewestOrder, byText(kNewestOrder)));
    shown = afterTaps(*app, QStringLiteral("order-newest"), [](const ViewTree &tree) { return !feedRows(tree).isEmpty(); });
    ASSERT_FALSE(shown.isNull());

    // A section opened from the sections panel and left while its page is on the way.
    {
        const QSizeF size = app->tree().windowSize();
        ASSERT_TRUE(tap(*app, lastButton(app->lastTree(), [&](const QRectF &frame) {
                            return qAbs(frame.left() - (size.width() - 88)) < 1 && frame.bottom() <= kTopBarBottom;
                        }),
                        QStringLiteral("sections button")));
    }
    ASSERT_TRUE(tapWhenShown(*app, kSection, byText(kSection)));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the section's back button"), pushed(theBackButton())));
    shown = afterTaps(*app, QStringLiteral("section-left"), [](const ViewTree &tree) {
        return tree.contains(QStringLiteral("CMTabBar")) && !feedRows(tree).isEmpty();
    });
    ASSERT_FALSE(shown.isNull());

    // A post opened and left before it loads.
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("a post"), firstPostText));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the post's back button"), pushed(theBackButton())));
    shown = afterTaps(*app, QStringLiteral("post-left"), [](const ViewTree &tree) {
        return tree.contains(QStringLiteral("CMTabBar")) && !feedRows(tree).isEmpty();
    });
    ASSERT_FALSE(shown.isNull());

    // The tabs switched one after another without waiting for what each asks for.
    for (const QString &tab : { QStringLiteral("新闻"), QStringLiteral("视频"), QStringLiteral("天气"), QStringLiteral("社区"),
                                QStringLiteral("新闻") })
        ASSERT_TRUE(tapWhenShown(*app, tab, [&](const ViewTree &tree) -> const ViewNode * {
            const ViewNode *item = tree.findText(tab);
            return item && item->frame.top() >= tree.windowSize().height() - kTabBarHeight ? item : nullptr;
        }));
    shown = afterTaps(*app, QStringLiteral("tabs"), [](const ViewTree &tree) { return columnTitle(kColumns.first())(tree); });
    ASSERT_FALSE(shown.isNull());

    // The news columns switched one after another as soon as each has slid in, back to the first.
    for (int column : { 2, 3, 1, 0 }) {
        ASSERT_TRUE(tapWhenShown(*app, kColumns.at(column), columnTitle(kColumns.at(column))));
        ASSERT_TRUE(app->waitForTree([&](const ViewTree &tree) { return showsColumn(tree, column); }))
            << "the column " << kColumns.at(column).toStdString() << " did not slide in";
    }
    shown = afterTaps(*app, QStringLiteral("columns"), [](const ViewTree &tree) { return showsColumn(tree, 0) && tree.findText(kNewsRow); });
    ASSERT_FALSE(shown.isNull());

    // A news row opened and left before it loads.
    ASSERT_TRUE(tapWhenShown(*app, kNewsRow, [](const ViewTree &tree) -> const ViewNode * {
        const ViewNode *row = tree.findText(kNewsRow);
        return row && row->frame.bottom() < tree.windowSize().height() - kTabBarHeight ? row : nullptr;
    }));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the article's back button"), pushed(theBackButton())));
    shown = afterTaps(*app, QStringLiteral("article-left"), [](const ViewTree &tree) {
        return tree.contains(QStringLiteral("CMTabBar")) && showsColumn(tree, 0) && tree.findText(kNewsRow);
    });
    ASSERT_FALSE(shown.isNull());

    // The weather's cities: a city added from the picker while the weather is on the way, then
    // the cities paged before their weather has come.
    shown = openTab(*app, shown, QStringLiteral("天气"));
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the weather's add button"), [](const ViewTree &tree) { return topRightButton(tree); }));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the cities' add button"), [](const ViewTree &tree) -> const ViewNode * {
        return tree.findText(QStringLiteral("当前城市")) ? topRightButton(tree) : nullptr;
    }));
    // The picker's list comes with its reply, and a drag before it lands would scroll past the city.
    shown = afterTaps(*app, QStringLiteral("city-picker"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("搜索城市")) && tree.findText(QStringLiteral("北京")) && !showsLoading(tree);
    });
    ASSERT_FALSE(shown.isNull());
    shown = openRow(*app, shown, QStringLiteral("北京"));
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the cities' back button"), [](const ViewTree &tree) -> const ViewNode * {
        return tree.findText(QStringLiteral("当前城市")) && tree.findText(QStringLiteral("北京")) ? backButton(tree) : nullptr;
    }));
    ASSERT_TRUE(waitStill(*app, QStringLiteral("the weather"), [](const ViewTree &tree) -> const ViewNode * {
        const QList<const ViewNode *> bars = wholeViews(tree, QStringLiteral("CMTabBar"));
        return bars.isEmpty() ? nullptr : bars.first();
    }));
    swipe(*app, true);
    shown = afterTaps(*app, QStringLiteral("weather-second-city"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("北京")) && !tree.findText(QStringLiteral("杭州"));
    });
    ASSERT_FALSE(shown.isNull());
    swipe(*app, false);
    shown = afterTaps(*app, QStringLiteral("weather-first-city"), [](const ViewTree &tree) {
        return tree.findText(QStringLiteral("杭州")) && !tree.findText(QStringLiteral("北京"));
    });
    ASSERT_FALSE(shown.isNull());

    // Signed in from the community's member button, as a sample member.
    shown = openTab(*app, shown, QStringLiteral("社区"));
    ASSERT_FALSE(shown.isNull());
    {
        const QSizeF size = app->tree().windowSize();
        ASSERT_TRUE(tap(*app, lastButton(app->lastTree(), [&](const QRectF &frame) {
                            return qAbs(frame.left() - (size.width() - 132)) < 1 && frame.bottom() <= kTopBarBottom;
                        }),
                        QStringLiteral("member button")));
    }
    shown = expect(*app, shown, QStringLiteral("sign-in"),
                   [](const ViewTree &tree) { return wholeViews(tree, QStringLiteral("TextField")).size() >= 2; });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(typeInto(*app, QStringLiteral("TextField"), 0, kMember));
    ASSERT_TRUE(typeInto(*app, QStringLiteral("TextField"), 1, kPassword));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the sign-in button"), [](const ViewTree &tree) -> const ViewNode * {
        const QList<const ViewNode *> buttons = tree.find([](const ViewNode &node) {
            return node.className == QLatin1String("BVButton") && node.text == QStringLiteral("登录");
        });
        return buttons.isEmpty() ? nullptr : buttons.last();
    }));
    // The sign-in screen leaves for the feed.
    shown = afterTaps(*app, QStringLiteral("signed-in"), [](const ViewTree &tree) {
        return tree.contains(QStringLiteral("CMTabBar")) && !feedRows(tree).isEmpty();
    });
    ASSERT_FALSE(shown.isNull());

    // A comment on a post, sent from the post's comment sheet.
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("a post"), firstPostText));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("评论"), [](const ViewTree &tree) -> const ViewNode * {
        const ViewNode *button = tree.findText(QStringLiteral("评论"));
        return button && button->frame.top() > tree.windowSize().height() - kTabBarHeight && !showsLoading(tree) ? button : nullptr;
    }));
    shown = expect(*app, shown, QStringLiteral("comment-sheet"),
                   [](const ViewTree &tree) { return !wholeViews(tree, QStringLiteral("TextView")).isEmpty(); });
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(typeInto(*app, QStringLiteral("TextView"), 0, kComment));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the comment's submit button"), [](const ViewTree &tree) -> const ViewNode * {
        const QList<const ViewNode *> sheets = wholeViews(tree, QStringLiteral("KWCommentOnView"));
        if (sheets.isEmpty())
            return nullptr;
        const QRectF sheet = sheets.last()->frame;
        return lastButton(tree, [&](const QRectF &frame) { return sheet.contains(frame) && frame.right() >= sheet.right() - 20; });
    }));
    ASSERT_TRUE(app->waitForTree([](const ViewTree &tree) {
        return tree.findText(QStringLiteral("评论成功")) || tree.findText(QStringLiteral("评论成功，等待审核"));
    })) << "no notice that the comment was sent";
    shown = afterTaps(*app, QStringLiteral("comment-sent"), [](const ViewTree &tree) {
        return wholeViews(tree, QStringLiteral("KWCommentOnView")).isEmpty() && !tree.findText(QStringLiteral("评论成功"))
            && !tree.findText(QStringLiteral("评论成功，等待审核"));
    });
    ASSERT_FALSE(shown.isNull());
    const QStringList paths = server().requestPaths();
    EXPECT_EQ(paths.count(QStringLiteral("/seekhelp/comment/create")), 1) << paths.join(u' ').toStdString();
    shown = goBack(*app, shown);
    ASSERT_FALSE(shown.isNull());

    // A conversation: the chat from 更多, the address book, and its system group joined and opened.
    shown = openTab(*app, shown, QStringLiteral("更多"));
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("聊天"), byText(QStringLiteral("聊天"))));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("通讯录"), byText(QStringLiteral("通讯录"))));
    ASSERT_TRUE(tapWhenShown(*app, kSystemGroup, byText(kSystemGroup)));
    shown = afterTaps(*app, QStringLiteral("conversation"), [](const ViewTree &tree) {
        return inTopBar(kSystemGroup)(tree) && !wholeViews(tree, QStringLiteral("TextField")).isEmpty();
    });
    ASSERT_FALSE(shown.isNull());

    app->requestClose();
    ASSERT_TRUE(app->waitForExit(60000)) << "the program did not quit when its window was closed";
    EXPECT_TRUE(app->exitedNormally()) << "the program crashed on quitting";
    EXPECT_GT(proxy()->replies(), 0);

    // The next start, still signed in: the user centre (which signs out of the chat each time it
    // shows), its address book, the member's groups and a group. The conversation signs in again
    // (the chat token went with the last run, so it is asked for through the slow network), and a
    // text typed there at once reaches 周禾's own chat client, which is not the program.
    BareChatClient zhou;
    const QString zhouToken = BareChatClient::chatToken(server().baseUrl(), kPartner, kPartnerPassword);
    ASSERT_FALSE(zhouToken.isEmpty());
    const testsupport::ChatServer &chat = testsupport::ChatServer::shared();
    ASSERT_TRUE(zhou.connect(chat.clientPort(), chat.domain(), zhouToken));
    app = launch(QStringLiteral("slow-again"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->waitForTree([](const ViewTree &tree) { return tree.contains(QStringLiteral("CMTabBar")); }));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("the user centre's button"), [](const ViewTree &tree) -> const ViewNode * {
        return tree.contains(QStringLiteral("CMTabBar")) && columnTitle(kColumns.first())(tree) ? topRightButton(tree) : nullptr;
    }));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("我的通讯录"), pushed(byText(QStringLiteral("我的通讯录"))), Replies::Answered));
    ASSERT_TRUE(tapWhenShown(*app, QStringLiteral("我的群组"), byText(QStringLiteral("我的群组")), Replies::Answered));
    ASSERT_TRUE(tapWhenShown(*app, kGroup, [](const ViewTree &tree) -> const ViewNode * {
        return inTopBar(QStringLiteral("我的群组"))(tree) ? tree.findText(kGroup) : nullptr;
    }, Replies::Answered));
    ASSERT_TRUE(waitStill(*app, QStringLiteral("the group's input bar"), [](const ViewTree &tree) -> const ViewNode * {
        const QList<const ViewNode *> fields = wholeViews(tree, QStringLiteral("TextField"));
        return inTopBar(kGroup)(tree) && !fields.isEmpty() ? fields.first() : nullptr;
    }));
    ASSERT_TRUE(typeInto(*app, QStringLiteral("TextField"), 0, kGroupText + u'\n'));
    EXPECT_TRUE(zhou.waitFor(kGroupText)) << "周禾's client received: " << zhou.received().join(u'|').toStdString();
    shown = afterTaps(*app, QStringLiteral("group-text-sent"), [](const ViewTree &tree) {
        return tree.findText(kGroupText) && !tree.findText(QStringLiteral("!"));
    });
    ASSERT_FALSE(shown.isNull());
    app->requestClose();
    ASSERT_TRUE(app->waitForExit(60000)) << "the program did not quit when its window was closed";
    EXPECT_TRUE(app->exitedNormally()) << "the program crashed on quitting";
}

} // namespace
} // namespace desktop
