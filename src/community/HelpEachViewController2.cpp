/*
 * A community feed screen that lists posts in two orders, last reply and newest, and lets the
 * member switch between them from a menu under the bar title. Each order has its own paged feed
 * and its own row list in m_posts, and only the current order's feed is attached to the table; the
 * table itself is built on the first page of data. The same data source and delegate also serve a
 * sliding sections panel, and the row methods tell the two tables apart by which kind of rows is
 * shown on the table passed in. The bar's pictures switch between a plain style and a shadowed
 * style as the table scrolls. A first page refused with code 1 covers the screen with a sealed
 * notice. Post actions from the cells pass through a sign-in gate, likes change the lists at once,
 * and deletes go through an alert, a request and a HUD.
 */
#include "community/HelpEachViewController2.h"

#include "community/HelpEachDetaileViewController.h"
#include "community/ModeListViewController.h"
#include "community/PostDetailRules.h"
#include "community/PostHelp2ViewController.h"
#include "community/PostText.h"
#include "community/SignInFacts.h"
#include "community/modeTableViewCell.h"
#include "widgets/KWCoveredTableView.h"

#include "shell/Navigator.h"
#include "shell/TopBar.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/session/MemberSession.h"

#include "shell/ScreenKit.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/View.h"

#include <algorithm>

using community::cells::packaged;
using communityfeed::BarLook;
using communityfeed::FeedHeader;
using communityfeed::SectionsPanel;
using communityfeed::TitlePlacement;

namespace {

namespace colour {
// The dimmed area over the feed while the sections panel shows.
inline QColor dimmedArea() { return QColor::fromRgbF(0, 0, 0, 0.5); }
// Background of the sections panel that slides up from the bottom of the dimmed area.
inline const QColor kPanel { 0xee, 0xee, 0xee };
// Shared by the order menu's border and the rule between its rows, and by the section list's
// border.
inline const QColor kRule { 0xd2, 0xd2, 0xd2 };
// Background a post row shows while touched, set as the cell's selected background view.
inline const QColor kRowTouched { 0xf7, 0xf6, 0xf6 };
// Fill of the round disc behind the picture on the sealed-community cover.
inline const QColor kSealedCircle { 0xa0, 0xa0, 0xa0 };
} // namespace colour

// Side of the three square buttons at the right of the bar; they sit at W-132, W-88 and W-44, so
// each starts where the one before ends (132 - 88 = 44).
constexpr double kTopButtonSide = 44;
// The member picture sits centred inside the 44-point user button; with a corner radius of half
// this side (11) it becomes a circle.
constexpr double kMemberPictureSide = 22;
// Height of each row in the order menu: the second row starts at 35, and the rule between the rows
// is drawn at y 35.
constexpr double kOrderRowHeight = 35;

// Notification names observed in viewDidLoad: a new post refreshes the feed, a finished comment
// refreshes it, and a delete elsewhere removes the post here.
const QString kPostTieSuccess = QStringLiteral("postTieSuccess");
const QString kRefreshDetailTextComment = QStringLiteral("refreshDetailTextComment");
const QString kDeleteSuccess = QStringLiteral("deleteSuccess");

// The title label uses this font, and setSqNameAndRefreshOrderViewFrame measures the name with the
// same font, so the measured width fits the drawn text.
QFont titleFont() { return ui::Font::boldSystemFont(20); }

} // namespace

// Both orders get their feed at construction, so feed(order) and the loops over m_feeds never meet
// an empty slot.
HelpEachViewController2::HelpEachViewController2()
{
    m_feeds[index(Order::LastReply)] = makeFeed(Order::LastReply);
    m_feeds[index(Order::Newest)] = makeFeed(Order::Newest);
}

HelpEachViewController2::~HelpEachViewController2()
{
    // A message of the delete stays in the window for its time; a spinner goes with the screen.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

// Loading

QString HelpEachViewController2::signedInToken()
{
    // An empty token stands for a signed-out member; showMemberPicture and the page addresses both
    // read it that way.
    if (!MemberSession::shared().hasLogined())
        return {};
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

// Builds the paged table for one order: the address closure picks a first-page or next-page
// address, and the apply closure hands each reply to applyPage for that same order. The order is
// captured by value, so each feed keeps building its own order's addresses whichever order is
// shown.
std::unique_ptr<PagedTable> HelpEachViewController2::makeFeed(Order order)
{
    auto feed = std::make_unique<PagedTable>(
        PagedLoader::Address([this, order](int from) -> QString {
            // A next page starts at the posts the list holds.
            const CommunityAddress::Result address = from == 0
                ? CommunityAddress::feedFirstPage(order, requestSectionId(), signedInToken())
                : CommunityAddress::feedNextPage(order, requestSectionId(), postsOf(order).size(), signedInToken());
            // An address that cannot be built gives an empty URL string instead of a partial one.
            return address.isValid() ? address.url : QString();
        }),
        [this, order](const QJsonValue &data, PagedLoader::Source source) { return applyPage(order, data, source); });
    // The feed fills the controller's own list for this order, the same list that likes, deletes
    // and clearPosts edit.
    feed->setRows(&m_posts[index(order)]);
    PagedLoader &loader = feed->loader();
    // Every first page comes from the server: the feed keeps no stored page.
    loader.cache = PagedLoader::Cache::None;
    // The feed counts as showing content once this order's list holds at least one post.
    loader.showsContent = [this, order] { return !postsOf(order).isEmpty(); };
    // The server's code and message are kept here until onFeedEnded reads them for
    // Outcome::ServerError and clears them.
    loader.onServerError = [this](qint64 code, const QString &msg) { m_refusal = std::pair { code, msg }; };
    loader.onTransportError = [this](const HttpError &) { notice().showNetworkError(); };
    loader.onMalformed = [](const QString &) { platform::Log::line(QStringLiteral("返回数据格式错误")); };
    // The feed shows the loading logo itself and no empty or failed cards: its failures are notices.
    feed->presentLook = [](PagedTable::Look) {};
    // Every page end, first or next, is routed to onFeedEnded with the order it belongs to.
    feed->onEnded = [this, order](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        onFeedEnded(order, page, outcome);
    };
    feed->onNoMore = [this] { notice().show(kNoMoreNotice, QString()); };
    // A pull-down is a whole refresh: the loading logo and the sections with the first page.
    feed->onPull = [this](bool head) {
        // A pull at the foot (head false) adds nothing here; only a pull at the head brings the
        // logo and a new sections request.
        if (!head)
            return;
        loadState().showLoading(view());
        getModesData();
    };
    return feed;
}

void HelpEachViewController2::loadLocalData()
{
    // The logo shown here is hidden in onFeedEnded when the first page ends, unless that page was
    // cancelled.
    loadState().showLoading(view());
    feed(m_order).refresh();
    getModesData();
}

void HelpEachViewController2::loadMoreLocalData()
{
    // Only the order on screen pages on; the other order's list keeps what it had.
    feed(m_order).loadNext();
}

void HelpEachViewController2::refreshData()
{
    // The top end is shown again before reloading, so the table can show its head pull while the
    // first page loads.
    if (m_hgTableView)
        m_hgTableView->setShowTop(true);
    // The first page asks for the sections as well.
    loadLocalData();
}

// Called with each reply for one order. A reply that is not an object gives nullopt; otherwise the
// result of communityfeed::applyPage on that order's list is returned through the list's change
// call. The header is filled only from a first page of the last-reply order, so the newest order's
// pages never change it.
std::optional<int> HelpEachViewController2::applyPage(Order order, const QJsonValue &data, PagedLoader::Source source)
{
    // The table is built before the data is checked, so even a malformed first reply leaves a
    // table on screen.
    createTableView();
    const bool nextPage = source == PagedLoader::Source::NextPage;
    if (!data.isObject())
        return std::nullopt;
    if (order == Order::LastReply && !nextPage)
        fillHeader(FeedHeader::fromData(data.toObject()));
    return m_posts[index(order)].change(
        [&](QList<helpData> &posts) { return communityfeed::applyPage(posts, data, nextPage); });
}

// Handles the end of a page for either order; the order itself is not used, only whether this was
// the first page and how it ended.
void HelpEachViewController2::onFeedEnded(Order order, PagedLoader::Page page, PagedLoader::Outcome outcome)
{
    Q_UNUSED(order);
    using Outcome = PagedLoader::Outcome;
    // A first page is the one after a refresh; its end is where the loading logo from
    // loadLocalData or the pull is hidden.
    const bool firstPage = page == PagedLoader::Page::First;
    // A first page given up for a later one leaves the logo to that one.
    if (firstPage && outcome == Outcome::Cancelled)
        return;
    if (firstPage)
        loadState().hideLoading();
    switch (outcome) {
    case Outcome::NoReply:
        platform::Log::line(QStringLiteral("返回空数据"));
        break;
    case Outcome::ServerError: {
        // With no error captured, the code is 0 and the message empty: code 0 is not 1, so a first
        // page then shows an empty notice instead of the cover.
        const auto refusal = m_refusal.value_or(std::pair<qint64, QString> { 0, QString() });
        // Cleared so a later server error without its own onServerError call cannot reuse this
        // code and message.
        m_refusal.reset();
        if (firstPage)
            firstPageRefused(refusal.first, refusal.second);
        else
            notice().show(refusal.second, QString());
        break;
    }
    // Offline and transport failures both end in the same network notice.
    case Outcome::Offline:
        notice().showNetworkError();
        break;
    case Outcome::Applied:
        // The community is open again.
        if (firstPage && m_blackTipView)
            m_blackTipView->setHidden(true);
        break;
    default:
        break;
    }
}

// Code 1 from the server on a first page puts up the sealed cover; any other code, for example 2,
// only shows its message as a notice.
void HelpEachViewController2::firstPageRefused(qint64 code, const QString &msg)
{
    if (code == 1)
        showBlackTipView();
    else
        notice().show(msg, QString());
}

// Requests the sections list. If the address cannot be built, nothing is sent and the panel keeps
// whatever sections it had.
void HelpEachViewController2::getModesData()
{
    const CommunityAddress::Result address = CommunityAddress::sectionList();
    if (!address.isValid())
        return;
    // The request handle is kept in m_sectionsRequest, replacing any earlier one.
    m_sectionsRequest = KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // Transport failures, empty replies and non-object replies only log, and return before
            // the panel is resized.
            if (error.isError()) {
                platform::Log::line(QStringLiteral("获取板块失败"));
                return;
            }
            if (reply.kind == ReplyEnvelope::Kind::Absent) {
                platform::Log::line(QStringLiteral("返回空数据,获取板块失败"));
                return;
            }
            if (!reply.isObject()) {
                platform::Log::line(QStringLiteral("返回数据格式错误"));
                return;
            }
            // A server error shows its message but keeps the previous sections; both branches then
            // size the panel.
            if (reply.isServerError()) {
                notice().show(reply.msg, QString());
            } else {
                // The panel is built and m_modes is bound to its list before the new sections
                // replace the old, so the list reloads with the new rows.
                configureBlackModeView();
                setModes(communityfeed::sectionObjects(reply.data));
            }
            sizeSectionsPanel();
        });
}

// Keeps the raw array, which is passed on to the section and compose screens, beside the parsed
// models that fill the panel's rows.
void HelpEachViewController2::setModes(const QJsonArray &sections)
{
    m_modeData = sections;
    m_modes.replace(communityfeed::sectionsFromData(m_modeData));
}

// Both lists start again, and what either was still waiting for is dropped: it was asked for
// what the lists held before.
void HelpEachViewController2::clearPosts()
{
    // Both orders' lists are cleared, whichever one is shown.
    for (ui::TableRows<helpData> &posts : m_posts)
        posts.clear();
    for (const std::unique_ptr<PagedTable> &list : m_feeds)
        list->loader().cancel();
}

double HelpEachViewController2::bottomPadding() const
{
    // Without a module item for this screen there is no bottom padding.
    return m_itemModel ? m_itemModel->viewPaddingBottom() : 0;
}

// The feed table and its header

void HelpEachViewController2::createTableView()
{
    // Built once; later pages return here and only fill rows.
    if (m_hgTableView)
        return;
    // The bar starts transparent over the header, so the shadowed pictures are forced in and the
    // bar's alpha set to 0.
    setNavContentWithShadow();
    configureBlackModeView();
    ui::View *bar = topBar().view();
    if (bar)
        bar->setAlpha(0);

    const double W = view()->width();
    const double padding = bottomPadding();
    // The table fills the view above the module's bottom padding; for a view 600 high with 49 of
    // padding it is 551 high.
    auto *table = new KWCoveredTableView(QRectF(0, 0, W, view()->height() - padding));
    // The top cover reaches the bar's bottom edge, or 0 when there is no bar view.
    table->setTopCoverHeight(bar ? bar->frame().bottom() : 0);
    table->setBottomCoverHeight(0);
    table->setBottomCoverColor(view()->backgroundColor());
    table->setShowBottom(true);
    table->setShowTop(true);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollsToTop(false);
    table->setRefreshCircleColor(Qt::transparent);
    // The table goes under the bar when the bar lies on this view, so the bar keeps drawing over
    // the scrolling rows.
    if (bar && bar->superview() == view())
        view()->insertSubviewBelow(table, bar);
    else
        view()->addSubview(table);
    m_hgTableView = table;

    // The header is as wide as the table and kHeaderHeight tall; its about-me button is hidden
    // because this screen never uses it.
    m_headerView = ParallaxHeaderView::parallaxHeaderViewWithCGSize(QSizeF(table->width(), kHeaderHeight));
    m_headerView->setDelegate(this);
    m_headerView->aboutMeBtn()->setHidden(true);
    table->setTableHeaderView(m_headerView);

    // Attaching the current order's feed shows its rows; the other order's feed stays unattached
    // until selectOrder swaps them.
    feed(m_order).attach(table);
    // The sections overlay was added before the table, so it is raised again to stay over it.
    if (m_blackModeView)
        view()->bringSubviewToFront(m_blackModeView);
}

// Fills the header from a first last-reply page; does nothing before the header exists.
void HelpEachViewController2::fillHeader(const FeedHeader &header)
{
    ParallaxHeaderView *shown = m_headerView;
    if (!shown)
        return;
    fillHeaderPicture(header.background);

    ui::ImageView *avatar = shown->sqView();
    // The community picture gets a fixed 50x50 frame at (10, 140) and a packaged placeholder,
    // replaced when the 60x60 picture arrives.
    avatar->setFrame(QRectF(10, 140, 50, 50));
    avatar->setImage(packaged(QStringLiteral("100x100.png")));
    m_pictures.request(avatar, community::cells::pictureAddress(header.avatar, QSizeF(60, 60)),
                       [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });
    shown->laRelation()->setHidden(true);

    // The same name becomes the bar title, which also places the order menu below it.
    setSqNameAndRefreshOrderViewFrame(header.name);
    ui::Label *name = shown->sqNameLabel();
    name->setText(header.name);
    name->sizeToFit();
    // The name starts 10 points right of the picture, vertically centred on it: with the picture's
    // right edge at 60 it starts at x 70; the topic count then starts 10 points right of the name.
    name->setOrigin(QPointF(avatar->frame().right() + 10, avatar->center().y() - name->height() / 2));
    ui::Label *topics = shown->sqTextLabel();
    topics->setText(QStringLiteral("话题%1").arg(header.topicCount));
    topics->sizeToFit();
    topics->setOrigin(QPointF(name->frame().right() + 10, name->center().y() - topics->height() / 2));
}

// Expects m_headerView to exist; its only caller, fillHeader, returns earlier when it does not.
void HelpEachViewController2::fillHeaderPicture(const QJsonValue &background)
{
    ParallaxHeaderView *shown = m_headerView;
    // The packaged background shows until the picture sized to the header arrives.
    shown->setHeaderImage(packaged(QStringLiteral("SqBg.png")));
    m_pictures.request(shown->imageView(), community::cells::pictureAddress(background, shown->size()),
                       [shown](const QImage &image, bool) { shown->setHeaderImage(ui::Image(image)); });
}

void HelpEachViewController2::layoutHeaderForOffset(const QPointF &offset)
{
    if (m_headerView)
        m_headerView->layoutHeaderViewForScrollViewOffset(offset);
}

void HelpEachViewController2::reloadFeedTable()
{
    if (m_hgTableView)
        m_hgTableView->reloadTableView();
}

// Serves both the feed table and the section list: a table showing section rows counts sections,
// one showing posts counts posts, and any other table gets 0 rows.
int HelpEachViewController2::numberOfRows(ui::TableView &tableView, int)
{
    if (const auto *sections = ui::TableRows<sectionModel>::shownOn(tableView))
        return int(sections->size());
    const auto *posts = ui::TableRows<helpData>::shownOn(tableView);
    return posts ? int(posts->size()) : 0;
}

ui::TableViewCell *HelpEachViewController2::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (const auto *sections = ui::TableRows<sectionModel>::shownOn(tableView)) {
        // Section cells are reused under their own identifier and get the section model of their
        // row.
        auto *cell = qobject_cast<modeTableViewCell *>(tableView.dequeueReusableCell(modeTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = new modeTableViewCell(ui::TableViewCellStyle::Default, modeTableViewCell::kReuseIdentifier);
        cell->loadSectionData(sections->at(indexPath.row));
        return cell;
    }
    // The reuse identifier depends on the order shown, so a cell laid out for one order is not
    // reused for the other.
    const QString reuse = reuseIdentifier(m_order);
    auto *cell = qobject_cast<SeekHelpTableViewCell *>(tableView.dequeueReusableCell(reuse));
    if (!cell) {
        cell = new SeekHelpTableViewCell(ui::TableViewCellStyle::Subtitle, reuse);
        cell->setBackgroundColor(community::cells::colour::kCellGap);
        auto *touched = new ui::View();
        touched->setBackgroundColor(colour::kRowTouched);
        cell->setSelectedBackgroundView(touched);
    }
    // The delegate is set on every use, because the cell's buttons call back into the post actions
    // below.
    cell->setDelegate(this);
    cell->loadCellDataForCellWithModel(ui::TableRows<helpData>::shownOn(tableView)->at(indexPath.row), indexPath);
    return cell;
}

double HelpEachViewController2::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Section rows have one fixed height; post rows are measured from their post.
    if (ui::TableRows<sectionModel>::shownOn(tableView))
        return SectionsPanel::kRowHeight;
    return SeekHelpTableViewCell::heightForCellWithModel(ui::TableRows<helpData>::shownOn(tableView)->at(indexPath.row));
}

// A section tap opens that section's screen; a post tap opens the post's detail without jumping to
// comments, with the module passed only where rowTapCarriesModule says so.
void HelpEachViewController2::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (const auto *sections = ui::TableRows<sectionModel>::shownOn(tableView)) {
        didPickSection(sections->at(indexPath.row));
        return;
    }
    if (const auto *posts = ui::TableRows<helpData>::shownOn(tableView))
        openPost(posts->at(indexPath.row), false, rowTapCarriesModule());
}

void HelpEachViewController2::didPickSection(const sectionModel &section)
{
    // The whole raw sections array goes along, so the opened screen has the full list beside the
    // chosen section.
    const SectionFeedScreen opened = SectionFeedScreen()
                                         .setSectionId(section.mdlSectionId)
                                         .setSectionName(section.mdlSectionName)
                                         .setModeInfoArray(m_modeData);
    // The panel is slid away before the section screen is opened.
    showModeInfoView(false);
    Navigator::open(ScreenRoute(QStringLiteral("ModeListViewController")).withModule(idString()).withParameters(opened),
                    this);
}

void HelpEachViewController2::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // The section list shares this delegate, so its scrolling is ignored here; only the feed table
    // moves the header and the bar.
    if (&scrollView != m_hgTableView)
        return;
    const QPointF offset = scrollView.contentOffset();
    if (m_headerView)
        m_headerView->layoutHeaderViewForScrollViewOffset(offset);
    // The offset decides the bar's alpha and whether the plain or shadowed style is used;
    // applyBarStyle does nothing while the style stays the same.
    const BarLook look = BarLook::forOffset(offset.y());
    if (ui::View *bar = topBar().view())
        bar->setAlpha(look.alpha);
    applyBarStyle(look.plain ? BarStyle::Plain : BarStyle::Shadow);
    // Once the bar is back to the shadowed style over the header, the order menu is closed and its
    // arrow unselected.
    if (!look.plain) {
        if (m_orderView)
            m_orderView->setHidden(true);
        if (m_selectOrderButton)
            m_selectOrderButton->setSelected(false);
    }
}

// Life cycle and the top bar

void HelpEachViewController2::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // The module item gives the bottom padding for the table and the sections overlay; the
    // module's chrome decides which left button the bar gets.
    m_itemModel = Json_Decoder::get_moduleWithId(idString());
    m_leftKind = ModuleChrome::forModule(idString()).left;

    // The four observer tokens are kept in members, one for each notification this screen follows.
    auto &center = platform::NotificationCenter::defaultCenter();
    m_logoutToken = center.addObserver(MemberSession::kHasLogoutNotification,
                                       [this](const platform::Notification &) { userLogout(); });
    m_commentToken = center.addObserver(kRefreshDetailTextComment,
                                        [this](const platform::Notification &) { commentCompleted(); });
    m_postToken = center.addObserver(kPostTieSuccess, [this](const platform::Notification &) { refreshData(); });
    // A post deleted in its detail leaves this feed too.
    m_deleteToken = center.addObserver(kDeleteSuccess, [this](const platform::Notification &notification) {
        // The deleted post's id comes from the notification's userInfo under textId; a missing
        // value gives an empty id.
        deleteText(notification.userInfo.value(QStringLiteral("textId")).toString());
    });

    configureTopBar(TopBar::Kind::NavigationBar, TopBar::ButtonPlace::InHost);
    configureNavContents();
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(theme::groupedBackground());
    // The first load waits kFirstLoadDelay after the bar is set up; the table and the sections
    // panel are only built once data arrives.
    platform::Scheduler::instance().after(kFirstLoadDelay, platform::guard(this, [this] { loadLocalData(); }));
    // The HUD made here is used for deletes and released in the destructor.
    m_loadingHUD = screenkit::makeWindowHUD(view());
}

void HelpEachViewController2::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Redrawing the member picture on every appearance picks up a sign-in or sign-out that
    // happened on another screen.
    ChangeUserHeadImage();
}

void HelpEachViewController2::userDidLogin()
{
    ChangeUserHeadImage();
}

void HelpEachViewController2::configureNavContents()
{
    // Without a bar view none of the bar's contents are made, and every later method that uses
    // them checks for null first.
    ui::View *bar = topBar().view();
    if (!bar)
        return;
    // The bar's own right button is taken away; the three buttons made below take its place.
    if (ui::Button *right = topBar().rightButton()) {
        right->removeFromSuperview();
        right->deleteLater();
    }
    const double W = view()->width();
    const double H = bar->height();

    const auto topButton = [this](double x, const QString &image, std::function<void()> action) {
        // Each button sits at the bar's bottom: y is the bar height minus 44, so in a bar 64 high
        // it starts at y 20.
        auto *button = new ui::Button(QRectF(x, topBar().view()->height() - kTopButtonSide, kTopButtonSide, kTopButtonSide));
        if (!image.isEmpty())
            button->setImage(packaged(image));
        button->onTouchUpInside = std::move(action);
        view()->addSubview(button);
        return button;
    };
    m_headerAvatarImageView = new ui::ImageView(QRectF(0, 0, kMemberPictureSide, kMemberPictureSide));
    // The picture is centred in the user button at W-132: its centre is 22 points in from the
    // button's left edge and 22 up from the bar's bottom.
    m_headerAvatarImageView->setCenter(QPointF(W - 132 + kTopButtonSide / 2, H - kTopButtonSide / 2));
    view()->addSubview(m_headerAvatarImageView);
    // The user button has no picture of its own; it is added after the member picture, so it lies
    // over it and takes its taps.
    m_userButton = topButton(W - 132, QString(), [this] { didTopRightButtonTouched(m_userButton); });
    m_banKuaiButton = topButton(W - 88, QStringLiteral("sq_nav_bankuai_shaow.png"), [this] { showViewWithModes(); });
    m_postButton = topButton(W - 44, QStringLiteral("sq_nav_post_shaow.png"), [this] { postBriefForModes(); });
    // Starts in the plain style; createTableView switches to the shadowed one when the table
    // appears.
    setNavContentWithOutShadow();

    // The title lies in the bar, so it shows and answers only as far as the bar's alpha lets it.
    m_selectOrderButton = new ui::Button(QRectF(45, H - 37, 10, TitlePlacement::kHeight));
    // Hidden until a community name arrives in setSqNameAndRefreshOrderViewFrame.
    m_selectOrderButton->setHidden(true);
    m_selectOrderButton->onTouchUpInside = [this] { selectOrderClick(); };
    m_nameTitleLabel = new ui::Label(QRectF(0, 0, 0, TitlePlacement::kHeight));
    m_nameTitleLabel->setFont(titleFont());
    m_nameTitleLabel->setTextColor(Qt::white);
    m_nameTitleLabel->setBackgroundColor(Qt::transparent);
    m_selectOrderButton->addSubview(m_nameTitleLabel);
    bar->addSubview(m_selectOrderButton);

    // The order menu hangs just below the bar at y H, hidden until the title is tapped.
    m_orderView = new ui::View(QRectF(QPointF(45, H), TitlePlacement::kMenuSize));
    m_orderView->setBackgroundColor(Qt::white);
    m_orderView->setBorderWidth(0.5);
    m_orderView->setBorderColor(colour::kRule);
    m_orderView->setHidden(true);
    // Each menu row carries the tag that headerViewButtonDidClick reads to pick the order; the
    // last-reply row starts selected.
    const std::pair<int, QString> rows[] = { { kLastReplyOrderTag, kLastReplyTitle }, { kNewestOrderTag, kNewestTitle } };
    for (int i = 0; i < 2; ++i) {
        auto *row = new ui::Button(QRectF(0, i * kOrderRowHeight, TitlePlacement::kMenuSize.width(), kOrderRowHeight));
        row->setTag(rows[i].first);
        row->setImage(packaged(QStringLiteral("sq_nav_gou.png")), ui::ControlStateSelected);
        // The left inset of 90 pushes the check picture to the right side of the row, past the
        // 80-wide label at x 10.
        row->setImageEdgeInsets(ui::EdgeInsets { 12.5, 90, 12.5, 8 });
        auto *label = new ui::Label(QRectF(10, 0, 80, kOrderRowHeight));
        label->setText(rows[i].second);
        label->setFont(ui::Font::systemFont(12));
        label->setBackgroundColor(Qt::transparent);
        row->addSubview(label);
        row->setSelected(rows[i].first == kLastReplyOrderTag);
        ui::Button *tapped = row;
        // The row is captured so the tap can pass it on, and its tag decides the order.
        row->onTouchUpInside = [this, tapped] { headerViewButtonDidClick(tapped); };
        m_orderView->addSubview(row);
    }
    // The rule lies at y 35, between the first row and the second.
    auto *rule = new ui::View(QRectF(0, kOrderRowHeight, TitlePlacement::kMenuSize.width(), 0.5));
    rule->setBackgroundColor(colour::kRule);
    m_orderView->addSubview(rule);
    view()->addSubview(m_orderView);
}

void HelpEachViewController2::ChangeUserHeadImage()
{
    // Redraws the member picture in whatever style the bar has now.
    showMemberPicture(m_barStyle == BarStyle::Plain);
}

void HelpEachViewController2::setNavContentWithShadow()
{
    // Forced, so the pictures are set even when the style is already the shadowed one.
    applyBarStyle(BarStyle::Shadow, true);
}

void HelpEachViewController2::setNavContentWithOutShadow()
{
    applyBarStyle(BarStyle::Plain, true);
}

// The pictures change only when the style does: a scroll inside one style keeps them.
void HelpEachViewController2::applyBarStyle(BarStyle style, bool force)
{
    // Without force, a call in the current style changes nothing; this keeps the pictures from
    // being set again on every scroll step.
    if (style == m_barStyle && !force)
        return;
    m_barStyle = style;
    const bool plain = style == BarStyle::Plain;
    showMemberPicture(plain);
    if (m_banKuaiButton)
        m_banKuaiButton->setImage(packaged(plain ? QStringLiteral("sq_nav_bankuai.png") : QStringLiteral("sq_nav_bankuai_shaow.png")));
    if (m_postButton)
        m_postButton->setImage(packaged(plain ? QStringLiteral("sq_nav_post.png") : QStringLiteral("sq_nav_post_shaow.png")));
    // The left button follows the bar style only where followsModuleLeftButton allows it.
    if (followsModuleLeftButton())
        applyLeftButton(plain);
}

// Sets the member picture and the user button's picture for one bar style and the current sign-in
// state.
void HelpEachViewController2::showMemberPicture(bool plain)
{
    ui::ImageView *avatar = m_headerAvatarImageView;
    if (!avatar || !m_userButton)
        return;
    const bool signedIn = !signedInToken().isEmpty();
    // Over the header the member is a shadowed silhouette in a circle; on the opaque bar a plain one.
    avatar->setImage(packaged(plain ? QStringLiteral("sqUser.png") : QStringLiteral("sqUser_shadow.png")));
    // Signed out on the plain bar: a square silhouette with no clip; in every other case a circle
    // of radius 11.
    avatar->setClipsToBounds(!plain || signedIn);
    avatar->setCornerRadius(!plain || signedIn ? kMemberPictureSide / 2 : 0);
    // The button's picture is cleared each time; only the shadowed style with a member signed in
    // sets it again below.
    m_userButton->setImage(ui::Image());
    if (!signedIn) {
        // Signed out, any pending picture request for this view is forgotten, so a late reply
        // cannot cover the silhouette.
        m_pictures.forget(avatar);
        return;
    }
    avatar->setImage(packaged(SeekHelpTableViewCell::kAvatarPlaceholder));
    if (!plain)
        m_userButton->setImage(packaged(QStringLiteral("sq_nav_user_shaow.png")));
    // The reply writes only while the picture view still exists.
    QPointer<ui::ImageView> target(avatar);
    m_pictures.request(avatar, platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url")),
                       [target](const QImage &image, bool) {
                           if (target)
                               target->setImage(ui::Image(image));
                       });
}

void HelpEachViewController2::applyLeftButton(bool plain)
{
    // Without a left button there is nothing to restyle.
    ui::Button *left = topBar().leftButton();
    if (!left)
        return;
    switch (m_leftKind) {
    case LeftButtonKind::None:
        topBar().resetButton(TopBar::Side::Left, ui::Image(), ui::Image());
        // A module without a left button keeps none: an empty one would take the title's taps.
        left->setHidden(true);
        break;
    case LeftButtonKind::Weather:
        // The weather widget lies on the button.
        topBar().resetButton(TopBar::Side::Left, ui::Image(), ui::Image());
        break;
    case LeftButtonKind::Menu:
        topBar().resetButton(TopBar::Side::Left, packaged(plain ? QStringLiteral("bv_nav_menu_nor.png") : QStringLiteral("bv_nav_menu_nor_shadow.png")),
                           ui::Image());
        break;
    case LeftButtonKind::Back:
        if (plain)
            topBar().resetButton(TopBar::Side::Left, TopBar::buttonImage(QStringLiteral("bv_nav_back_nor")),
                               TopBar::buttonImage(QStringLiteral("bv_nav_back_pre")));
        else
            topBar().resetButton(TopBar::Side::Left, TopBar::buttonImage(QStringLiteral("bv_nav_back_shadow")),
                               TopBar::buttonImage(QStringLiteral("bv_nav_back_shadow")));
        break;
    // Other kinds keep whatever the left button already has.
    case LeftButtonKind::Other:
        break;
    }
}

// Puts the community name into the bar title and places the title button and the order menu from
// the name's measured width.
void HelpEachViewController2::setSqNameAndRefreshOrderViewFrame(const QString &name)
{
    ui::View *bar = topBar().view();
    if (!bar || !m_selectOrderButton || !m_nameTitleLabel)
        return;
    m_nameTitleLabel->setText(name);
    // The left kind is only used for placement where the module's left button is followed;
    // otherwise placement is done as for Other.
    const TitlePlacement placement = TitlePlacement::place(community::cells::lineWidth(name, titleFont()),
                                                           view()->width(), bar->height(),
                                                           followsModuleLeftButton() ? m_leftKind : LeftButtonKind::Other);
    m_nameTitleLabel->setFrame(QRectF(0, 0, placement.labelWidth, TitlePlacement::kHeight));
    m_selectOrderButton->setFrame(placement.button);
    // An empty name hides the title button and clears both arrow pictures, so there is no menu to
    // open.
    const bool shown = !name.isEmpty();
    m_selectOrderButton->setHidden(!shown);
    m_selectOrderButton->setImage(shown ? packaged(QStringLiteral("sq_nav_sanjiaoxing.png")) : ui::Image());
    m_selectOrderButton->setImage(shown ? packaged(QStringLiteral("sq_nav_sanjiaoxing_select.png")) : ui::Image(),
                                  ui::ControlStateSelected);
    // The arrow is inset by the label width plus 2, so it starts 2 points after the text: for a
    // 100-point name at x 102.
    m_selectOrderButton->setImageEdgeInsets(ui::EdgeInsets { 18, placement.labelWidth + 2, 5, 0 });
    m_orderView->setFrame(placement.menu);
}

void HelpEachViewController2::selectOrderClick()
{
    // The menu shows exactly while the title's arrow is selected.
    m_selectOrderButton->setSelected(!m_selectOrderButton->isSelected());
    m_orderView->setHidden(!m_selectOrderButton->isSelected());
}

void HelpEachViewController2::headerViewButtonDidClick(ui::Button *button)
{
    // Handles a tap on an order menu row.
    if (!button)
        return;
    // Any tap closes the menu and unselects the arrow.
    m_orderView->setHidden(true);
    m_selectOrderButton->setSelected(false);
    const int tag = button->tag();
    if (tag == kLastReplyOrderTag || tag == kNewestOrderTag) {
        const bool newest = tag == kNewestOrderTag;
        if (auto *row = qobject_cast<ui::Button *>(m_orderView->viewWithTag(kLastReplyOrderTag)))
            row->setSelected(!newest);
        if (auto *row = qobject_cast<ui::Button *>(m_orderView->viewWithTag(kNewestOrderTag)))
            row->setSelected(newest);
        // Switching to an order that already holds posts only reloads the table; an empty one
        // loads its first page and the sections.
        selectOrder(newest ? Order::Newest : Order::LastReply);
        if (!postsOf(m_order).isEmpty())
            reloadFeedTable();
        else
            loadLocalData();
    }
    // The table goes back to the top whatever the tap was.
    if (m_hgTableView)
        m_hgTableView->setContentOffset(QPointF(0, 0), true);
}

void HelpEachViewController2::selectOrder(Order order)
{
    // The order is stored even before the table exists, so createTableView attaches the right feed
    // later.
    m_order = order;
    KWCoveredTableView *table = m_hgTableView;
    if (!table)
        return;
    PagedTable &current = feed(order);
    // The load-more end follows the list shown: one order having no more leaves the other paging.
    table->setShowBottom(current.loader().hasMore());
    // The table shows this order's rows from now on, reloaded at once.
    current.attach(table);
    // The other order's list lets the table go: its replies still fill that list, but its pulls,
    // rows and load-more end no longer touch the table.
    feed(order == Order::LastReply ? Order::Newest : Order::LastReply).attach(static_cast<KWCoveredTableView *>(nullptr));
    // A pull of the other order's list ends here; its reply still fills that list.
    if (table->topReloading())
        current.finishPull(true);
    if (table->bottomReloading())
        current.finishPull(false);
}

// Opens the member's own page when signed in, otherwise the sign-in screen first.
void HelpEachViewController2::didTopRightButtonTouched(ui::Button *)
{
    if (SignInFacts::current().signedIn) {
        openOwnMemberPage();
        return;
    }
    // The sign-in screen stays on the stack for the block, which opens the member's own page and
    // then takes that sign-in screen (by identity) out from under it, so Back returns here.
    auto login = std::make_shared<QPointer<ui::ViewController>>();
    LoginScreen parameters;
    parameters.onlyPush = true;
    parameters.loginCompletedBlock = platform::guard(this, [this, login] {
        reloadFeedTable();
        openOwnMemberPage();
        platform::Scheduler::instance().after(kLoginRemovalDelay, platform::guard(this, [login] {
            // Only the sign-in screen leaves; the member page above it stays on top.
            if (ui::ViewController *shown = *login)
                Navigator::takeOut(shown);
        }));
    });
    *login = Navigator::open(ScreenRoute(QStringLiteral("LoginViewController")).withParameters(parameters), this);
}

// The sections panel

void HelpEachViewController2::configureBlackModeView()
{
    if (m_blackModeView)
        return;
    const double W = view()->width();
    const double padding = bottomPadding();
    // The overlay covers the view above the bottom padding and starts fully transparent; a tap on
    // it closes the panel.
    auto *overlay = new ui::Button(QRectF(0, 0, W, view()->height() - padding));
    overlay->setBackgroundColor(colour::dimmedArea());
    overlay->setAlpha(0);
    overlay->onTouchUpInside = [this] { modelBgViewClick(); };

    // The panel starts at the overlay's bottom edge with no height, out of sight until
    // sizeSectionsPanel and showModeInfoView move it.
    auto *panel = new ui::View(QRectF(0, overlay->height(), W, 0));
    panel->setBackgroundColor(colour::kPanel);
    overlay->addSubview(panel);
    // The 56-point logo starts at y -28, so half of it stands above the panel's top edge.
    auto *logo = new ui::ImageView(QRectF(W / 2 - 28, -28, 56, 56));
    logo->setImage(packaged(QStringLiteral("sq_ban_logo.png")));
    panel->addSubview(logo);
    // The list is one point wider than the view and starts at x -0.5, which puts its side borders
    // just outside the screen.
    auto *list = new ui::TableView(QRectF(-0.5, SectionsPanel::kListTop, W + 1, 0));
    list->setBackgroundColor(Qt::white);
    list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    list->setBorderWidth(0.5);
    list->setBorderColor(colour::kRule);
    list->setDataSource(this);
    list->setDelegate(this);
    panel->addSubview(list);

    view()->addSubview(overlay);
    m_blackModeView = overlay;
    m_modeBgView = panel;
    m_modeTableView = list;
    // Binding the sections to this list is what makes the shared row methods see section rows on
    // it.
    m_modes.bind(list);
    sizeSectionsPanel();
}

void HelpEachViewController2::sizeSectionsPanel()
{
    if (!m_blackModeView || !m_modeBgView || !m_modeTableView)
        return;
    // Sizes come from the number of sections, the overlay's size and whether the panel is shown,
    // so a resize while hidden keeps the panel out of sight.
    const SectionsPanel sizes = SectionsPanel::forSections(m_modes.size(), m_blackModeView->size(), m_panelShown);
    m_modeBgView->setFrame(sizes.panel);
    m_modeTableView->setFrame(sizes.list);
    m_modeTableView->setScrollEnabled(sizes.scrolls);
    m_modeTableView->reloadData();
}

void HelpEachViewController2::showViewWithModes()
{
    // With no sections yet, or no overlay, the member gets a notice instead of an empty panel.
    if (m_modes.isEmpty() || !m_blackModeView) {
        notice().show(kNoSectionsNotice, QString());
        return;
    }
    showModeInfoView(true);
}

void HelpEachViewController2::showModeInfoView(bool show)
{
    ui::Button *overlay = m_blackModeView;
    ui::View *panel = m_modeBgView;
    if (!overlay || !panel)
        return;
    // Stored before the animation, so a resize of the panel during the slide already uses the new
    // state.
    m_panelShown = show;
    // Over everything while it shows, the sealed cover included.
    if (show)
        view()->bringSubviewToFront(overlay);
    // The animation block checks these pointers, so views gone by the time it runs are left alone.
    QPointer<ui::Button> dim(overlay);
    QPointer<ui::View> slide(panel);
    ui::animate(kPanelSeconds, [dim, slide, show] {
        if (!dim || !slide)
            return;
        dim->setAlpha(show ? 1 : 0);
        QRectF frame = slide->frame();
        // Shown, the panel's bottom meets the overlay's: with an overlay 551 high and a panel 300
        // high its top is at 251; hidden, its top is at 551.
        frame.moveTop(show ? dim->height() - frame.height() : dim->height());
        slide->setFrame(frame);
    });
}

void HelpEachViewController2::modelBgViewClick()
{
    showModeInfoView(false);
}

void HelpEachViewController2::postBriefForModes()
{
    // The panel is slid away before the composer opens.
    showModeInfoView(false);
    openComposer();
}

// The sealed community

void HelpEachViewController2::showBlackTipView()
{
    const double W = view()->width();
    const double H = view()->height();
    if (!m_blackTipView) {
        auto *cover = new ui::ImageView(QRectF(0, 0, W, H));
        cover->setBackgroundColor(Qt::white);
        // Nothing under the cover is reachable.
        cover->setUserInteractionEnabled(true);
        auto *circle = new ui::View(QRectF(0, 0, 200, 200));
        // The disc is centred 20 points above the view's middle, and the text sits 40 points below
        // the disc's bottom edge.
        circle->setCenter(QPointF(W / 2, H / 2 - 20));
        circle->setBackgroundColor(colour::kSealedCircle);
        circle->setCornerRadius(100);
        cover->addSubview(circle);
        auto *picture = new ui::ImageView(QRectF(0, 0, 100, 118));
        picture->setImage(packaged(QStringLiteral("black_tip_pander.png")));
        picture->setCenter(circle->center());
        cover->addSubview(picture);
        auto *label = new ui::Label(QRectF(0, 0, 200, 26));
        label->setText(kSealedText);
        label->setFont(ui::Font::boldSystemFont(22));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(Qt::transparent);
        label->setCenter(QPointF(W / 2, circle->frame().bottom() + 40));
        cover->addSubview(label);
        // Added to the view itself, so it also lies over the table and the header.
        view()->addSubview(cover);
        m_blackTipView = cover;
    }
    m_blackTipView->setHidden(false);
    view()->bringSubviewToFront(m_blackTipView);
    // The bar and its buttons stay usable over the cover (the member, sections and compose
    // buttons lie on the view, beside the bar).
    for (ui::View *above : { topBar().view(), static_cast<ui::View *>(topBar().leftButton()), static_cast<ui::View *>(m_headerAvatarImageView.data()),
                             static_cast<ui::View *>(m_userButton.data()), static_cast<ui::View *>(m_banKuaiButton.data()),
                             static_cast<ui::View *>(m_postButton.data()), m_orderView.data() }) {
        // Only views lying directly on this view are raised; the title button moves with the bar,
        // whose child it is.
        if (above && above->superview() == view())
            view()->bringSubviewToFront(above);
    }
}

// Notifications

void HelpEachViewController2::userLogout()
{
    // After a sign-out the member picture goes back to the silhouette, and the rows are redrawn
    // for a signed-out member.
    ChangeUserHeadImage();
    reloadFeedTable();
}

void HelpEachViewController2::commentCompleted()
{
    // A finished comment reloads the first page and the sections, as a pull would.
    refreshData();
}

void HelpEachViewController2::deleteText(const QString &textId)
{
    // The deleted post's id goes to the same removal as a delete made from this feed.
    deleteTextNotFromDetatilTextViewWithTextIdString(textId);
}

void HelpEachViewController2::deleteTextNotFromDetatilTextViewWithTextIdString(const QString &textId)
{
    // Both lists lose the post; the row fades out of the list shown.
    for (ui::TableRows<helpData> &posts : m_posts)
        posts.removeAt(communityfeed::indexOfPost(posts.rows(), textId), ui::TableViewRowAnimation::Fade);
    // The full reload waits kDeleteReloadDelay, so it follows the fade of the removed row.
    platform::Scheduler::instance().after(kDeleteReloadDelay, platform::guard(this, [this] { reloadFeedTable(); }));
}

// The post actions

const helpData *HelpEachViewController2::postAt(const ui::IndexPath &indexPath) const
{
    // Reads the rows shown on the feed table, which are the current order's; gives null with no
    // table or no post rows shown.
    const auto *posts = m_hgTableView ? ui::TableRows<helpData>::shownOn(*m_hgTableView) : nullptr;
    return posts ? posts->value(indexPath.row) : nullptr;
}

void HelpEachViewController2::openPost(const helpData &post, bool checkComment, bool withModule)
{
    ScreenRoute route(HelpEachDetaileViewController::kScreenName);
    // checkComment is passed to the detail screen, which the more-comments button sets and a plain
    // row tap does not.
    route.withItem(post.sqTextId).withParameters(PostDetailScreen { checkComment });
    if (withModule)
        route.withModule(idString());
    Navigator::open(route, this);
}

// Only a member composes: without one the gate signs in first, reloads the feed as the block
// comes and opens the composer 0.5 s later.
void HelpEachViewController2::openComposer()
{
    // The feed is reloaded while the gate waits only where reloadsBeforeComposing says so.
    std::function<void()> beforeWait;
    if (reloadsBeforeComposing())
        beforeWait = [this] { reloadFeedTable(); };
    // When the gate does not admit now, it keeps a call back to openComposer, so after sign-in the
    // check runs again and this time opens the composer.
    if (!m_gate.admit([this] { openComposer(); }, beforeWait))
        return;
    PostHelp2ViewController::present(ScreenRoute(QStringLiteral("PostHelp2ViewController"))
                                         .withModule(idString())
                                         .withParameters(PostComposeScreen { m_modeData, composerSectionId() }),
                                     this);
}

void HelpEachViewController2::openMemberPage(const MemberPageScreen &page)
{
    MemberPageScreen parameters = page;
    // Every member page opened from here carries this module and the detail screen's name.
    parameters.setIdString(idString()).setDetailClassString(HelpEachDetaileViewController::kScreenName);
    Navigator::open(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withModule(idString()).withParameters(parameters),
                    this);
}

void HelpEachViewController2::openOwnMemberPage()
{
    // Uses the member id of the current sign-in.
    openMemberPage(MemberPageScreen().setUserId(SignInFacts::current().memberId));
}

void HelpEachViewController2::seekHelpModeButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("deleteBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    if (const helpData *post = postAt(indexPath))
        openSectionOfPost(*post);
}

void HelpEachViewController2::openSectionOfPost(const helpData &post)
{
    // A post whose module id reads as 0 opens no section screen.
    if (platform::json::integerValue(post.sqTextModuleId) == 0)
        return;
    const SectionFeedScreen opened =
        SectionFeedScreen().setSectionId(post.sqTextModuleId).setSectionName(post.sqTextModule).setModeInfoArray(m_modeData);
    Navigator::open(ScreenRoute(QStringLiteral("ModeListViewController")).withModule(idString()).withParameters(opened),
                    this);
}

void HelpEachViewController2::seekHelpZanButtonClick(const ui::IndexPath &indexPath, ui::Button *button)
{
    platform::Log::line(QStringLiteral("sqZanBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    const helpData *post = postAt(indexPath);
    if (!post)
        return;
    // The id is copied before the gate, because the row may hold another post by the time sign-in
    // ends.
    const QString postId = post->sqTextId;
    // After a sign-in the like lands on the same post wherever its row is by then.
    if (!m_gate.admit([this, postId] { likePost(postId, nullptr); }, [this] { reloadFeedTable(); }))
        return;
    likePost(postId, button);
}

// Likes are optimistic: the count and the button change at the tap, whatever the server says.
void HelpEachViewController2::likePost(const QString &postId, ui::Button *button)
{
    // The post is found again by id in the current order's list, so a like after sign-in lands on
    // the right row; a post gone from the list is ignored.
    const int row = communityfeed::indexOfPost(postsOf(m_order), postId);
    if (row < 0)
        return;
    const helpData &post = postsOf(m_order).at(row);
    SeekHelpTableViewCell *cell = m_hgTableView
        ? qobject_cast<SeekHelpTableViewCell *>(m_hgTableView->cellForRowAtIndexPath(ui::IndexPath(0, row)))
        : nullptr;
    // A like that comes back from the gate has no button, so the visible cell's like button is
    // used when the row is on screen.
    if (!button && cell)
        button = cell->zanBtn();
    // The liked state is read from the button when there is one, otherwise from the post's
    // sqIsJoint.
    const bool liked = button ? button->isSelected() : platform::json::boolValue(post.sqIsJoint);
    const community::detail::CommentLikeTap tap = community::detail::tapCommentLike(liked, post.sqTextZanCount);
    // Each order's list holds its own copy of the post.
    for (ui::TableRows<helpData> &posts : m_posts) {
        posts.edit(communityfeed::indexOfPost(posts.rows(), postId), [&tap](helpData &held) {
            held.sqTextZanCount = tap.count;
            // Both lists store the new state as the text 1 or 0.
            held.sqIsJoint = tap.selected ? QStringLiteral("1") : QStringLiteral("0");
        });
    }
    if (cell && cell->zanBtn())
        cell->zanBtn()->setTitle(tap.count);
    if (button)
        button->setSelected(tap.selected);
    // The like is sent after the lists, the count and the button have all changed.
    m_likes.send({ tap.add, false, postId });
}

void HelpEachViewController2::seekHelpCommentButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("sqCommentBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    const helpData *post = postAt(indexPath);
    if (!post)
        return;
    const QString postId = post->sqTextId;
    // Comments, like likes, wait for sign-in and then look the post up again by id.
    if (m_gate.admit([this, postId] { commentOnPost(postId); }, [this] { reloadFeedTable(); }))
        commentOnPost(postId);
}

void HelpEachViewController2::commentOnPost(const QString &postId)
{
    // A post no longer in the current order's list gets no comment box.
    if (communityfeed::indexOfPost(postsOf(m_order), postId) < 0)
        return;
    commenting().open(postId, QString(), CommunityAddress::commentCreate().url, QStringLiteral("评论"),
                          QStringLiteral("seekHelp2"), QStringLiteral("main"));
}

void HelpEachViewController2::seekHelpShareButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("sqShareBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    const helpData *post = postAt(indexPath);
    if (!post)
        return;
    // Shares the post's joined brief text with the fixed share brief and the app's share address,
    // or an empty address when none is configured.
    sharing().show(PostText::joinedText(post->sqUserPostBrief), community::detail::shareBrief(),
                               platform::json::textOrEmpty(Json_Decoder::get_systemAppShareUrl()), QVariant());
}

void HelpEachViewController2::seekHelpCommentUserButtonClick(const ui::IndexPath &indexPath, bool isPostTextUser, ui::Button *)
{
    platform::Log::line(QStringLiteral("sqCommentUserBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    // The cell puts the comment's index into the section of the index path, so the post is looked
    // up in section 0 at the same row.
    const helpData *post = postAt(ui::IndexPath(0, indexPath.row));
    if (!post)
        return;
    const QString postId = post->sqTextId;
    // The section is kept as the comment index and is checked against the post's comments in
    // openPostMember.
    const int commentIndex = indexPath.section;
    if (m_gate.admit([this, postId, isPostTextUser, commentIndex] { openPostMember(postId, isPostTextUser, commentIndex); },
                     [this] { reloadFeedTable(); }))
        openPostMember(postId, isPostTextUser, commentIndex);
}

void HelpEachViewController2::openPostMember(const QString &postId, bool isPostTextUser, int commentIndex)
{
    const int row = communityfeed::indexOfPost(postsOf(m_order), postId);
    if (row < 0)
        return;
    const helpData *post = &postsOf(m_order).at(row);
    // The post's author opens with the picture and name the post already holds.
    if (isPostTextUser) {
        platform::Log::line(QStringLiteral("textUser"));
        openMemberPage(MemberPageScreen()
                           .setUserId(post->sqUserIdString)
                           .setOtherImage(post->sqUserImage)
                           .setOtherName(post->sqUserNameString));
        return;
    }
    platform::Log::line(QStringLiteral("commentUser"));
    // A comment preview that is not an object, or names no member, opens no page.
    if (commentIndex < 0 || commentIndex >= post->sqTextCommentArray.size())
        return;
    const QJsonValue entry = post->sqTextCommentArray.at(commentIndex);
    if (!entry.isObject())
        return;
    const QJsonObject comment = entry.toObject();
    const QString memberId = platform::json::textOrEmpty(comment.value(QStringLiteral("memberId")));
    if (memberId.isEmpty())
        return;
    // The comment's member opens with the picture and name taken from the comment preview.
    openMemberPage(MemberPageScreen()
                       .setUserId(memberId)
                       .setOtherImage(comment.value(QStringLiteral("memberAvatar")))
                       .setOtherName(platform::json::textOrEmpty(comment.value(QStringLiteral("memberName")))));
}

void HelpEachViewController2::seekHelpCheckTextButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("deleteBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    // Opens the post's detail at the post itself, always with the module.
    if (const helpData *post = postAt(indexPath))
        openPost(*post, false, true);
}

void HelpEachViewController2::seekHelpCheckMoreCommentButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("deleteBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    // The more-comments button opens the same detail with checkComment set.
    if (const helpData *post = postAt(indexPath))
        openPost(*post, true, true);
}

// A tap on a post picture in a feed does nothing.
void HelpEachViewController2::showImageWithIndexImagePath(const ui::IndexPath &) {}

// Deleting a post

void HelpEachViewController2::seekHelpDeleteButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("deleteBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    const helpData *post = postAt(indexPath);
    if (!post)
        return;
    // The id is kept until the alert is answered, since the row can change under it; a cancel
    // clears it.
    m_deletaTextIdString = post->sqTextId;
    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定要删除该帖子吗？"), QStringLiteral("取消"),
                                    { QStringLiteral("确定") });
    alert->setDelegate(this);
    alert->show();
}

void HelpEachViewController2::alertViewClickedButtonAtIndex(ui::AlertView &, int buttonIndex)
{
    // Index 1 is the first of the other buttons, the confirm one; any other index cancels.
    if (buttonIndex != 1) {
        m_deletaTextIdString.clear();
        return;
    }
    // The HUD is reused for both the waiting text and the outcome message.
    if (ui::HUD *hud = m_loadingHUD) {
        hud->setLabelText(QStringLiteral("正在删除"));
        hud->show(true);
    }
    // The reply goes to deleteAnswered; the request handle is kept in m_deleteRequest.
    m_deleteRequest = community::sendPostDelete(m_deletaTextIdString, [this](const community::DeleteOutcome &outcome) { deleteAnswered(outcome); });
}

// A delete that did not go through leaves the row where it is.
void HelpEachViewController2::deleteAnswered(const community::DeleteOutcome &outcome)
{
    // The HUD shows the outcome's notice for kDeleteMessageSeconds whether the delete succeeded or
    // not.
    if (ui::HUD *hud = m_loadingHUD) {
        hud->setLabelText(outcome.notice);
        hud->hide(true, kDeleteMessageSeconds);
    }
    // A successful delete removes the post by the stored id from both lists, the same path a
    // delete notification takes.
    if (outcome.deleted)
        deleteTextNotFromDetatilTextViewWithTextIdString(m_deletaTextIdString);
}
