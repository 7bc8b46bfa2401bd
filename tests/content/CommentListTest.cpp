// The comment list as a reader uses it: pages by pulling up, starting again by pulling down,
// the tips and notices of empty, failing and hostile replies, reporting a comment.
#include "CommentScreenTest.h"

#include "content/CellForCommentOn.h"
#include "settings/BVReportViewController.h"
#include "widgets/BVTipView.h"
#include "widgets/ListView.h"

#include "platform/controls/ImageView.h"

#include <QtCore/QCoreApplication>

namespace commenttest {
namespace {

using CommentListTest = CommentScreenTest;

// Returns empty unless the tip exists, sits in a view and is not hidden, so an empty result means
// no tip is shown.
QString tipText(BVTipView *tip)
{
    return tip && tip->superview() && !tip->isHidden() ? tip->laTip()->text() : QString();
}

TEST_F(CommentListTest, ScreenShowsTheFirstPageUnderItsTopBarWithTheBottomBar)
{
    // The first page holds 20 comments.
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    EXPECT_NE(findText(QStringLiteral("查看评论")), nullptr);
    EXPECT_EQ(screen->topBar().rightButton(), nullptr);
    KWCoveredTableView *table = screen->commentTableView();
    // The table fills the screen down to 617, above the 50-high bottom bar. Its top cover is as
    // tall as the top bar reaches, so the first row sits below the bar.
    EXPECT_EQ(table->frame(), QRectF(0, 0, 375, 617));
    EXPECT_EQ(table->topCoverHeight(), screen->topBar().view()->frame().bottom());
    EXPECT_EQ(screen->bottomBar()->frame(), QRectF(0, 617, 375, 50));
    EXPECT_NE(findText(QStringLiteral("我来说两句...")), nullptr);
    // A loaded first page shows no tip.
    EXPECT_EQ(tipText(screen->tipView()), QString());
    // The newest comment first, its time relative and its text in full.
    EXPECT_NE(findText(QStringLiteral("冬天去东北看雪，今年一定要安排上！")), nullptr);
    EXPECT_NE(findText(QStringLiteral("0分钟前")), nullptr);
    EXPECT_NE(findText(QStringLiteral("30分钟前")), nullptr);
    EXPECT_NE(findText(QStringLiteral("1小时前")), nullptr);
    // Each comment's publishTime is already relative text; entries 6 to 11 run from hours to days.
    QStringList times;
    for (const auto &comment : screen->commentDataArray())
        times << comment->publishTime;
    EXPECT_EQ(times.mid(6, 6), (QStringList { "10小时前", "23小时前", "1天前", "1天前", "2天前", "3天前" }));
    // One request, with no from or size, fetches the first page.
    EXPECT_EQ(targets(commentsPath(kArticle)), QStringList { commentsPath(kArticle) });
    // The article's own request may still be on its way once the comments show.
    drain();
    EXPECT_EQ(m_server->requests(QStringLiteral("/content/101001")).size(), 1);
}

TEST_F(CommentListTest, PullingUpPagesOnUntilAnEmptyPageThenOnlyAPullDownStartsAgain)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    KWCoveredTableView *table = screen->commentTableView();

    // Each pull-up asks from the count already loaded: 20, then 40. The server gives 5 on the
    // third page, for 45 in all.
    pullUp(table);
    ASSERT_TRUE(waitForLoaded(screen, 40));
    EXPECT_EQ(targets(commentsPath(kArticle)).last(), commentsPath(kArticle) + QStringLiteral("?from=20&size=20"));
    pullUp(table);
    ASSERT_TRUE(waitForLoaded(screen, 45));
    EXPECT_EQ(targets(commentsPath(kArticle)).last(), commentsPath(kArticle) + QStringLiteral("?from=40&size=20"));
    // The page from 45 is empty, so a notice says there are no more comments and the table stops
    // offering its bottom loader.
    pullUp(table);
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("没有更多评论了"); }));
    EXPECT_EQ(targets(commentsPath(kArticle)).last(), commentsPath(kArticle) + QStringLiteral("?from=45&size=20"));
    EXPECT_FALSE(table->showBottom());
    // Lets the notice go before the next step.
    advance(3);

    // Once the empty page has come, another pull-up sends nothing.
    const qsizetype asked = sent(commentsPath(kArticle));
    pullUp(table);
    drain();
    advance(1);
    EXPECT_EQ(sent(commentsPath(kArticle)), asked) << "no pull-up after the last page";

    // Pulling down 100 asks for the first page again without from or size. It brings back 20 rows
    // and the bottom loader, and pull-ups page on again.
    pull(table, -100);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    EXPECT_EQ(targets(commentsPath(kArticle)).last(), commentsPath(kArticle));
    EXPECT_TRUE(table->showBottom());
    advance(1);
    pullUp(table);
    ASSERT_TRUE(waitForLoaded(screen, 40));
}

TEST_F(CommentListTest, NoCommentsShowsTheEmptyTipWhoseButtonLoadsAgain)
{
    // The server answers the first page with an empty array.
    m_server->setEmptyData(commentsPath(kArticle), server::EmptyData::EmptyArray);
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitFor([&] { return !tipText(screen->tipView()).isEmpty(); }));
    EXPECT_EQ(tipText(screen->tipView()), QStringLiteral("暂时没有数据,请稍候重试"));
    EXPECT_EQ(screen->tipView()->btnOperation()->title(), QStringLiteral("刷新看看"));
    // The tip is placed beside the table, in its superview.
    EXPECT_EQ(screen->tipView()->superview(), screen->commentTableView()->superview());
    advance(3);
    const qsizetype asked = sent(commentsPath(kArticle));
    // The tip's button asks for the first page once more; with the array still empty, the tip
    // comes back.
    ASSERT_TRUE(tapText(QStringLiteral("刷新看看")));
    ASSERT_TRUE(waitFor([&] { return sent(commentsPath(kArticle)) == asked + 1; }));
    ASSERT_TRUE(waitFor([&] { return !tipText(screen->tipView()).isEmpty(); }));
}

TEST_F(CommentListTest, FailingAndHostileFirstPagesShowTheirNoticeAndTip)
{
    const QString path = commentsPath(kArticle);
    // Each case names how the first page fails, the notice shown in the HUD and the tip left on
    // the screen. Network failures give the network notice and tip, a refusal shows the server's
    // message, and a reply with no array or no code shows the data error.
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString notice;
        QString tip;
    } cases[] = {
        { "dropped connection", [&] { m_server->setDropConnection(path); },
          QStringLiteral("网络连接错误|请检查网络链接后重试"), QStringLiteral("未连接到网络,请稍候重试") },
        { "not JSON", [&] { m_server->setMalformedBody(path); },
          QStringLiteral("网络连接错误|请检查网络链接后重试"), QStringLiteral("未连接到网络,请稍候重试") },
        { "refused", [&] { m_server->setErrorReply(path, 5, QStringLiteral("评论已关闭")); },
          QStringLiteral("评论已关闭"), QStringLiteral("暂时没有数据,请稍候重试") },
        { "data not an array", [&] { m_server->setEmptyData(path, server::EmptyData::EmptyObject); },
          QStringLiteral("数据有错误"), QStringLiteral("暂时没有数据,请稍候重试") },
        { "no code", [&] { answer("GET", path, server::ServerReply::json(QJsonObject { { "data", QJsonArray() } })); },
          QStringLiteral("数据有错误"), QStringLiteral("暂时没有数据,请稍候重试") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the server's normal replies, sets its failure and opens a fresh
        // screen.
        m_server->resetSwitches();
        c.arrange();
        KWCommentOnViewController *screen = openComments(kArticle);
        ASSERT_TRUE(waitFor([&] { return !tipText(screen->tipView()).isEmpty(); }));
        EXPECT_EQ(hudText(), c.notice);
        EXPECT_EQ(tipText(screen->tipView()), c.tip);
        EXPECT_TRUE(screen->commentDataArray().isEmpty());
        advance(1);
        // The failure also ends the pull-down loader.
        EXPECT_FALSE(screen->commentTableView()->topReloading());
        // The window is closed and deferred deletes are flushed, so the next case's screen is the
        // only one.
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CommentListTest, AMissingContentItemShowsTheFailureTipWhoseButtonLoadsBothAgain)
{
    // The item's reply comes after the first page, whose arrival clears the screen's tips.
    answer("GET", QStringLiteral("/content/101001"), server::ServerReply::json(QJsonValue()));
    m_server->setDelay(QStringLiteral("/content/101001"), 0.3);
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    ASSERT_TRUE(waitFor([&] { return screen->loadState().failedTip() && screen->loadState().failedTip()->superview(); }));
    // Normal replies are restored, so the retry can succeed.
    m_server->resetSwitches();
    EXPECT_EQ(screen->articleDate(), nullptr);
    advance(3);
    const qsizetype pages = sent(commentsPath(kArticle));
    const qsizetype items = sent(QStringLiteral("/content/101001"));
    // One tap resends both the first page and the item.
    ASSERT_TRUE(tapText(QStringLiteral("点击重试")));
    ASSERT_TRUE(waitFor([&] {
        return sent(commentsPath(kArticle)) == pages + 1 && sent(QStringLiteral("/content/101001")) == items + 1;
    }));
}

TEST_F(CommentListTest, ANextPageThatFailsKeepsTheListAndShowsTheNotice)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    // Connections now drop, so the next page fails.
    m_server->setDropConnection(commentsPath(kArticle));
    pullUp(screen->commentTableView());
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("网络连接错误|请检查网络链接后重试"); }));
    advance(1);
    // The first page's 20 comments stay, and the bottom loader stops.
    EXPECT_EQ(screen->commentDataArray().size(), 20);
    EXPECT_FALSE(screen->commentTableView()->bottomReloading());
}

// The comments on a slow network: the next page, then the first page of a pull-down, held while
// the person pulls again, scrolls or leaves. The table's rows are the screen's comments, row for
// row, whatever arrives when.
TEST_F(CommentListTest, SlowPages_TheRowsAreTheCommentsWhateverArrivesWhen)
{
    // Seconds each held reply is kept back.
    constexpr double kHold = 4;
    enum class Meanwhile { PullDown, Scroll, Leave };
    struct Case {
        const char *name;
        bool nextPage; // the pull-up's page held, else the pull-down's
        Meanwhile meanwhile;
        // The number of rows the table shows once the held replies arrive; unused when the screen
        // was left.
        int rowsAfter;
    };
    // A pull-down during a held next page ends at the pull-down's 20 rows. A held next page that
    // arrives while scrolled adds up to 40, and a held first page replaces the list with 20.
    const QList<Case> cases {
        { "the next page held, then a pull-down", true, Meanwhile::PullDown, 20 },
        { "the next page held while scrolled", true, Meanwhile::Scroll, 40 },
        { "the first page held while scrolled", false, Meanwhile::Scroll, 20 },
        { "the first page held and the screen left", false, Meanwhile::Leave, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server->resetSwitches();
        KWCommentOnViewController *screen = openComments(kArticle);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitForLoaded(screen, 20));
        advance(1);
        KWCoveredTableView *table = screen->commentTableView();
        // The row count must equal the comments, and each visible cell must show the text a fresh
        // cell builds from the comment at its row, so no row shows another comment's data.
        const auto expectRowsAreComments = [&] {
            table->layoutIfNeeded();
            ASSERT_EQ(table->numberOfRows(0), screen->commentDataArray().size());
            for (ui::TableViewCell *cell : table->visibleCells()) {
                const std::optional<ui::IndexPath> path = table->indexPathForCell(cell);
                ASSERT_TRUE(path);
                CellForCommentOn fresh(ui::TableViewCellStyle::Subtitle, CellForCommentOn::kReuseIdentifier);
                fresh.loadCommentOnData(screen->commentDataArray().at(path->row).get());
                EXPECT_EQ(qobject_cast<CellForCommentOn *>(cell)->contentLab()->text(), fresh.contentLab()->text())
                    << "row " << path->row;
            }
        };
        // The next reply for the comments path is kept back kHold seconds.
        holdReplies(commentsPath(kArticle), kHold);
        if (c.nextPage)
            pullUp(table);
        else
            pull(table, -KWRefreshTableHeaderView::Threshold - 1);
        drain();
        ASSERT_EQ(heldReplies(), 1);
        expectRowsAreComments();

        switch (c.meanwhile) {
        case Meanwhile::PullDown:
            advance(1);
            pull(table, -KWRefreshTableHeaderView::Threshold - 1);
            // Its hold starts now, beside the next page's.
            ASSERT_TRUE(waitFor([&] { return heldReplies() == 2; }));
            drain();
            expectRowsAreComments();
            break;
        case Meanwhile::Scroll:
            // Scrolls the table while the reply is held.
            scrollThrough(table, 700, 400);
            expectRowsAreComments();
            break;
        case Meanwhile::Leave:
            navigation()->popViewController(false);
            advance(1);
            drain();
            // The popped screen is gone, so nothing remains for the late reply to fill.
            EXPECT_TRUE(m_list.isNull());
            break;
        }

        // Long enough for every held reply to arrive.
        advance(kHold);
        drain();
        advance(1);
        EXPECT_EQ(heldReplies(), 0);
        // The screen was left, so there are no rows to check.
        if (!m_list)
            continue;
        EXPECT_EQ(table->numberOfRows(0), c.rowsAfter);
        expectRowsAreComments();
        // Dragging and releasing past the end must still show the right comments.
        table->dragTo(QPointF(0, 900));
        table->releaseDrag();
        advance(1);
        expectRowsAreComments();
        navigation()->popViewController(false);
        advance(1);
    }
}

TEST_F(CommentListTest, ARowOpensTheActionListWhoseReportOpensTheFormForThatComment)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    ASSERT_TRUE(waitFor([&] { return screen->articleDate() != nullptr; }));
    // A copy of the third comment, taken before the tap, to compare with the form.
    const CommentPerson comment = *screen->commentDataArray().at(2);
    ASSERT_TRUE(tapRow(comment.content));
    advance(1);
    ListView *list = findView<ListView>();
    ASSERT_NE(list, nullptr);
    // The action list offers report and cancel; its height is 107, and the report button's title
    // is #ff3b30.
    EXPECT_EQ(list->titles(), (QStringList { QStringLiteral("举报"), QStringLiteral("取消") }));
    EXPECT_EQ(list->frame().height(), 107);
    EXPECT_EQ(list->buttonAt(0)->titleColor().name(), QStringLiteral("#ff3b30"));
    // The tapped comment is held as the screen's current one before report is chosen.
    EXPECT_EQ(screen->articleCommentDate()->id_, comment.id_);

    ASSERT_TRUE(tap(list->buttonAt(0)));
    advance(1);
    auto *form = qobject_cast<BVReportViewController *>(topScreen());
    ASSERT_NE(form, nullptr);
    // The form carries type 2, the comment's id, text, author and member id, the article's title
    // and the article_comment table; the action list has closed.
    EXPECT_EQ(form->reportTypeEnum(), 2);
    EXPECT_EQ(form->relationId(), comment.id_);
    EXPECT_EQ(form->relationContent(), QStringLiteral("全国冬季旅游季启动 多地推出冰雪主题线路"));
    EXPECT_EQ(form->relationComment(), comment.content);
    EXPECT_EQ(form->tableName(), QStringLiteral("article_comment"));
    EXPECT_EQ(form->reportedUname(), comment.userName);
    EXPECT_EQ(form->reportedUid(), comment.memberId);
    EXPECT_EQ(form->idString(), QStringLiteral("1"));
    EXPECT_EQ(findView<ListView>(), nullptr);

    // Sent, the report carries the comment's fields and its table.
    ASSERT_TRUE(tap(form->radioButtons().value(0)));
    form->textView()->setText(QStringLiteral("广告"));
    ASSERT_TRUE(tap(form->reportButton()));
    // Exactly one /app/report request is sent.
    ASSERT_TRUE(waitFor([&] { return sent(QStringLiteral("/app/report")) == 1; }));
    const server::ServerRequest report = lastSent(QStringLiteral("/app/report"));
    EXPECT_EQ(report.form.value(QStringLiteral("type")), QStringLiteral("article_comment"));
    EXPECT_EQ(report.form.value(QStringLiteral("relationId")), comment.id_);
    EXPECT_EQ(report.form.value(QStringLiteral("relationComment")), comment.content);
    EXPECT_EQ(report.form.value(QStringLiteral("tableName")), QStringLiteral("article_comment"));
    EXPECT_EQ(report.form.value(QStringLiteral("reportedUid")), comment.memberId);
    EXPECT_EQ(report.form.value(QStringLiteral("reportedUname")), comment.userName);
}

TEST_F(CommentListTest, CancelOnlyClosesTheActionList)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    // Tapping the first comment's row opens the action list.
    ASSERT_TRUE(tapRow(screen->commentDataArray().at(0)->content));
    advance(1);
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    advance(1);
    EXPECT_EQ(findView<ListView>(), nullptr);
    // The comments screen stays on top.
    EXPECT_EQ(topScreen(), screen);
}

TEST_F(CommentListTest, GoingBackWithTheSheetOpenTakesTheSheetOffTheWindow)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    QPointer<KWCommentOnView> sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    // While open, the sheet is on the window.
    EXPECT_NE(sheet->window(), nullptr);
    // The dim view covers the screen, so the back action is called as the top bar's button would.
    screen->didTopLeftButtonTouched(screen->topBar().leftButton());
    // Going back takes the sheet off the window and restores the root view's identity transform.
    EXPECT_TRUE(!sheet || !sheet->window());
    EXPECT_TRUE(window()->rootView()->transform().isIdentity()) << "the screens behind have their size back";
    advance(1);
    // Flushing deferred deletes destroys the sheet, which the QPointer then reads as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet, nullptr);
}

} // namespace
} // namespace commenttest
