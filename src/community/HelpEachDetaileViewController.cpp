/*
 * Shows one community post in a three-section table (the post, a strip of its likes, its comments)
 * with a bottom bar to like or comment. A PagedLoader drives loading: its first page is the post
 * object, whose embedded comments seed m_comments, and each next page is an array of comments
 * appended after them. Comment-sheet notifications merge new comments and replies into m_comments.
 * Like taps change the buttons at once and m_likes sends them; likeAccepted edits the likes list
 * afterwards. Member actions pass through m_gate.admit, and their closures capture ids, not rows,
 * looking rows up again when they run.
 */
#include "community/HelpEachDetaileViewController.h"

#include "community/CommunityAddress.h"
#include "community/CommunityCellKit.h"
#include "community/MoreReplyViewController.h"
#include "community/PostDetailRules.h"
#include "community/PostText.h"
#include "community/SignInFacts.h"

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

// Both dequeuing and creating the strip use this identifier, so the table's pool can only hand
// back the likes strip under it.
const QString kZanCellIdentifier = QStringLiteral("ZanHeadViewListCell id");

// The bottom bar's two buttons: the icon at x 53 to 72 and y 10 to 30, the title from x 77.
ui::Button *barButton(const QRectF &frame, const QString &title, const QString &icon)
{
    auto *button = new ui::Button(frame);
    button->setTitle(title);
    button->setImage(cells::packaged(icon));
    button->setFont(ui::Font::systemFont(15));
    // The title keeps one colour in the normal, selected and highlighted states, so a like changes
    // only the title text and the icon set later.
    button->setTitleColor(HelpEachDetaileViewController::kBarTitle);
    button->setTitleColor(HelpEachDetaileViewController::kBarTitle, ui::ControlStateSelected);
    button->setTitleColor(HelpEachDetaileViewController::kBarTitle, ui::ControlStateHighlighted);
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    MarginFunction::marginViewInSupView(button->imageView(), button, 10, 53, MarginFunction::NoMargin,
                                        MarginFunction::NoMargin);
    MarginFunction::marginSizeView(button->imageView(), 19, 20);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    return button;
}

// The comments of a list of comment objects; entries that are not objects are left out.
QList<commentModel> commentsIn(const QJsonArray &entries)
{
    QList<commentModel> comments;
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        commentModel comment;
        // Each entry is read into a fresh model, so a field missing from one entry never carries
        // over from the entry before it.
        comment.modelWithDictionary(entry.toObject());
        comments.append(comment);
    }
    return comments;
}

} // namespace

// A route without an item id leaves m_textId empty, and every address, like and comment on this
// screen then carries that empty id.
HelpEachDetaileViewController::HelpEachDetaileViewController(const PostDetailScreen &parameters,
                                                             const ScreenRoute &route)
    : m_textId(route.itemId.value_or(QString())),
      m_isCheckComment(parameters.isCheckComment),
      m_list([this](int from) { return pageRequest(from); },
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); })
{
    // idString paints the top bar in viewDidLoad and is stamped as the module on every screen
    // opened from here.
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
    // The comment sheet posts these with the new comment or reply as userInfo; the map becomes a
    // JSON object for the merge helpers below.
    m_commentObserver = center.addObserver(QStringLiteral("refreshDetailTextComment"), [this](const platform::Notification &n) {
        loadRequestDataForComment(QJsonObject::fromVariantMap(n.userInfo));
    });
    m_replyObserver = center.addObserver(QStringLiteral("refreshReplyDetailTextComment"),
                                         [this](const platform::Notification &n) {
                                             loadRequestDataForReplyComment(QJsonObject::fromVariantMap(n.userInfo));
                                         });

    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(kBackground);
    // Builds the bottom bar before the table, because the table is inserted under the bar when the
    // top bar has no view.
    configureDetailView();
    if (ui::Button *more = topBar().rightButton()) {
        const ui::Image image = cells::packaged(QStringLiteral("sqMore.png"));
        topBar().resetButton(TopBar::Side::Right, image, image);
        more->setHidden(false);
    }
    // The HUD is made once and reused as the delete progress and its message.
    m_loadingHUD = screenkit::makeWindowHUD(view());
    // The first load asks for the post; the table stays hidden until a post (or a refetch of
    // comments) arrives.
    m_list.refresh();
}

void HelpEachDetaileViewController::configureDetailView()
{
    // Building twice would stack a second table and bar, so later calls do nothing and
    // m_detailData is reset only on the first.
    if (m_detailTableView)
        return;
    m_detailData = helpDetailData();
    configureBottomBar();

    KWCoveredTableView *table = PagedTable::makeTable(*this, view()->bounds(), topBar().height(), this, this);
    ui::View *top = topBar().view();
    if (top)
        view()->insertSubviewBelow(table, top);
    else
        view()->insertSubviewBelow(table, m_bottomBar);
    // The bottom bar stays above the table.
    view()->bringSubviewToFront(m_bottomBar);
    // Hidden until applyPost or refetchComments shows it, so an empty table never shows while the
    // post is loading.
    table->setHidden(true);
    m_detailTableView = table;
    bindList();
}

void HelpEachDetaileViewController::configureBottomBar()
{
    const double width = view()->width();
    const double height = view()->height();
    // The bar sits on the view's bottom edge, kBottomBarHeight tall and full width, with a 70%
    // black fill.
    auto *bar = new ui::View(QRectF(0, height - kBottomBarHeight, width, kBottomBarHeight));
    bar->setBackgroundColor(theme::withAlpha(Qt::black, 0.7));
    view()->addSubview(bar);
    m_bottomBar = bar;

    // Two half-width buttons: for a 375-wide view the like button spans 0 to 187.5 and the comment
    // button starts at its right edge, 187.5.
    ui::Button *zan = barButton(QRectF(0, 0, width / 2, kBottomBarHeight), QStringLiteral("赞"), QStringLiteral("sqdZan.png"));
    // Selected shows the liked title and icon; refreshZanView and likePost set the selection.
    zan->setTitle(QStringLiteral("已赞"), ui::ControlStateSelected);
    zan->setImage(cells::packaged(QStringLiteral("sqdZanSel.png")), ui::ControlStateSelected);
    // The like title sits 11.5 from the top and 77 from the left, 30 by 17, just right of the
    // icon.
    MarginFunction::marginViewInSupView(zan->titleLabel(), zan, 11.5, 77, MarginFunction::NoMargin, MarginFunction::NoMargin);
    MarginFunction::marginSizeView(zan->titleLabel(), 30, 17);
    zan->addAction(ui::ControlEvent::TouchUpInside, [this, zan] { ZanHeadViewListCellBtnClick(zan); });
    bar->addSubview(zan);
    m_zanBtn = zan;

    const QString commentTitle = QStringLiteral("评论");
    ui::Button *comment =
        barButton(QRectF(zan->frame().right(), 0, width / 2, kBottomBarHeight), commentTitle, QStringLiteral("sqCommentSel.png"));
    // The comment title fills the bar's height from 77 in, and is exactly as wide as its text
    // measured in the 15-point system font.
    MarginFunction::marginViewInSupView(comment->titleLabel(), comment, 0, 77, 0, MarginFunction::NoMargin);
    MarginFunction::marginSizeView(comment->titleLabel(), cells::lineWidth(commentTitle, ui::Font::systemFont(15)),
                                   MarginFunction::NoMargin);
    comment->addAction(ui::ControlEvent::TouchUpInside, [this, comment] { commentBtnClick(comment); });
    bar->addSubview(comment);
    m_commentButton = comment;

    // A 0.5-wide, 30-tall line, 5 from the top, whose right edge is the bar's middle (187 to 187.5
    // for a 375-wide bar).
    auto *divider = new ui::View(QRectF(width / 2 - 0.5, 5, 0.5, 30));
    divider->setBackgroundColor(kBarDivider);
    bar->addSubview(divider);
}

// The paged list: its first page is the post, its next pages further comments.

void HelpEachDetaileViewController::bindList()
{
    // The table's comment rows follow m_comments, the list this screen edits in place.
    m_list.setRows(&m_comments);
    PagedLoader &loader = m_list.loader();
    // Every load asks the server: a post is never shown from a stored copy.
    loader.cache = PagedLoader::Cache::None;
    // m_showsPost is set only in applyPost and never cleared here, so once a post is applied it
    // stays reported as shown.
    loader.showsContent = [this] { return m_showsPost; };
    loader.onServerError = [this](qint64, const QString &msg) { notice().show(msg, QString()); };
    m_list.presentLook = [this](PagedTable::Look look) { presentLook(look); };
    // Only a pull at the foot with no pages left gets the notice; a pull at the head says nothing
    // here.
    m_list.onPull = [this](bool head) {
        if (!head && !m_list.loader().hasMore())
            notice().show(QStringLiteral("没有更多数据了"), QString());
    };
    m_list.onEnded = [this](PagedLoader::Page page, PagedLoader::Outcome outcome) { pageEnded(page, outcome); };
    m_list.onNoMore = [this] { noMoreComments(); };
    m_list.themeColor = topBar().navColor();
    m_list.attach(m_detailTableView);
}

PagedLoader::Request HelpEachDetaileViewController::pageRequest(int from) const
{
    PagedLoader::Request request;
    // The first page counts as one item (the post), so a next page is never asked from 0; it
    // starts after the comments held, the merged ones included.
    const CommunityAddress::Result address = from == 0
        ? CommunityAddress::postDetail(m_textId, memberToken())
        : CommunityAddress::postComments(m_textId, m_comments.size(), memberToken());
    // Only the address is filled in; the rest of the request keeps its defaults.
    request.address = address.url;
    return request;
}

std::optional<int> HelpEachDetaileViewController::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    // Only NextPage data is read as a comment array; every other source, a refresh included, is
    // read as the post object.
    return source == PagedLoader::Source::NextPage ? applyComments(data) : applyPost(data);
}

std::optional<int> HelpEachDetaileViewController::applyPost(const QJsonValue &data)
{
    // Data that is not an object gives no count and leaves the screen, the table's visibility
    // included, as it was.
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject post = data.toObject();
    m_showsPost = true;
    if (m_detailTableView)
        m_detailTableView->setHidden(false);
    topBar().setTitle(platform::json::textOrEmpty(post.value(QStringLiteral("sectionName"))));
    m_textUserId = platform::json::textOrEmpty(post.value(QStringLiteral("memberId")));
    m_detailData.detailModelWithDictionary(post);
    // The strip's count comes from the post's like number, not from the size of its likes list.
    m_zanCount = platform::json::integerValue(m_detailData.mdlJointNum);
    refreshZanView();
    // The embedded comments move out of the post data, leaving mdlCommentArray empty, so
    // m_comments holds the only list.
    m_comments.replace(std::exchange(m_detailData.mdlCommentArray, {}));
    // One item, the post itself, which pageRequest's from == 0 case mirrors.
    return 1;
}

std::optional<int> HelpEachDetaileViewController::applyComments(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    const QList<commentModel> page = commentsIn(data.toArray());
    m_comments.append(page);
    // An empty array appends nothing and counts 0.
    return int(page.size());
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
    // None and Empty both clear the overlay, so this screen never shows an empty-state look.
    case PagedTable::Look::Empty:
        loadState().clear();
        break;
    }
}

void HelpEachDetaileViewController::pageEnded(PagedLoader::Page page, PagedLoader::Outcome outcome)
{
    using Outcome = PagedLoader::Outcome;
    const bool first = page == PagedLoader::Page::First;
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
        if (!first || !m_showsPost)
            notice().showNetworkError();
        if (first && !m_showsPost)
            loadState().showFailed(view());
        break;
    // Applied and any other outcome log nothing.
    default:
        break;
    }
}

void HelpEachDetaileViewController::scrollToLikes()
{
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
    // Shows the footer and points its delegate back at m_list, so a later pull at the foot still
    // reaches onPull and its notice.
    table->setShowBottom(true);
    if (KWRefreshTableHeaderView *foot = table->viewBottomRefresh())
        foot->setDelegate(&m_list);
}

void HelpEachDetaileViewController::reloadLocalViewData()
{
    // Starts over from the post: any failed or offline overlay is cleared first.
    loadState().clear();
    m_list.refresh();
}

QString HelpEachDetaileViewController::memberToken() const
{
    // Signed out gives an empty token, and every address is built without one.
    if (!SignInFacts::current().signedIn)
        return QString();
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

void HelpEachDetaileViewController::reloadTable()
{
    if (m_detailTableView)
        m_detailTableView->reloadTableView();
}

// Both like buttons show whether the member's like is among the post's likes; the strip's count
// is the screen's count.
void HelpEachDetaileViewController::refreshZanView()
{
    const SignInFacts facts = SignInFacts::current();
    // Signed out always shows unliked, even if the list holds a like with an empty member id.
    const bool liked = facts.signedIn && detail::likeIndexOf(m_detailData.mdlJointArray, facts.memberId) >= 0;
    if (m_zanBtn)
        m_zanBtn->setSelected(liked);
    if (m_zanCell) {
        m_zanCell->zan()->setSelected(liked);
        m_zanCell->zan()->setTitle(QString::number(m_zanCount));
    }
}

// Comments and replies the member wrote through the comment sheet.

void HelpEachDetaileViewController::loadRequestDataForComment(const QJsonObject &comment)
{
    // The helper sees the comment, this post's id and how many comments are held, and picks
    // ignore, refetch or append; an append needs no server call.
    switch (detail::mergeComment(comment, m_textId, m_comments.size())) {
    case detail::CommentMerge::Ignore:
        return;
    case detail::CommentMerge::Refetch:
        refetchComments();
        return;
    case detail::CommentMerge::Append: {
        commentModel model;
        model.modelWithDictionary(comment);
        m_comments.append(model);
        return;
    }
    }
}

// Ten or more comments held: the post's first comments are asked again and replace the list;
// nothing else of the post changes.
void HelpEachDetaileViewController::refetchComments()
{
    const CommunityAddress::Result address = CommunityAddress::postDetail(m_textId, memberToken());
    // No request goes out when the address is not valid, and no spinner shows.
    if (!address.isValid())
        return;
    loadState().showLoading(view());
    m_commentsAgain = KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            loadState().hideLoading();
            // A refused or failed reply stops here: a transfer failure is logged and a server
            // message shown as a notice.
            if (!LikeQueue::accepted(
                    reply, error, [] { platform::Log::line(QStringLiteral("请求数据失败")); },
                    [this](const QString &message) { notice().show(message, QString()); }))
                return;
            if (!reply.data.isObject()) {
                platform::Log::line(QStringLiteral("返回赞数据格式错误"));
                return;
            }
            // The table is shown even if the post was never applied; section 0 then draws
            // m_detailData as it stands.
            if (m_detailTableView)
                m_detailTableView->setHidden(false);
            const QJsonValue comments = reply.data.toObject().value(QStringLiteral("comment"));
            // A reply without a comment array keeps the list and only redraws the table.
            if (!comments.isArray()) {
                reloadTable();
                return;
            }
            m_comments.replace(commentsIn(comments.toArray()));
        });
}

void HelpEachDetaileViewController::loadRequestDataForReplyComment(const QJsonObject &reply)
{
    // replyToComment stored the row of the comment being replied to under pathKey; replyRow checks
    // it against the rows held.
    const QString pathKey = platform::UserDefaults::standard().stringForKey(QStringLiteral("pathKey"));
    const std::optional<int> row = detail::replyRow(reply, m_textId, m_comments.rows(), pathKey);
    if (!row)
        return;
    replyCommentModel model;
    model.modelWithDictionary(reply);
    m_comments.change([&](QList<commentModel> &comments) {
        commentModel &comment = comments[*row];
        comment.mdlReplyDataArray.append(model);
        // The count is text: "3" becomes "4".
        comment.mdlCommentNum = QString::number(platform::json::integerValue(comment.mdlCommentNum) + 1);
    });
}

// The table

int HelpEachDetaileViewController::numberOfSections(ui::TableView &)
{
    // Fixed sections: 0 the post, 1 the likes strip, 2 the comments (heightForFooter and
    // kCommentsSection).
    return 3;
}

int HelpEachDetaileViewController::numberOfRows(ui::TableView &, int section)
{
    // The post and strip sections always have one row, before the post loads too.
    return section == kCommentsSection ? int(m_comments.size()) : 1;
}

ui::TableViewCell *HelpEachDetaileViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = qobject_cast<DetailViewTabelViewCell *>(
            tableView.dequeueReusableCell(DetailViewTabelViewCell::kReuseIdentifier));
        if (!cell)
            cell = new DetailViewTabelViewCell(ui::TableViewCellStyle::Subtitle, DetailViewTabelViewCell::kReuseIdentifier);
        // The delegate is set on every dequeue, since a reused cell may come from anywhere in the
        // pool.
        cell->setDelegate(this);
        cell->loadDataForDetailViewCellWithModel(m_detailData);
        return cell;
    }
    if (indexPath.section == 1) {
        // One strip for the screen's life: the table keeps it in its pool between reloads under
        // an identifier nothing else asks for.
        auto *cell = qobject_cast<ZanHeadViewListCell *>(tableView.dequeueReusableCell(kZanCellIdentifier));
        // When the pool hands back nothing, the strip already made is used again rather than a
        // second one.
        if (!cell)
            cell = m_zanCell;
        if (!cell) {
            cell = new ZanHeadViewListCell(ui::TableViewCellStyle::Default, kZanCellIdentifier);
            cell->setBackgroundColor(kBackground);
            cell->setDelegate(this);
            m_zanCell = cell;
        }
        // The strip copies the bottom button's selection, so the two like buttons agree after
        // every redraw.
        const bool selected = m_zanBtn && m_zanBtn->isSelected();
        cell->loadZanHeadViewDataWithArray(m_detailData.mdlJointArray);
        cell->zan()->setTitle(QString::number(m_zanCount));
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
    cell->loadDataForDetailCommentViewCellWithModel(m_comments.at(indexPath.row), indexPath);
    return cell;
}

double HelpEachDetaileViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return DetailViewTabelViewCell::cellHeightForDetailCellWithModel(m_detailData);
    if (indexPath.section == 1)
        return ZanHeadViewListCell::cellHeightForDetailZanCellWithArray(m_detailData.mdlJointArray);
    return DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(m_comments.at(indexPath.row));
}

double HelpEachDetaileViewController::heightForHeader(ui::TableView &, int section)
{
    // Only the post section has a header, as tall as the top bar.
    return section == 0 ? topBar().height() : 0;
}

double HelpEachDetaileViewController::heightForFooter(ui::TableView &, int section)
{
    // Only the comments section gets a footer.
    return section == 2 ? kCommentsFooterHeight : 0;
}

// Pictures and member pages

void HelpEachDetaileViewController::showFullImage(int index)
{
    // Does nothing when the shell has no full-image handler.
    if (const auto &show = ShellServices::shared().showFullImage)
        show(view(), detail::pictureAddresses(m_detailData), index, topBar().navColor());
}

void HelpEachDetaileViewController::UserImageViewClickGotoUserCenter(ui::Button *button)
{
    if (!button)
        return;
    // Avatar tags count up from kAvatarTagBase: tag base + 2 is the third like; a tag outside the
    // list is ignored.
    const int index = button->tag() - ZanHeadViewListCell::kAvatarTagBase;
    if (index < 0 || index >= m_detailData.mdlJointArray.size())
        return;
    // The id, not the index, is captured, so a later run finds the like again and opens nothing if
    // it has gone.
    const QString likeId = m_detailData.mdlJointArray.at(index).mdlId;
    if (m_gate.admit([this, likeId] { openLikerPage(likeId); }))
        openLikerPage(likeId);
}

void HelpEachDetaileViewController::openLikerPage(const QString &likeId)
{
    for (const zanModel &like : std::as_const(m_detailData.mdlJointArray)) {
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
    const commentModel *shown = m_comments.value(indexPath.row);
    if (!shown)
        return;
    const QString commentId = shown->mdlId;
    // The path's section is passed on as the reply index; it is read only when isReplyUser is
    // true.
    const int replyIndex = indexPath.section;
    if (m_gate.admit([this, commentId, replyIndex, isReplyUser] { openCommenterPage(commentId, replyIndex, isReplyUser); },
                     [this] { reloadTable(); }))
        openCommenterPage(commentId, replyIndex, isReplyUser);
}

void HelpEachDetaileViewController::openCommenterPage(const QString &commentId, int replyIndex, bool isReplyUser)
{
    const int row = rowOfComment(commentId);
    if (row < 0)
        return;
    const commentModel &comment = m_comments.at(row);
    MemberPageScreen page;
    // The commenter's own page, or, for a reply, that reply's member; a reply index out of range
    // opens the page without a member set.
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
    // Every member page opened from here carries this screen's module and kScreenName.
    parameters.setIdString(idString()).setDetailClassString(kScreenName);
    Navigator::open(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withModule(idString()).withParameters(parameters),
                    this);
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellCheckMoreReplyBtnClick(const ui::IndexPath &indexPath)
{
    const commentModel *shown = m_comments.value(indexPath.row);
    if (!shown)
        return;
    Navigator::open(ScreenRoute(MoreReplyViewController::kScreenName)
                        .withModule(idString())
                        .withParameters(MoreReplyScreen { *shown }),
                    this);
}

int HelpEachDetaileViewController::rowOfComment(const QString &commentId) const
{
    // Callers treat a negative row as a comment no longer in the list.
    return int(m_comments.indexOf([&commentId](const commentModel &comment) { return comment.mdlId == commentId; }));
}

// Likes

void HelpEachDetaileViewController::ZanHeadViewListCellBtnClick(ui::Button *)
{
    // Both the strip's like button and the bottom bar's come here.
    if (m_gate.admit([this] { likePost(); }))
        likePost();
}

// Both like buttons hold the same state, so the tap reads it from the bottom bar's.
void HelpEachDetaileViewController::likePost()
{
    const SignInFacts facts = SignInFacts::current();
    const bool inList = detail::likeIndexOf(m_detailData.mdlJointArray, facts.memberId) >= 0;
    const detail::PostLikeTap tap = detail::tapPostLike(m_zanBtn && m_zanBtn->isSelected(), inList, m_zanCount);
    // The buttons change before the server answers; likeAccepted later edits the likes list
    // itself.
    m_zanCount = tap.count;
    if (m_zanBtn)
        m_zanBtn->setSelected(tap.selected);
    if (m_zanCell) {
        m_zanCell->zan()->setSelected(tap.selected);
        m_zanCell->zan()->setTitle(QString::number(m_zanCount));
    }
    // The fields are: add or remove, whether it is a comment's like (false here), and the post id.
    m_likes.send({ tap.add, false, m_textId });
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellZanButtonClick(const ui::IndexPath &indexPath, ui::Button *)
{
    const commentModel *shown = m_comments.value(indexPath.row);
    if (!shown)
        return;
    const QString commentId = shown->mdlId;
    if (m_gate.admit([this, commentId] { likeComment(commentId); }))
        likeComment(commentId);
}

// The comment's record keeps its like state with its count, so a row drawn again (scrolled or
// reloaded) shows what the tap did.
void HelpEachDetaileViewController::likeComment(const QString &commentId)
{
    const int row = rowOfComment(commentId);
    if (row < 0)
        return;
    const commentModel &comment = m_comments.at(row);
    // The like state is kept as text, "1" or "0", beside the count.
    const detail::CommentLikeTap tap = detail::tapCommentLike(platform::json::boolValue(comment.mdlIsJoint), comment.mdlJointNum);
    m_comments.edit(row, [&tap](commentModel &liked) {
        liked.mdlJointNum = tap.count;
        liked.mdlIsJoint = tap.selected ? QStringLiteral("1") : QStringLiteral("0");
    });
    if (m_detailTableView) {
        // A row on screen is changed directly; a row off screen picks up the edited record when it
        // is next drawn.
        if (auto *cell = qobject_cast<DetailCommentTabelViewCell *>(
                m_detailTableView->cellForRowAtIndexPath(ui::IndexPath(kCommentsSection, row)))) {
            cell->cUserZanButton()->setSelected(tap.selected);
            cell->cUserZanButton()->setTitle(tap.count);
        }
    }
    m_likes.send({ tap.add, true, commentId });
}

void HelpEachDetaileViewController::likeAccepted(const LikeQueue::Like &request, const QJsonValue &data)
{
    // A comment's like needs nothing more, since its record already changed on the tap.
    if (request.onComment)
        return;
    if (request.add) {
        // An accepted add appends the member's own like built from the reply; a removal takes out
        // the member's entry if present.
        m_detailData.mdlJointArray.append(detail::ownLike(data));
    } else {
        const int index = detail::likeIndexOf(m_detailData.mdlJointArray, SignInFacts::current().memberId);
        if (index >= 0)
            m_detailData.mdlJointArray.removeAt(index);
    }
    // The reload redraws the strip, and its height follows the new likes list.
    reloadTable();
}

// Comments and replies through the comment sheet

void HelpEachDetaileViewController::commentBtnClick(ui::Button *)
{
    const auto comment = [this] {
        // An empty parent id and "main" comment on the post; replyToComment passes the comment's
        // id and "vice".
        commenting().open(m_textId, QString(), CommunityAddress::commentCreate().url, QStringLiteral("评论"),
                              QStringLiteral("seekHelp2"), QStringLiteral("main"));
    };
    if (m_gate.admit(comment))
        comment();
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellCommentBtnClick(const ui::IndexPath &indexPath)
{
    const commentModel *shown = m_comments.value(indexPath.row);
    if (!shown)
        return;
    const QString commentId = shown->mdlId;
    if (m_gate.admit([this, commentId] { replyToComment(commentId); }))
        replyToComment(commentId);
}

void HelpEachDetaileViewController::replyToComment(const QString &commentId)
{
    const int row = rowOfComment(commentId);
    if (row < 0)
        return;
    commenting().open(m_textId, commentId, CommunityAddress::commentCreate().url, QStringLiteral("评论"),
                          QStringLiteral("seekHelp2"), QStringLiteral("vice"));
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The row is stored for loadRequestDataForReplyComment, which adds the reply to the comment at
    // that row.
    defaults.removeObjectForKey(QStringLiteral("pathKey"));
    defaults.setString(QStringLiteral("pathKey"), QString::number(row));
}

// Menus

ui::Window *HelpEachDetaileViewController::appWindow() const
{
    AppDelegate *app = AppDelegate::shared();
    // Falls back to the key window when the app delegate or its window is missing.
    if (app && app->window())
        return app->window();
    return ui::Window::keyWindow();
}

void HelpEachDetaileViewController::didTopRightButtonTouched(ui::Button *)
{
    // isMe is worked out again on each open and kept, so listViewButtonClick maps the index
    // against the same menu titles.
    m_isMe = detail::isMe(SignInFacts::current(), m_textUserId);
    auto *list = new ListView(detail::postMenuTitles(m_isMe));
    list->setDelegate(this);
    list->setTag(kPostMenuTag);
    list->showListViewWithView(appWindow());
    m_listView = list;
}

void HelpEachDetaileViewController::DetailCommentTabelViewCellReportBtnClick(const ui::IndexPath &indexPath)
{
    // The comment cell puts the comment's row in the section for this button.
    const commentModel *shown = m_comments.value(indexPath.section);
    if (!shown)
        return;
    // A copy is kept, so the report names this comment even if the list changes before a choice is
    // made.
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
    // The tag tells the two menus apart; an unknown tag leaves Nothing.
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
    // A post whose content is null is not shared.
    if (m_detailData.mdlContent.isNull())
        return;
    sharing().show(PostText::joinedText(m_detailData.mdlContent), detail::shareBrief(),
                               platform::json::textOrEmpty(Json_Decoder::get_systemAppShareUrl()), QVariant());
}

void HelpEachDetaileViewController::reportPost()
{
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController"))
                        .withModule(idString())
                        .withParameters(detail::postReport(m_detailData)),
                    this);
}

void HelpEachDetaileViewController::reportComment()
{
    // Nothing to report unless a comment's menu has been opened.
    if (!m_reportCommentModel)
        return;
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController"))
                        .withModule(idString())
                        .withParameters(detail::commentReport(m_detailData, *m_reportCommentModel)),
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
    // Index 0 is the cancel button and 1 the confirm button.
    if (buttonIndex == 1)
        deletePost();
}

void HelpEachDetaileViewController::deletePost()
{
    // The loading HUD made in viewDidLoad shows the delete progress.
    ui::HUD *hud = m_loadingHUD;
    if (hud) {
        hud->setLabelText(QStringLiteral("正在删除"));
        hud->show(true);
    }
    m_deleteRequest = community::sendPostDelete(m_textId, [this](const community::DeleteOutcome &outcome) { deleteAnswered(outcome); });
}

// A delete that did not go through leaves the screen where it is.
void HelpEachDetaileViewController::deleteAnswered(const community::DeleteOutcome &outcome)
{
    // The outcome's notice replaces the progress text and stays for kDeleteMessageSeconds, whether
    // or not the post was deleted.
    if (ui::HUD *hud = m_loadingHUD) {
        hud->setLabelText(outcome.notice);
        hud->hide(true, kDeleteMessageSeconds);
    }
    if (!outcome.deleted)
        return;
    // The notification carries the deleted post's id as textId.
    platform::NotificationCenter::defaultCenter().post(kDeleteSuccessNotification, nullptr,
                                                       QVariantMap { { QStringLiteral("textId"), m_textId } });
    // The screen leaves, animated, only after a delete that went through.
    Navigator::remove(this, true);
}
