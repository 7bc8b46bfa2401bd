/*
 * Drives the post detail screen: a three-section table of the post body, the likes strip and the
 * comments, under a top bar and over a bottom bar with like and comment buttons. Post data and
 * requests live in m_state. The controller gives it hooks at construction and reacts when it
 * reports that the post arrived, likes changed, a refetch started or ended, or a delete was
 * answered. The paged list inside m_state drives the loading looks and the page results. Member
 * actions go through m_gate.admit, which receives the action as a closure; the controller runs the
 * action itself when admit returns true.
 */
#include "community/detail/HelpEachDetaileViewController.h"

#include "community/common/CommunityAddress.h"
#include "community/common/CommunityCellKit.h"
#include "community/detail/MoreReplyViewController.h"
#include "community/detail/PostDetailRules.h"
#include "community/common/PostText.h"
#include "community/common/SignInFacts.h"

#include "shell/ScreenKit.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

#include "shell/AppDelegate.h"
#include "shell/Navigator.h"
#include "shell/ShellServices.h"

#include "core/config/Json_Decoder.h"
#include "core/net/HttpTransfer.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/controls/Button.h"
#include "platform/text/Font.h"
#include "platform/overlays/HUD.h"
#include "platform/storage/Json.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/navigation/Window.h"

#include "core/MarginFunction.h"
#include "core/Theme.h"

#include <QtCore/QJsonArray>

using namespace community;

namespace {

// The likes strip is the only cell dequeued under this identifier.
const QString kZanCellIdentifier = QStringLiteral("ZanHeadViewListCell id");

// The bottom bar's two buttons: the icon at x 53 to 72 and y 10 to 30, the title from x 77.
ui::Button *barButton(const QRectF &frame, const QString &title, const QString &icon)
{
    auto *button = new ui::Button(frame);
    button->setTitle(title);
    button->setImage(cells::packaged(icon));
    button->setFont(ui::Font::systemFont(15));
    button->setTitleColor(HelpEachDetaileViewController::kBarTitle);
    // The title keeps one colour in the normal, selected and highlighted states, so liking or
    // pressing changes only the image and the selected title text.
    button->setTitleColor(HelpEachDetaileViewController::kBarTitle, ui::ControlStateSelected);
    button->setTitleColor(HelpEachDetaileViewController::kBarTitle, ui::ControlStateHighlighted);
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    MarginFunction::marginViewInSupView(button->imageView(), button, 10, 53, MarginFunction::NoMargin,
                                        MarginFunction::NoMargin);
    MarginFunction::marginSizeView(button->imageView(), 19, 20);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    return button;
}

} // namespace

// A route without an item id gives the state an empty text id. The module id is set only when the
// route carries one.
HelpEachDetaileViewController::HelpEachDetaileViewController(const PostDetailScreen &parameters,
                                                             const ScreenRoute &route)
    : m_isCheckComment(parameters.isCheckComment), m_state(route.itemId.value_or(QString()), stateHooks())
{
    if (route.moduleId)
        setIdString(*route.moduleId);
}

HelpEachDetaileViewController::~HelpEachDetaileViewController()
{
    // A message of the delete stays in the window for its time; a spinner goes with the screen.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

// Set-up

void HelpEachDetaileViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();
    // The notification's userInfo map is turned into the JSON the state merges. Both observers are
    // kept in members for the screen's life.
    m_commentObserver = center.addObserver(QStringLiteral("refreshDetailTextComment"), [this](const platform::Notification &n) {
        loadRequestDataForComment(QJsonObject::fromVariantMap(n.userInfo));
    });
    m_replyObserver = center.addObserver(QStringLiteral("refreshReplyDetailTextComment"),
                                         [this](const platform::Notification &n) {
                                             loadRequestDataForReplyComment(QJsonObject::fromVariantMap(n.userInfo));
                                         });

    configureTopBar();
    // Paints the top bar for the module id that the constructor set from the route.
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(kBackground);
    configureDetailView();
    // Puts the more image in both button states and unhides the right button, which opens the post
    // menu in didTopRightButtonTouched.
    if (ui::Button *more = topBar().rightButton()) {
        const ui::Image image = cells::packaged(QStringLiteral("sqMore.png"));
        topBar().resetButton(TopBar::Side::Right, image, image);
        more->setHidden(false);
    }
    // Made before the first refresh. deletePost and deleteAnswered use it, and the destructor
    // releases it.
    m_loadingHUD = screenkit::makeWindowHUD(view());
    m_state.list().refresh();
}

void HelpEachDetaileViewController::configureDetailView()
{
    // Keeps a second call from building a second table and bottom bar.
    if (m_detailTableView)
        return;
    // The bar must exist first, because the table is inserted below it when the top bar has no
    // view.
    configureBottomBar();

    KWCoveredTableView *table = PagedTable::makeTable(*this, view()->bounds(), topBar().height(), this, this);
    ui::View *top = topBar().view();
    if (top)
        view()->insertSubviewBelow(table, top);
    else
        view()->insertSubviewBelow(table, m_bottomBar);
    // The bottom bar stays above the table.
    view()->bringSubviewToFront(m_bottomBar);
    // The table stays hidden until postArrived or a refetch shows it.
    table->setHidden(true);
    m_detailTableView = table;
    bindList();
}

void HelpEachDetaileViewController::configureBottomBar()
{
    const double width = view()->width();
    const double height = view()->height();
    // The bar spans the view's bottom edge, kBottomBarHeight tall, on 70% black.
    auto *bar = new ui::View(QRectF(0, height - kBottomBarHeight, width, kBottomBarHeight));
    bar->setBackgroundColor(theme::withAlpha(Qt::black, 0.7));
    view()->addSubview(bar);
    m_bottomBar = bar;

    // The like button takes the left half and the comment button the right half, starting at the
    // like button's right edge.
    ui::Button *zan = barButton(QRectF(0, 0, width / 2, kBottomBarHeight), QStringLiteral("赞"), QStringLiteral("sqdZan.png"));
    zan->setTitle(QStringLiteral("已赞"), ui::ControlStateSelected);
    zan->setImage(cells::packaged(QStringLiteral("sqdZanSel.png")), ui::ControlStateSelected);
    // The like title is fixed at 30 x 17, 11.5 from the top and 77 from the left, next to the
    // icon.
    MarginFunction::marginViewInSupView(zan->titleLabel(), zan, 11.5, 77, MarginFunction::NoMargin, MarginFunction::NoMargin);
    MarginFunction::marginSizeView(zan->titleLabel(), 30, 17);
    zan->addAction(ui::ControlEvent::TouchUpInside, [this, zan] { ZanHeadViewListCellBtnClick(zan); });
    bar->addSubview(zan);
    m_zanBtn = zan;

    const QString commentTitle = QStringLiteral("评论");
    ui::Button *comment =
        barButton(QRectF(zan->frame().right(), 0, width / 2, kBottomBarHeight), commentTitle, QStringLiteral("sqCommentSel.png"));
    // The comment title's width is measured from its own text in the 15-point font.
    MarginFunction::marginViewInSupView(comment->titleLabel(), comment, 0, 77, 0, MarginFunction::NoMargin);
    MarginFunction::marginSizeView(comment->titleLabel(), cells::lineWidth(commentTitle, ui::Font::systemFont(15)),
                                   MarginFunction::NoMargin);
    comment->addAction(ui::ControlEvent::TouchUpInside, [this, comment] { commentBtnClick(comment); });
    bar->addSubview(comment);
    m_commentButton = comment;

    // A half-point divider on the centre line, 5 to 35 high.
    auto *divider = new ui::View(QRectF(width / 2 - 0.5, 5, 0.5, 30));
    divider->setBackgroundColor(kBarDivider);
    bar->addSubview(divider);
}

// The paged list: its first page is the post, its next pages further comments.

void HelpEachDetaileViewController::bindList()
{
    PagedTable &list = m_state.list();
    list.presentLook = [this](PagedTable::Look look) { presentLook(look); };
    // Only a pull at the foot with no further page shows the no-more notice; a head pull says
    // nothing here. list lives in m_state, which lasts as long as the controller.
    list.onPull = [this, &list](bool head) {
        if (!head && !list.loader().hasMore())
            notice().show(QStringLiteral("没有更多数据了"), QString());
    };
    list.onEnded = [this](PagedLoader::Page page, PagedLoader::Outcome outcome) { pageEnded(page, outcome); };
    list.onNoMore = [this] { noMoreComments(); };
    list.themeColor = topBar().navColor();
    // Attached after every hook is set, so the first refresh's events reach them.
    list.attach(m_detailTableView);
}

PostDetailState::Hooks HelpEachDetaileViewController::stateHooks()
{
    PostDetailState::Hooks hooks;
    hooks.postArrived = [this](const QString &sectionName) { postArrived(sectionName); };
    hooks.notice = [this](const QString &message) { notice().show(message, QString()); };
    hooks.networkError = [this] { notice().showNetworkError(); };
    hooks.likersChanged = [this] { reloadTable(); };
    // true means a refetch started and shows the loading look; false hides it.
    hooks.refetching = [this](bool asking) {
        if (asking)
            loadState().showLoading(view());
        else
            loadState().hideLoading();
    };
    // The table is shown again either way. It is reloaded here only when the refetch did not
    // include comments.
    hooks.refetched = [this](bool withComments) {
        if (m_detailTableView)
            m_detailTableView->setHidden(false);
        if (!withComments)
            reloadTable();
    };
    hooks.deleteAnswered = [this](const community::DeleteOutcome &outcome) { deleteAnswered(outcome); };
    return hooks;
}

void HelpEachDetaileViewController::postArrived(const QString &sectionName)
{
    if (m_detailTableView)
        m_detailTableView->setHidden(false);
    topBar().setTitle(sectionName);
    refreshZanView();
}

void HelpEachDetaileViewController::presentLook(PagedTable::Look look)
{
    switch (look) {
    case PagedTable::Look::Loading:
        loadState().showLoading(view());
        break;
    case PagedTable::Look::Offline:
        loadState().showOffline(view());
        break;
    case PagedTable::Look::Failed:
        // The failure tip is for a transfer that failed (pageEnded); a refusal shows its notice.
        loadState().hideLoading();
        break;
    case PagedTable::Look::None:
    case PagedTable::Look::Empty:
        loadState().clear();
        break;
    }
}

void HelpEachDetaileViewController::pageEnded(PagedLoader::Page page, PagedLoader::Outcome outcome)
{
    using Outcome = PagedLoader::Outcome;
    const bool first = page == PagedLoader::Page::First;
    const bool showsPost = m_state.showsPost();
    // The likes strip goes to the top once the pull-down's end has given back its inset, so it
    // stays there.
    if (first && outcome == Outcome::Applied && m_isCheckComment)
        platform::Scheduler::instance().post(platform::guard(this, [this] { scrollToLikes(); }));
    switch (outcome) {
    case Outcome::NoReply:
        platform::Log::line(QStringLiteral("返回空数据"));
        break;
    case Outcome::NotAPage:
        platform::Log::line(first ? QStringLiteral("返回数据格式错误") : QStringLiteral("返回数据类型错误"));
        break;
    case Outcome::TransportError:
        // A post already shown stays without a word; a first load that failed says why and
        // offers its tip, a page of comments says why.
        platform::Log::line(QStringLiteral("请求数据失败"));
        // A failed first page with the post already shown says nothing. One without the post shows
        // the network notice and the failure tip. A later page shows only the notice.
        if (!first || !showsPost)
            notice().showNetworkError();
        if (first && !showsPost)
            loadState().showFailed(view());
        break;
    default:
        break;
    }
}

void HelpEachDetaileViewController::scrollToLikes()
{
    // Scrolls the likes strip, row 0 of section 1, to the top without animation.
    if (m_detailTableView)
        m_detailTableView->scrollToRow(ui::IndexPath(1, 0), ui::TableViewScrollPosition::Top, false);
}

// After an empty page of comments nothing more is asked until the post loads again, but a pull
// still says so.
void HelpEachDetaileViewController::noMoreComments()
{
    notice().show(QStringLiteral("没有更多数据了"), QString());
    KWCoveredTableView *table = m_detailTableView;
    if (!table)
        return;
    // Shows the table's foot and makes the list its delegate, so later pulls still reach the
    // list's onPull.
    table->setShowBottom(true);
    if (KWRefreshTableHeaderView *foot = table->viewBottomRefresh())
        foot->setDelegate(&m_state.list());
}

void HelpEachDetaileViewController::reloadLocalViewData()
{
    // Clears any loading, offline or failure look and asks for the first page again.
    loadState().clear();
    m_state.list().refresh();
}

void HelpEachDetaileViewController::reloadTable()
{
    if (m_detailTableView)
        m_detailTableView->reloadTableView();
}

// Both like buttons show whether the member's like is among the post's likes; the strip's count
// is the state's count.
void HelpEachDetaileViewController::refreshZanView()
{
    showPostLike(m_state.memberLikes());
}

void HelpEachDetaileViewController::showPostLike(bool selected)
{
    if (m_zanBtn)
        m_zanBtn->setSelected(selected);
    if (m_zanCell) {
        m_zanCell->zan()->setSelected(selected);
        // The strip shows the like count as its button title.
        m_zanCell->zan()->setTitle(QString::number(m_state.likeCount()));
    }
}

// Comments and replies the member wrote through the comment sheet.

void HelpEachDetaileViewController::loadRequestDataForComment(const QJsonObject &comment)
{
    m_state.mergeComment(comment);
}

void HelpEachDetaileViewController::loadRequestDataForReplyComment(const QJsonObject &reply)
{
    // The row stored under "pathKey" by replyToComment tells the state which comment the reply
    // belongs to.
    m_state.mergeReply(reply, platform::UserDefaults::standard().stringForKey(QStringLiteral("pathKey")));
}

// The table
// The table

int HelpEachDetaileViewController::numberOfSections(ui::TableView &)
{
    // Section 0 is the post and section 1 the likes strip; numberOfRows gives comment rows to
    // kCommentsSection.
    return 3;
}

int HelpEachDetaileViewController::numberOfRows(ui::TableView &, int section)
{
    // Every section other than the comments has exactly one row.
    return section == kCommentsSection ? int(m_state.commentRows().size()) : 1;
}

ui::TableViewCell *HelpEachDetaileViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = qobject_cast<DetailViewTabelViewCell *>(
            tableView.dequeueReusableCell(DetailViewTabelViewCell::kReuseIdentifier));
        if (!cell)
            cell = new DetailViewTabelViewCell(ui::TableViewCellStyle::Subtitle, DetailViewTabelViewCell::kReuseIdentifier);
        // The delegate and data are set on every dequeue, because a reused cell may come from an
        // earlier fill.
        cell->setDelegate(this);
        cell->loadDataForDetailViewCellWithModel(m_state.post());
        return cell;
    }
    if (indexPath.section == 1) {
        // One strip for the screen's life: the table keeps it in its pool between reloads under
        // an identifier nothing else asks for.
        auto *cell = qobject_cast<ZanHeadViewListCell *>(tableView.dequeueReusableCell(kZanCellIdentifier));
        // When the pool has no strip, the one kept in m_zanCell is used, so at most one strip is
        // ever created.
        if (!cell)
            cell = m_zanCell;
        if (!cell) {
            cell = new ZanHeadViewListCell(ui::TableViewCellStyle::Default, kZanCellIdentifier);
            cell->setBackgroundColor(kBackground);
            cell->setDelegate(this);
            m_zanCell = cell;
        }
        // The selected state is read from the bottom bar's button, so both like buttons agree.
        const bool selected = m_zanBtn && m_zanBtn->isSelected();
        cell->loadZanHeadViewDataWithArray(m_state.post().mdlJointArray);
        cell->zan()->setTitle(QString::number(m_state.likeCount()));
        cell->zan()->setSelected(selected);
        return cell;
    }
    auto *cell = qobject_cast<DetailCommentTabelViewCell *>(
        tableView.dequeueReusableCell(DetailCommentTabelViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new DetailCommentTabelViewCell(ui::TableViewCellStyle::Subtitle, DetailCommentTabelViewCell::kReuseIdentifier);
        cell->setBackgroundColor(kBackground);
    }
    cell->setDelegate(this);
    cell->loadDataForDetailCommentViewCellWithModel(m_state.commentRows().at(indexPath.row), indexPath);
    return cell;
}

double HelpEachDetaileViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Each height comes from the same static layout the cell's fill uses.
    if (indexPath.section == 0)
        return DetailViewTabelViewCell::cellHeightForDetailCellWithModel(m_state.post());
    if (indexPath.section == 1)
        return ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(m_state.post().mdlJointArray);
    return DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(m_state.commentRows().at(indexPath.row));
}

double HelpEachDetaileViewController::heightForHeader(ui::TableView &, int section)
{
    // Section 0's header is as tall as the top bar, so the post starts below it.
    return section == 0 ? topBar().height() : 0;
}

double HelpEachDetaileViewController::heightForFooter(ui::TableView &, int section)
{
    return section == 2 ? kCommentsFooterHeight : 0;
}

// Pictures and member pages

void HelpEachDetaileViewController::showFullImage(int index)
{
    // Runs only when the shell provides a full-image viewer. It passes every picture address of
    // the post and the tapped index.
    if (const auto &show = ShellServices::shared().showFullImage)
        show(view(), detail::pictureAddresses(m_state.post()), index, topBar().navColor());
}

void HelpEachDetaileViewController::UserImageViewClickGotoUserCenter(ui::Button *button)
{
    if (!button)
        return;
    // Avatar tags are offset by kAvatarTagBase. A tag of kAvatarTagBase + 2 means the third liker,
    // and indexes outside the array are ignored.
    const int index = button->tag() - ZanHeadViewListCell::kAvatarTagBase;
    if (index < 0 || index >= m_state.post().mdlJointArray.size())
        return;
    // The liker's id is captured rather than the index, so a run admitted later finds the liker
    // again by id.
    const QString likeId = m_state.post().mdlJointArray.at(index).mdlId;
    if (m_gate.admit([this, likeId] { openLikerPage(likeId); }))
        openLikerPage(likeId);
}

void HelpEachDetaileViewController::openLikerPage(const QString &likeId)
{
    for (const zanModel &like : std::as_const(m_state.post().mdlJointArray)) {
        if (like.mdlId != likeId)
            continue;
        openMemberPage(MemberPageScreen()
                           .setUserId(like.mdlMemberId)
                           .setOtherName(like.mdlMemberName)
                           .setOtherImage(like.mdlMemberAvatarDic));
        return;
    }
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellUserNameBtnClick(const ui::IndexPath &indexPath,
                                                                              ui::Button *, bool isReplyUser)
{
    // value(row) gives null for a row outside the comments, which ends the tap.
    const commentModel *shown = m_state.comments().value(indexPath.row);
    if (!shown)
        return;
    const QString commentId = shown->mdlId;
    // For this button, the comment cell passes the reply's index in the section.
    const int replyIndex = indexPath.section;
    // admit also gets a closure that reloads the table.
    if (m_gate.admit([this, commentId, replyIndex, isReplyUser] { openCommenterPage(commentId, replyIndex, isReplyUser); },
                     [this] { reloadTable(); }))
        openCommenterPage(commentId, replyIndex, isReplyUser);
}

void HelpEachDetaileViewController::openCommenterPage(const QString &commentId, int replyIndex, bool isReplyUser)
{
    // The comment is looked up again by id, because the rows may have changed before a deferred
    // run.
    const int row = m_state.rowOfComment(commentId);
    if (row < 0)
        return;
    const commentModel &comment = m_state.commentRows().at(row);
    MemberPageScreen page;
    // A tap on the commenter's name opens the commenter's page; a tap on a reply's name opens that
    // reply's member.
    if (!isReplyUser) {
        page.setUserId(comment.mdlMemberId).setOtherImage(comment.imageDic).setOtherName(comment.mdlMemberName);
    } else if (replyIndex >= 0 && replyIndex < comment.mdlReplyDataArray.size()) {
        const replyCommentModel &reply = comment.mdlReplyDataArray.at(replyIndex);
        page.setUserId(reply.rcMemberId).setOtherImage(reply.ReplyImageDic).setOtherName(reply.rcMemberName);
    }
    openMemberPage(page);
}

void HelpEachDetaileViewController::openMemberPage(const MemberPageScreen &page)
{
    MemberPageScreen parameters = page;
    // Every member page carries this screen's module id and screen name.
    parameters.setIdString(idString()).setDetailClassString(kScreenName);
    Navigator::open(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withModule(idString()).withParameters(parameters),
                    this);
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellCheckMoreReplyBtnClick(const ui::IndexPath &indexPath)
{
    const commentModel *shown = m_state.comments().value(indexPath.row);
    if (!shown)
        return;
    Navigator::open(ScreenRoute(MoreReplyViewController::kScreenName)
                        .withModule(idString())
                        .withParameters(MoreReplyScreen { *shown }),
                    this);
}

// Likes

void HelpEachDetaileViewController::ZanHeadViewListCellBtnClick(ui::Button *)
{
    if (m_gate.admit([this] { likePost(); }))
        likePost();
}

// Both like buttons hold the same state, so the tap reads it from the bottom bar's.
void HelpEachDetaileViewController::likePost()
{
    // The state gets the current selection and returns the new one, which showPostLike applies to
    // both like buttons.
    showPostLike(m_state.likePost(m_zanBtn && m_zanBtn->isSelected()).selected);
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellZanButtonClick(const ui::IndexPath &indexPath, ui::Button *)
{
    const commentModel *shown = m_state.comments().value(indexPath.row);
    if (!shown)
        return;
    const QString commentId = shown->mdlId;
    if (m_gate.admit([this, commentId] { likeComment(commentId); }))
        likeComment(commentId);
}

void HelpEachDetaileViewController::likeComment(const QString &commentId)
{
    const auto tap = m_state.likeComment(commentId);
    // Nothing changes on screen when the state returns no result or the table is not built.
    if (!tap || !m_detailTableView)
        return;
    // The visible cell is updated in place, with no reload. A row that is off screen returns no
    // cell and is left alone.
    const ui::IndexPath path(kCommentsSection, m_state.rowOfComment(commentId));
    if (auto *cell = qobject_cast<DetailCommentTabelViewCell *>(m_detailTableView->cellForRowAtIndexPath(path))) {
        cell->cUserZanButton()->setSelected(tap->selected);
        cell->cUserZanButton()->setTitle(tap->count);
    }
}

// Comments and replies through the comment sheet

void HelpEachDetaileViewController::commentBtnClick(ui::Button *)
{
    const auto comment = [this] {
        // An empty comment id means a comment on the post itself, marked "main". replyToComment
        // passes a comment id and "vice".
        commenting().open(m_state.textId(), QString(), CommunityAddress::commentCreate().url, QStringLiteral("评论"),
                              QStringLiteral("seekHelp2"), QStringLiteral("main"));
    };
    if (m_gate.admit(comment))
        comment();
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellCommentBtnClick(const ui::IndexPath &indexPath)
{
    const commentModel *shown = m_state.comments().value(indexPath.row);
    if (!shown)
        return;
    const QString commentId = shown->mdlId;
    if (m_gate.admit([this, commentId] { replyToComment(commentId); }))
        replyToComment(commentId);
}

void HelpEachDetaileViewController::replyToComment(const QString &commentId)
{
    const int row = m_state.rowOfComment(commentId);
    if (row < 0)
        return;
    commenting().open(m_state.textId(), commentId, CommunityAddress::commentCreate().url, QStringLiteral("评论"),
                          QStringLiteral("seekHelp2"), QStringLiteral("vice"));
    // Stores the replied comment's row under "pathKey", which loadRequestDataForReplyComment reads
    // when the reply's notification arrives.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(QStringLiteral("pathKey"));
    defaults.setString(QStringLiteral("pathKey"), QString::number(row));
}

// Menus

ui::Window *HelpEachDetaileViewController::appWindow() const
{
    // Prefers the app delegate's window and falls back to the key window.
    AppDelegate *app = AppDelegate::shared();
    if (app && app->window())
        return app->window();
    return ui::Window::keyWindow();
}

void HelpEachDetaileViewController::didTopRightButtonTouched(ui::Button *)
{
    // m_isMe is recomputed on each open and read again in listViewButtonClick, so the titles shown
    // and the index mapping agree.
    m_isMe = detail::isMe(SignInFacts::current(), m_state.authorId());
    auto *list = new ListView(detail::postMenuTitles(m_isMe));
    list->setDelegate(this);
    list->setTag(kPostMenuTag);
    list->showListViewWithView(appWindow());
    m_listView = list;
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellReportBtnClick(const ui::IndexPath &indexPath)
{
    // The comment cell puts the comment's row in the section for this button.
    const commentModel *shown = m_state.comments().value(indexPath.section);
    if (!shown)
        return;
    // A copy is kept, so the report still has its comment after the list changes.
    m_reportCommentModel = *shown;
    auto *list = new ListView(detail::commentMenuTitles());
    list->setDelegate(this);
    list->setTag(kCommentMenuTag);
    list->showListViewWithView(appWindow());
    m_reportlistView = list;
}

void HelpEachDetaileViewController::listViewButtonClick(int index, ListView *view)
{
    if (!view)
        return;
    detail::MenuChoice choice = detail::MenuChoice::Nothing;
    // The list's tag tells which menu answered. An unknown tag leaves the choice at Nothing.
    if (view->tag() == kPostMenuTag)
        choice = detail::postMenuChoice(index, m_isMe);
    else if (view->tag() == kCommentMenuTag)
        choice = detail::commentMenuChoice(index);
    switch (choice) {
    case detail::MenuChoice::Share:
        sharePost();
        break;
    case detail::MenuChoice::ConfirmDelete:
        confirmDelete();
        break;
    case detail::MenuChoice::ReportPost:
        reportPost();
        break;
    case detail::MenuChoice::ReportComment:
        reportComment();
        break;
    case detail::MenuChoice::Nothing:
        break;
    }
}

void HelpEachDetaileViewController::sharePost()
{
    // Only a null content skips sharing; an empty but non-null one is still shared.
    if (m_state.post().mdlContent.isNull())
        return;
    sharing().show(PostText::joinedText(m_state.post().mdlContent), detail::shareBrief(),
                               platform::json::textOrEmpty(Json_Decoder::get_systemAppShareUrl()), QVariant());
}

void HelpEachDetaileViewController::reportPost()
{
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController"))
                        .withModule(idString())
                        .withParameters(detail::postReport(m_state.post())),
                    this);
}

void HelpEachDetaileViewController::reportComment()
{
    // Nothing is reported before a comment's menu has been opened.
    if (!m_reportCommentModel)
        return;
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController"))
                        .withModule(idString())
                        .withParameters(detail::commentReport(m_state.post(), *m_reportCommentModel)),
                    this);
}

// Deleting the post

void HelpEachDetaileViewController::confirmDelete()
{
    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定要删除该帖子吗？"), QStringLiteral("取消"),
                                    { QStringLiteral("确定") });
    alert->setDelegate(this);
    alert->show();
}

void HelpEachDetaileViewController::alertViewClickedButtonAtIndex(ui::AlertView &, int buttonIndex)
{
    // With cancel given first, index 1 is the confirm button.
    if (buttonIndex == 1)
        deletePost();
}

void HelpEachDetaileViewController::deletePost()
{
    // The HUD may be null, in which case the delete runs without a message.
    ui::HUD *hud = m_loadingHUD;
    if (hud) {
        hud->setLabelText(QStringLiteral("正在删除"));
        hud->show(true);
    }
    m_state.deletePost();
}

// A delete that did not go through leaves the screen where it is.
void HelpEachDetaileViewController::deleteAnswered(const community::DeleteOutcome &outcome)
{
    if (ui::HUD *hud = m_loadingHUD) {
        // The HUD shows the outcome's notice and hides after kDeleteMessageSeconds, whether or not
        // the delete succeeded.
        hud->setLabelText(outcome.notice);
        hud->hide(true, kDeleteMessageSeconds);
    }
    if (!outcome.deleted)
        return;
    // The notification carries the post's textId. The screen is then removed from navigation.
    platform::NotificationCenter::defaultCenter().post(kDeleteSuccessNotification, nullptr,
                                                       QVariantMap { { QStringLiteral("textId"), m_state.textId() } });
    Navigator::remove(this, true);
}
