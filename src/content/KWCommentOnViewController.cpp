/*
 * Drives a screen that lists the comments on one content item. A PagedTable fetches comment pages
 * from an address built from m_idStr, and its parse callback turns each page's JSON array into
 * CommentPerson rows in m_comments; the table data source then reads those rows back. A separate
 * request fetches the content item itself into m_articleDate, which the report form reads later.
 * viewDidLoad must run before any loading, because it builds the table, attaches it to the pager,
 * creates the tip view and then starts both requests. Tapping a row keeps that comment and shows a
 * report/cancel list, and the bottom bar opens the comment sheet.
 */
#include "content/KWCommentOnViewController.h"

#include "content/CellForCommentOn.h"
#include "content/ContextModel.h"
#include "content/KWCommentOnView.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIColorExtend.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "shell/AppDelegate.h"
#include "shell/CommentSheet.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"
#include "widgets/BVTipView.h"
#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include <QtCore/QUrl>

namespace {

const QColor kDefaultTipColour { 0xff, 0x00, 0x33 }; // when the module's bar has no colour text

// Passed as the report type when a comment is reported from this screen.
constexpr qint64 kReportArticleComment = 2;
// Used both as the height heightForFooter reports and as the height of the empty footer view, so
// the two agree.
constexpr double kFooterHeight = 2.5;

// The content id as one path segment of an address.
QString segment(const QString &id)
{
    // Percent-encodes every byte outside the unreserved set, so a slash or question mark in the id
    // cannot split the path or start a query.
    return QString::fromUtf8(QUrl::toPercentEncoding(id));
}

} // namespace

KWCommentOnViewController::KWCommentOnViewController()
    : m_list([this](int from) { return pageRequest(m_idStr, from); },
             [this](const QJsonValue &data, PagedLoader::Source source) -> std::optional<int> {
                 // Data that is not an array gives nullopt and touches no rows. An array gives its
                 // record count after the rows are updated: for example, a 20-record next page
                 // appends 20 rows and reports 20.
                 if (!data.isArray())
                     return std::nullopt;
                 const QJsonArray records = data.toArray();
                 // A first page replaces the rows and a next page appends to them; this is decided
                 // by the pager's source, not by the row count.
                 commentOnParestJson(records, source == PagedLoader::Source::NextPage);
                 return int(records.size());
             })
{
    // The pager writes into the same m_comments that numberOfRows and cellForRow read, so the
    // table shows exactly what was parsed.
    m_list.setRows(&m_comments);
    PagedLoader &loader = m_list.loader();
    // Replies must carry a code and no page is cached, so each refresh asks the server again.
    loader.rule = ReplyRule::CodeRequired;
    loader.cache = PagedLoader::Cache::None;
    // A server error shows the server's own message; a malformed reply shows a fixed notice
    // instead.
    loader.onServerError = [this](qint64, const QString &msg) { notice().show(msg, QString()); };
    loader.onMalformed = [this](const QString &) { notice().show(QStringLiteral("数据有错误"), QString()); };
    // The screen's looks are its loading logo, its tip and its notices.
    m_list.presentLook = [](PagedTable::Look) {};
    // Only a pull at the head shows the loading logo and hides the tip; a pull at the foot adds
    // nothing here.
    m_list.onPull = [this](bool head) {
        if (head)
            showFirstPageLoading();
    };
    // A next page without comments: the binding has taken the table's foot away.
    m_list.onNoMore = [this] { notice().show(QStringLiteral("没有更多评论了"), QString()); };
    // A cancelled request changes nothing. A failed next page shows only the network notice and
    // leaves the rows and tip as they were. A first page, failed or not, goes on to
    // showFirstPageEnd.
    m_list.onEnded = [this](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        using Outcome = PagedLoader::Outcome;
        if (outcome == Outcome::Cancelled)
            return;
        // Being offline is treated like a transport error, so both give the same notice and, with
        // no rows, the no-network tip.
        const bool transportFailed = outcome == Outcome::TransportError || outcome == Outcome::Offline;
        if (page == PagedLoader::Page::Next) {
            if (transportFailed)
                notice().show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
            return;
        }
        if (transportFailed)
            notice().show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
        showFirstPageEnd(transportFailed);
    };
}

KWCommentOnViewController::~KWCommentOnViewController()
{
    // The sheet lives in the window, not in this screen's view.
    if (CommentSheet *sheet = commenting().sheet())
        sheet->deleteLater();
    // Off screen the tip belongs to no view.
    if (m_tipView && !m_tipView->superview())
        delete m_tipView.data();
}

// Prefers the app delegate's window and otherwise returns the key window; the result can still be
// null.
ui::Window *KWCommentOnViewController::appWindowOrKey() const
{
    AppDelegate *app = AppDelegate::shared();
    if (app && app->window())
        return app->window();
    return ui::Window::keyWindow();
}

void KWCommentOnViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    ui::View *root = view();
    root->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    topBar().setTitle(QStringLiteral("查看评论"));
    // This screen has no right-hand action, so the bar's right button is taken out of the view.
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();

    const double width = root->width();
    const double height = root->height();
    // The table fills the view above the bottom bar: a view 600 high gives a table 550 high,
    // leaving kBottomBarHeight (50) for the bar.
    auto *table = new KWCoveredTableView(QRectF(0, 0, width, height - kBottomBarHeight));
    ui::View *top = topBar().view();
    // The cover height is the top bar's bottom edge, and heightForHeader returns the same value,
    // so the first row starts below the bar.
    table->setTopCoverHeight(top ? top->frame().bottom() : 0);
    table->setTopCoverColor(root->backgroundColor());
    table->setShowTop(true);
    table->setShowBottom(true);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollsToTop(true);
    table->setRefreshCircleColor(topBar().navColor());
    table->registerClass([] { return new CellForCommentOn(ui::TableViewCellStyle::Subtitle, CellForCommentOn::kReuseIdentifier); },
                         CellForCommentOn::kReuseIdentifier);
    // Inserting the table under the top bar keeps the bar drawn over rows that scroll beneath it;
    // when the bar is elsewhere, the table is simply added.
    if (top && top->superview() == root)
        root->insertSubviewBelow(table, top);
    else
        root->addSubview(table);
    m_commentTableView = table;
    // Must come before initData below, because that asks the pager to refresh into this table.
    m_list.attach(table);

    // The tip takes the module's nav bar colour string when the module is found and has one;
    // otherwise it uses kDefaultTipColour.
    QColor tipColour = kDefaultTipColour;
    if (const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(idString())) {
        const QJsonValue colour = module->navBarBgColorDic().value(QStringLiteral("color"));
        if (colour.isString())
            tipColour = UIColorExtend::hexChangeFloat(colour.toString());
    }
    m_tipView = new BVTipView(root->frame(), BVTipView::Empty, tipColour,
                              platform::guard(this, [this](BVTipView *, qint64) { initData(); }));
    // The tip is created here but not added to any view; showTip inserts it when a tip is needed.
    m_tipView->setCenter(table->center());

    // Both requests start together: the comment pages, and the content item whose title a report
    // will carry.
    initData();
    getArticleDate();

    auto *bar = new ui::View(QRectF(0, height - kBottomBarHeight, width, kBottomBarHeight));
    bar->setBackgroundColor(theme::pageBackground());
    bar->setAlpha(0.95);
    // The button uses the screen width when a window exists and the view width otherwise; a
    // 375-wide screen gives a 355-wide button with 10 points on each side.
    const double screenWidth = appWindowOrKey() ? appWindowOrKey()->screenSize().width() : width;
    auto *button = new ui::Button(QRectF(10, 10, screenWidth - 20, 30));
    button->setBackgroundImage(TopBar::packagedImage(QStringLiteral("bv_dip_detail_nor.png")));
    button->setBackgroundImage(TopBar::packagedImage(QStringLiteral("bv_dip_detail_pre.png")), ui::ControlStateHighlighted);
    button->onTouchUpInside = platform::guard(this, [this] { didcommentSend(); });
    auto *label = new ui::Label(QRectF(10, 0, button->width() - 10, button->height()));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(QStringLiteral("我来说两句..."));
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(theme::hintText());
    // The label ignores touches, so taps fall through to the button beneath it.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    bar->addSubview(button);
    root->addSubview(bar);
    m_bottomBar = bar;
}

// Loading

PagedLoader::Request KWCommentOnViewController::pageRequest(const QString &contentId, int from)
{
    // A first page (from 0 or less) adds no query and leaves the size to the server. Later pages
    // ask for kPageSize records from the offset; from 20 gives "?from=20&size=20".
    PagedLoader::Request request;
    request.address = BVHttp::getHttpCommentUrl() + segment(contentId) + QStringLiteral("/comments");
    if (from > 0)
        request.address += QStringLiteral("?from=%1&size=%2").arg(from).arg(kPageSize);
    return request;
}

void KWCommentOnViewController::initData()
{
    // Shows the loading state, then has the pager start again from the first page.
    showFirstPageLoading();
    m_list.refresh();
}

void KWCommentOnViewController::addData()
{
    // Hands the next-page load to the pager, which supplies the offset to pageRequest.
    m_list.loadNext();
}

void KWCommentOnViewController::showFirstPageLoading()
{
    loadState().showLoading(view());
    showTip(TipKind::None);
}

void KWCommentOnViewController::showFirstPageEnd(bool transportFailed)
{
    if (m_commentTableView)
        m_commentTableView->reloadTableView();
    loadState().clear();
    // A tip appears only when there are no rows, so a failed refresh that still has earlier rows
    // keeps them and shows just the network notice.
    if (m_comments.isEmpty())
        showTip(transportFailed ? TipKind::NoNetwork : TipKind::Empty);
    else
        showTip(TipKind::None);
}

void KWCommentOnViewController::commentOnParestJson(const QJsonArray &records, bool addData)
{
    // The whole page is applied in one change call on m_comments.
    m_comments.change([&](QList<std::shared_ptr<CommentPerson>> &comments) {
        // Clearing first makes a pull down replace the list instead of appending page one a second
        // time.
        if (!addData)
            comments.clear();
        for (const QJsonValue &record : records) {
            auto comment = std::make_shared<CommentPerson>();
            // Each record is parsed on its own and appended in the order the server sent them.
            comment->loadModelWithDic(record);
            comments.append(comment);
        }
    });
}

void KWCommentOnViewController::getArticleDate()
{
    // This is the same loading state the comment load shows and clears, so whichever request ends
    // first affects the logo for both.
    loadState().showLoading(view());
    m_articleRequest = KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpDetailUrl() + segment(m_idStr), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeRequired,
        [this](const ReplyEnvelope &envelope, const HttpError &error) {
            // A failed transfer changes nothing here: the page request shows the network notice.
            if (error.isError())
                return;
            // Only a reply with no envelope marks the load as failed over the view; a reply with a
            // failing code returns and leaves the loading state as it is.
            if (envelope.kind == ReplyEnvelope::Kind::Absent) {
                loadState().showFailed(view());
                return;
            }
            if (!envelope.isSuccess())
                return;
            loadState().clear();
            auto article = std::make_shared<ContextModel>();
            article->modelWithDict(envelope.data);
            // m_articleDate is replaced only after a successful reply; until then, openReportForm
            // sends an empty content title.
            m_articleDate = article;
        });
}

void KWCommentOnViewController::reloadLocalViewData()
{
    // The failure tip's "点击重试": both requests again.
    initData();
    getArticleDate();
}

void KWCommentOnViewController::showTip(TipKind kind)
{
    BVTipView *tip = m_tipView;
    if (!tip)
        return;
    // None just takes the tip out of its parent view; it is not deleted and can be shown again.
    if (kind == TipKind::None) {
        if (tip->superview())
            tip->removeFromSuperview();
        return;
    }
    // Empty and NoNetwork choose the tip's look before it is placed.
    tip->showByType(kind == TipKind::Empty ? BVTipView::Empty : BVTipView::NoNetwork);
    tip->setHidden(false);
    // The tip goes directly above the table in the table's parent, so the views added after the
    // table, such as the bottom bar, stay over it. Without a table in a view, the look changes but
    // the tip is not shown.
    if (m_commentTableView && m_commentTableView->superview())
        m_commentTableView->superview()->insertSubviewAbove(tip, m_commentTableView);
}

// Refresh

void KWCommentOnViewController::doneLoadingTableViewData(KWRefreshTableHeaderView *view)
{
    // The three refresh-header callbacks are passed straight to the pager, which owns the loading
    // state and the pull handling.
    m_list.doneLoadingTableViewData(view);
}

void KWCommentOnViewController::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    m_list.refreshTableHeaderDidTriggerRefresh(view);
}

std::optional<bool> KWCommentOnViewController::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    return m_list.refreshTableHeaderDataSourceIsLoading(view);
}

std::optional<QDateTime> KWCommentOnViewController::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    // Reports the current time rather than the time of the last load, so the header shows when it
    // asked.
    return platform::Scheduler::instance().currentDateTime();
}

// Table

int KWCommentOnViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_comments.size());
}

ui::TableViewCell *KWCommentOnViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Cells normally come from the class registered in viewDidLoad; the fallback builds one when
    // the dequeue returns nothing or a cell of another class.
    auto *cell = qobject_cast<CellForCommentOn *>(tableView.dequeueReusableCell(CellForCommentOn::kReuseIdentifier));
    if (!cell)
        cell = new CellForCommentOn(ui::TableViewCellStyle::Subtitle, CellForCommentOn::kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    // The cell gets a raw pointer, while m_comments holds the owning shared pointer.
    cell->loadCommentOnData(m_comments.at(indexPath.row).get());
    return cell;
}

double KWCommentOnViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return CellForCommentOn::heightWithModel(m_comments.at(indexPath.row).get());
}

double KWCommentOnViewController::heightForHeader(ui::TableView &, int)
{
    // The single header is an empty spacer as tall as the top cover, so the first row is not
    // hidden behind the top bar.
    return m_commentTableView ? m_commentTableView->topCoverHeight() : 0;
}

ui::View *KWCommentOnViewController::viewForHeader(ui::TableView &, int)
{
    // Sized with the same height that heightForHeader reports.
    return new ui::View(QRectF(0, 0, view()->width(), heightForHeader(*m_commentTableView, 0)));
}

double KWCommentOnViewController::heightForFooter(ui::TableView &, int)
{
    return kFooterHeight;
}

ui::View *KWCommentOnViewController::viewForFooter(ui::TableView &, int)
{
    return new ui::View(QRectF(0, 0, view()->width(), kFooterHeight));
}

void KWCommentOnViewController::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // The tapped comment is kept so openReportForm can read it after the list closes; a later tap
    // replaces it.
    m_articleCommentDate = m_comments.at(indexPath.row);
    // Index 0 of this list is the report entry, which is the index listViewButtonClick checks.
    auto *list = new ListView({ QStringLiteral("举报"), QStringLiteral("取消") });
    list->setDelegate(this);
    m_reportListView = list;
    list->showListViewWithView(appWindowOrKey());
}

void KWCommentOnViewController::listViewButtonClick(int index, ListView *view)
{
    // Any other index, such as the cancel entry, only hides the list.
    if (index == 0)
        openReportForm();
    if (view)
        view->hiddenListView();
}

void KWCommentOnViewController::openReportForm()
{
    // Copied by value; with no comment selected, every field comes from a default-constructed
    // CommentPerson.
    const CommentPerson comment = m_articleCommentDate ? *m_articleCommentDate : CommentPerson();
    // The reported member is the comment's author.
    ReportScreen report;
    report.setReportTypeEnum(kReportArticleComment)
        .setRelationId(comment.id_)
        .setRelationContent(m_articleDate ? m_articleDate->title : QString())
        .setRelationComment(comment.content)
        .setTableName(comment.tableName)
        .setReportedUname(comment.userName)
        .setReportedUid(comment.memberId);
    // The report screen is opened by its route name, carrying the module id and the filled form,
    // and is presented from this controller.
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController")).withModule(idString()).withParameters(report),
                    this);
}

// Comment sheet

void KWCommentOnViewController::didcommentSend()
{
    // No comment type: the sheet posts an article comment on this content item.
    commenting().open(m_idStr, QString(), QString());
}

void KWCommentOnViewController::commentOnViewShowMessage(const QVariant &title, const QString &message)
{
    QBCommonViewController::commentOnViewShowMessage(title, message);
    // The base class shows the message first. Only a string title equal to the success text also
    // scrolls to the top and reloads the first page.
    if (title.typeId() == QMetaType::QString && title.toString() == QStringLiteral("评论成功")) {
        if (m_commentTableView)
            m_commentTableView->setContentOffset(QPointF(0, 0), true);
        initData();
    }
}

void KWCommentOnViewController::commentOnViewInitData()
{
    // Called from the comment sheet to reload the comments from the first page.
    initData();
}

void KWCommentOnViewController::didTopLeftButtonTouched(ui::Button *sender)
{
    QBCommonViewController::didTopLeftButtonTouched(sender);
    // After the base class handles the tap, a KWCommentOnView sheet is taken off the window, while
    // any other sheet is removed from its parent view.
    if (auto *sheet = qobject_cast<KWCommentOnView *>(commenting().sheet()))
        sheet->removeFromWindow();
    else if (CommentSheet *other = commenting().sheet())
        other->removeFromSuperview();
}
