/*
 * Runs the community help feed: two paged lists of posts, one per order, are loaded through
 * CommunityFeedState, and whichever order is selected shows in one covered table under a parallax
 * header. The state reports back through hooks. The first page to arrive builds the table, header
 * and sections panel, a last-reply page that is not a next page fills the header, and the end of a
 * load hides the loading logo or shows a notice. The controller is data source and delegate for
 * both the feed table and the sections list, telling them apart by the row type each shows.
 * Actions needing a member pass a sign-in gate that reruns them by post id, and notifications for
 * logout, comments, new posts and deletes refresh or trim the feed.
 */
#include "community/feed/HelpEachViewController2.h"

#include "community/feed/FeedChrome.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/feed/ModeListViewController.h"
#include "community/detail/PostDetailRules.h"
#include "community/compose/PostHelp2ViewController.h"
#include "community/common/PostText.h"
#include "community/common/SignInFacts.h"
#include "community/feed/modeTableViewCell.h"
#include "widgets/KWCoveredTableView.h"

#include "shell/Navigator.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/session/MemberSession.h"

#include "shell/ScreenKit.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/views/View.h"


using community::cells::packaged;
using communityfeed::BarLook;
using communityfeed::FeedHeader;
using communityfeed::SectionsPanel;
namespace chrome = communityfeed::chrome;

namespace {

namespace colour {
inline const QColor kRowTouched { 0xf7, 0xf6, 0xf6 };
} // namespace colour

// Notification names observed in viewDidLoad; the delete one carries the post id under textId.
const QString kPostTieSuccess = QStringLiteral("postTieSuccess");
const QString kRefreshDetailTextComment = QStringLiteral("refreshDetailTextComment");
const QString kDeleteSuccess = QStringLiteral("deleteSuccess");

} // namespace

HelpEachViewController2::HelpEachViewController2()
{
    // Both orders' lists get the same two hooks, so whichever list the table shows behaves alike.
    for (const Order order : { Order::LastReply, Order::Newest }) {
        PagedTable &list = feed(order);
        // The feed shows the loading logo itself and no empty or failed cards: its failures are notices.
        list.presentLook = [](PagedTable::Look) {};
        // A pull-down is a whole refresh: the loading logo and the sections with the first page.
        list.onPull = [this](bool head) {
            if (!head)
                return;
            loadState().showLoading(view());
            // Unlike loadLocalData, no feed refresh is called here; only the loading logo and the
            // sections reload start.
            getModesData();
        };
    }
}

HelpEachViewController2::~HelpEachViewController2()
{
    // A message of the delete stays in the window for its time; a spinner goes with the screen.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

// Loading

CommunityFeedState::Hooks HelpEachViewController2::stateHooks()
{
    CommunityFeedState::Hooks hooks;
    // The section id is read through a callback, so each request sees the current one.
    hooks.sectionId = [this] { return requestSectionId(); };
    hooks.pageArriving = [this](Order order, const QJsonValue &data, PagedLoader::Source source) {
        pageArriving(order, data, source);
    };
    hooks.pageEnded = [this](Order, PagedLoader::Page page, PagedLoader::Outcome outcome,
                             const CommunityFeedState::Refusal &refusal) { onFeedEnded(page, outcome, refusal); };
    hooks.noMore = [this] { notice().show(kNoMoreNotice, QString()); };
    hooks.networkError = [this] { notice().showNetworkError(); };
    hooks.notice = [this](const QString &message) { notice().show(message, QString()); };
    // The sections panel is made as soon as sections arrive, even before any page;
    // configureBlackModeView returns early once it exists.
    hooks.sectionsArriving = [this] { configureBlackModeView(); };
    hooks.sectionsAnswered = [this] { sizeSectionsPanel(); };
    hooks.deleteAnswered = [this](const community::DeleteOutcome &outcome) { deleteAnswered(outcome); };
    return hooks;
}

void HelpEachViewController2::loadLocalData()
{
    // The logo shows first, then the feed restarts at its first page, then the sections reload;
    // onFeedEnded hides the logo when that first page ends.
    loadState().showLoading(view());
    m_state.feed().refresh();
    getModesData();
}

void HelpEachViewController2::loadMoreLocalData()
{
    m_state.feed().loadNext();
}

void HelpEachViewController2::refreshData()
{
    // The pull-down end is turned back on before the reload.
    if (m_hgTableView)
        m_hgTableView->setShowTop(true);
    // The first page asks for the sections as well.
    loadLocalData();
}

// The feed table is made with the first page that arrives, whatever it holds.
void HelpEachViewController2::pageArriving(Order order, const QJsonValue &data, PagedLoader::Source source)
{
    // createTableView returns at once after the first time, so every arriving page may call it.
    createTableView();
    // Only a last-reply page from any source but NextPage fills the header, so a newest-order page
    // or a later page leaves it as it is.
    if (order == Order::LastReply && source != PagedLoader::Source::NextPage && data.isObject())
        fillHeader(FeedHeader::fromData(data.toObject()));
}

void HelpEachViewController2::onFeedEnded(PagedLoader::Page page, PagedLoader::Outcome outcome,
                                          const CommunityFeedState::Refusal &refusal)
{
    using Outcome = PagedLoader::Outcome;
    const bool firstPage = page == PagedLoader::Page::First;
    // A first page given up for a later one leaves the logo to that one.
    if (firstPage && outcome == Outcome::Cancelled)
        return;
    // Any other end of a first page, success or failure, hides the logo.
    if (firstPage)
        loadState().hideLoading();
    switch (outcome) {
    case Outcome::NoReply:
        platform::Log::line(QStringLiteral("返回空数据"));
        break;
    case Outcome::ServerError:
        // A refused first page may seal the feed; a refused later page only shows the server's
        // message.
        if (firstPage)
            firstPageRefused(refusal.code, refusal.msg);
        else
            notice().show(refusal.msg, QString());
        break;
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

void HelpEachViewController2::firstPageRefused(qint64 code, const QString &msg)
{
    // Code 1 is the one refusal that brings up the sealed cover; any other code shows the server's
    // message.
    if (code == 1)
        showBlackTipView();
    else
        notice().show(msg, QString());
}

void HelpEachViewController2::getModesData()
{
    m_state.loadSections();
}

double HelpEachViewController2::bottomPadding() const
{
    // Without the module's item there is no padding, so the table and the panel take the view's
    // full height.
    return m_itemModel ? m_itemModel->viewPaddingBottom() : 0;
}

// The feed table and its header

void HelpEachViewController2::createTableView()
{
    if (m_hgTableView)
        return;
    // The shadow look and a transparent bar suit offset 0 under the header; scrolling then sets
    // both from the offset.
    setNavContentWithShadow();
    configureBlackModeView();
    ui::View *bar = topBar().view();
    if (bar)
        bar->setAlpha(0);

    // The top cover matches the bar's bottom and the bottom cover takes the view's background, so
    // the covers blend with the screen.
    KWCoveredTableView *table = chrome::makeFeedTable(QSizeF(view()->width(), view()->height() - bottomPadding()),
                                                      bar ? bar->frame().bottom() : 0, view()->backgroundColor());
    table->setDelegate(this);
    table->setDataSource(this);
    // Inserted under the bar when the bar lies on this view, so the bar stays above the scrolling
    // table.
    if (bar && bar->superview() == view())
        view()->insertSubviewBelow(table, bar);
    else
        view()->addSubview(table);
    m_hgTableView = table;

    m_headerView = ParallaxHeaderView::parallaxHeaderViewWithCGSize(QSizeF(table->width(), kHeaderHeight));
    m_headerView->setDelegate(this);
    m_headerView->aboutMeBtn()->setHidden(true);
    table->setTableHeaderView(m_headerView);

    // Attaching lets the current order's list fill the table; the overlay, added before the table,
    // is brought forward so the sections panel stays over it whichever way the table went in.
    m_state.feed().attach(table);
    if (m_blackModeView)
        view()->bringSubviewToFront(m_blackModeView);
}

void HelpEachViewController2::fillHeader(const FeedHeader &header)
{
    ParallaxHeaderView *shown = m_headerView;
    if (!shown)
        return;
    fillHeaderPicture(header.background);

    ui::ImageView *avatar = shown->sqView();
    // A fixed 50-point frame in the header with a placeholder until the requested 60-point picture
    // arrives.
    avatar->setFrame(QRectF(10, 140, 50, 50));
    avatar->setImage(packaged(QStringLiteral("100x100.png")));
    m_pictures.request(avatar, community::cells::pictureAddress(header.avatar, QSizeF(60, 60)),
                       [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });
    shown->laRelation()->setHidden(true);

    // The bar title is set before the header labels; both show the same name.
    setSqNameAndRefreshOrderViewFrame(header.name);
    chrome::showCommunityName(shown, header.name, header.topicCount);
}

void HelpEachViewController2::fillHeaderPicture(const QJsonValue &background)
{
    ParallaxHeaderView *shown = m_headerView;
    // A placeholder shows until the picture, asked at the header's size, arrives.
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

int HelpEachViewController2::numberOfRows(ui::TableView &tableView, int)
{
    // The sections list is told apart by its row type; any other table counts as the feed and
    // gives 0 rows when it shows none.
    if (const auto *sections = ui::TableRows<sectionModel>::shownOn(tableView))
        return int(sections->size());
    const auto *posts = ui::TableRows<helpData>::shownOn(tableView);
    return posts ? int(posts->size()) : 0;
}

ui::TableViewCell *HelpEachViewController2::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (const auto *sections = ui::TableRows<sectionModel>::shownOn(tableView)) {
        auto *cell = qobject_cast<modeTableViewCell *>(tableView.dequeueReusableCell(modeTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = new modeTableViewCell(ui::TableViewCellStyle::Default, modeTableViewCell::kReuseIdentifier);
        cell->loadSectionData(sections->at(indexPath.row));
        return cell;
    }
    // The reuse identifier depends on the current order, so a cell made for one order is not
    // reused for the other.
    const QString reuse = reuseIdentifier(m_state.order());
    auto *cell = qobject_cast<SeekHelpTableViewCell *>(tableView.dequeueReusableCell(reuse));
    if (!cell) {
        cell = new SeekHelpTableViewCell(ui::TableViewCellStyle::Subtitle, reuse);
        cell->setBackgroundColor(community::cells::colour::kCellGap);
        auto *touched = new ui::View();
        touched->setBackgroundColor(colour::kRowTouched);
        cell->setSelectedBackgroundView(touched);
    }
    cell->setDelegate(this);
    cell->loadCellDataForCellWithModel(ui::TableRows<helpData>::shownOn(tableView)->at(indexPath.row), indexPath);
    return cell;
}

double HelpEachViewController2::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Section rows have a fixed height; post rows are measured from their model.
    if (ui::TableRows<sectionModel>::shownOn(tableView))
        return SectionsPanel::kRowHeight;
    return SeekHelpTableViewCell::heightForCellWithModel(ui::TableRows<helpData>::shownOn(tableView)->at(indexPath.row));
}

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
    // The picked section's id and name go along with all the section data.
    const SectionFeedScreen opened = SectionFeedScreen()
                                         .setSectionId(section.mdlSectionId)
                                         .setSectionName(section.mdlSectionName)
                                         .setModeInfoArray(m_state.sectionData());
    // The panel slides away before the section screen opens.
    showModeInfoView(false);
    Navigator::open(ScreenRoute(QStringLiteral("ModeListViewController")).withModule(idString()).withParameters(opened),
                    this);
}

void HelpEachViewController2::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // The sections list scrolls too; only the feed table drives the header and the bar.
    if (&scrollView != m_hgTableView)
        return;
    const QPointF offset = scrollView.contentOffset();
    if (m_headerView)
        m_headerView->layoutHeaderViewForScrollViewOffset(offset);
    // The bar's alpha and look both come from the vertical offset.
    const BarLook look = BarLook::forOffset(offset.y());
    if (ui::View *bar = topBar().view())
        bar->setAlpha(look.alpha);
    // applyBarStyle restyles only on a change of style, so a scroll inside one look changes no
    // pictures.
    applyBarStyle(look.plain ? FeedTopBar::Style::Plain : FeedTopBar::Style::Shadow);
    if (!look.plain) {
        // The order menu hangs from the title in the bar, so it closes when the bar turns to the
        // shadow look.
        m_bar.closeMenu();
    }
}

// Life cycle and the top bar

void HelpEachViewController2::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // The module's item gives the bottom padding for the table and the panel.
    m_itemModel = Json_Decoder::get_moduleWithId(idString());
    m_leftKind = ModuleChrome::forModule(idString()).left;

    auto &center = platform::NotificationCenter::defaultCenter();
    // The tokens are kept in members.
    m_logoutToken = center.addObserver(MemberSession::kHasLogoutNotification,
                                       [this](const platform::Notification &) { userLogout(); });
    m_commentToken = center.addObserver(kRefreshDetailTextComment,
                                        [this](const platform::Notification &) { commentCompleted(); });
    m_postToken = center.addObserver(kPostTieSuccess, [this](const platform::Notification &) { refreshData(); });
    // A post deleted in its detail leaves this feed too.
    m_deleteToken = center.addObserver(kDeleteSuccess, [this](const platform::Notification &notification) {
        deleteText(notification.userInfo.value(QStringLiteral("textId")).toString());
    });

    // The bar must exist before configureNavContents builds its contents; the module's chrome then
    // paints it.
    configureTopBar(TopBar::Kind::NavigationBar, TopBar::ButtonPlace::InHost);
    configureNavContents();
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(theme::groupedBackground());
    // The first load waits kFirstLoadDelay and is guarded by this screen.
    platform::Scheduler::instance().after(kFirstLoadDelay, platform::guard(this, [this] { loadLocalData(); }));
    m_loadingHUD = screenkit::makeWindowHUD(view());
}

void HelpEachViewController2::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // The member picture is redone on each appearance, since signing in or out may have happened
    // on another screen.
    ChangeUserHeadImage();
}

void HelpEachViewController2::userDidLogin()
{
    ChangeUserHeadImage();
}

void HelpEachViewController2::configureNavContents()
{
    ui::View *bar = topBar().view();
    if (!bar)
        return;
    // The bar's own right button is removed; the member, sections and compose buttons stand in its
    // place beside the bar.
    if (ui::Button *right = topBar().rightButton()) {
        right->removeFromSuperview();
        right->deleteLater();
    }
    // The callbacks follow the Actions order: member, sections, compose, title, then order row.
    m_bar.build(view(), bar, kLastReplyTitle, kNewestTitle,
                { [this] { didTopRightButtonTouched(userButton()); }, [this] { showViewWithModes(); },
                  [this] { postBriefForModes(); }, [this] { selectOrderClick(); },
                  [this](ui::Button *row) { headerViewButtonDidClick(row); } });
    // Forcing the plain look once gives the pictures and the left button a look before any scroll;
    // createTableView later forces the shadow look.
    setNavContentWithOutShadow();
}

void HelpEachViewController2::ChangeUserHeadImage()
{
    m_bar.showMemberPicture();
}

void HelpEachViewController2::setNavContentWithShadow()
{
    applyBarStyle(FeedTopBar::Style::Shadow, true);
}

void HelpEachViewController2::setNavContentWithOutShadow()
{
    applyBarStyle(FeedTopBar::Style::Plain, true);
}

// The pictures change only when the style does: a scroll inside one style keeps them.
void HelpEachViewController2::applyBarStyle(FeedTopBar::Style style, bool force)
{
    // The left button follows only when a look was applied and the module lets this screen drive
    // that button.
    if (m_bar.setStyle(style, force) && followsModuleLeftButton())
        applyLeftButton(style == FeedTopBar::Style::Plain);
}

void HelpEachViewController2::applyLeftButton(bool plain)
{
    ui::Button *left = topBar().leftButton();
    if (!left)
        return;
    const chrome::LeftButtonLook look = chrome::leftButtonLook(m_leftKind, plain);
    // Other leaves the left button untouched.
    if (!look.change)
        return;
    topBar().resetButton(TopBar::Side::Left, look.normal, look.pressed);
    // For None the images are reset to empty and the button is hidden, so it cannot take the
    // title's taps.
    if (look.hide)
        left->setHidden(true);
}

void HelpEachViewController2::setSqNameAndRefreshOrderViewFrame(const QString &name)
{
    if (ui::View *bar = topBar().view())
        m_bar.setTitle(name, view()->width(), bar->height(), followsModuleLeftButton() ? m_leftKind : LeftButtonKind::Other);
}

void HelpEachViewController2::selectOrderClick()
{
    m_bar.toggleMenu();
}

void HelpEachViewController2::headerViewButtonDidClick(ui::Button *button)
{
    if (!button)
        return;
    m_bar.closeMenu();
    const int tag = button->tag();
    // Only the two order tags change the order; any other button just closes the menu and scrolls
    // to the top.
    if (tag == kLastReplyOrderTag || tag == kNewestOrderTag) {
        const bool newest = tag == kNewestOrderTag;
        m_bar.checkOrder(newest);
        selectOrder(newest ? Order::Newest : Order::LastReply);
        // A new order that already holds posts is shown from memory; an empty one starts a full
        // load with the logo and the sections.
        if (!m_state.posts().isEmpty())
            reloadFeedTable();
        else
            loadLocalData();
    }
    // Every row tap ends with an animated scroll to the top.
    if (m_hgTableView)
        m_hgTableView->setContentOffset(QPointF(0, 0), true);
}

void HelpEachViewController2::selectOrder(Order order)
{
    m_state.setOrder(order);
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
    feed(CommunityFeedState::other(order)).attach(static_cast<KWCoveredTableView *>(nullptr));
    // A pull of the other order's list ends here; its reply still fills that list.
    if (table->topReloading())
        current.finishPull(true);
    // Likewise for a bottom pull still running.
    if (table->bottomReloading())
        current.finishPull(false);
}

void HelpEachViewController2::didTopRightButtonTouched(ui::Button *)
{
    // A member goes straight to their own page.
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
        // The removal waits kLoginRemovalDelay so the member page is open first.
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
    // Sized like the table, without the bottom padding.
    const chrome::SectionsPanelViews views =
        chrome::makeSectionsPanel(QSizeF(view()->width(), view()->height() - bottomPadding()), [this] { modelBgViewClick(); });
    views.list->setDataSource(this);
    views.list->setDelegate(this);
    view()->addSubview(views.overlay);
    m_blackModeView = views.overlay;
    m_modeBgView = views.panel;
    m_modeTableView = views.list;
    // The sections state fills the list it is bound to.
    m_state.sections().bind(views.list);
    sizeSectionsPanel();
}

void HelpEachViewController2::sizeSectionsPanel()
{
    if (!m_blackModeView || !m_modeBgView || !m_modeTableView)
        return;
    // Sizes come from the row count, the overlay size and whether the panel shows, so a resize
    // keeps the panel in its current state.
    const SectionsPanel sizes = SectionsPanel::forSections(m_state.sectionRows().size(), m_blackModeView->size(), m_panelShown);
    m_modeBgView->setFrame(sizes.panel);
    m_modeTableView->setFrame(sizes.list);
    m_modeTableView->setScrollEnabled(sizes.scrolls);
    m_modeTableView->reloadData();
}

void HelpEachViewController2::showViewWithModes()
{
    // With no sections yet, or no panel, a notice shows instead of an empty panel.
    if (m_state.sectionRows().isEmpty() || !m_blackModeView) {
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
    // The flag is set before sliding, so sizing during the slide uses the new state.
    m_panelShown = show;
    // Over everything while it shows, the sealed cover included.
    if (show)
        view()->bringSubviewToFront(overlay);
    chrome::slideSectionsPanel(overlay, panel, show, kPanelSeconds);
}

void HelpEachViewController2::modelBgViewClick()
{
    showModeInfoView(false);
}

void HelpEachViewController2::postBriefForModes()
{
    // The panel starts closing before the composer opens.
    showModeInfoView(false);
    openComposer();
}

// The sealed community

void HelpEachViewController2::showBlackTipView()
{
    // The cover is made once and shown again on later refusals.
    if (!m_blackTipView) {
        m_blackTipView = chrome::makeSealedCover(view()->size(), kSealedText);
        view()->addSubview(m_blackTipView);
    }
    m_blackTipView->setHidden(false);
    view()->bringSubviewToFront(m_blackTipView);
    // The bar and its buttons stay usable over the cover (the member, sections and compose
    // buttons lie on the view, beside the bar).
    std::vector<ui::View *> above { topBar().view(), topBar().leftButton() };
    for (ui::View *part : m_bar.viewsOnScreen())
        above.push_back(part);
    // Only views lying directly on this view can be raised here; the title, inside the bar, rises
    // with it.
    for (ui::View *part : above) {
        if (part && part->superview() == view())
            view()->bringSubviewToFront(part);
    }
}

// Notifications

void HelpEachViewController2::userLogout()
{
    ChangeUserHeadImage();
    // The rows are redrawn for a signed-out reader.
    reloadFeedTable();
}

void HelpEachViewController2::commentCompleted()
{
    // A finished comment reloads the whole feed with the sections.
    refreshData();
}

void HelpEachViewController2::deleteText(const QString &textId)
{
    deleteTextNotFromDetatilTextViewWithTextIdString(textId);
}

void HelpEachViewController2::deleteTextNotFromDetatilTextViewWithTextIdString(const QString &textId)
{
    // The post leaves the state first; the table catches up after the delay.
    m_state.removePost(textId);
    scheduleFeedReload();
}

// A deleted post's row fades out first.
void HelpEachViewController2::scheduleFeedReload()
{
    // Guarded, so no reload runs once the screen is gone.
    platform::Scheduler::instance().after(kDeleteReloadDelay, platform::guard(this, [this] { reloadFeedTable(); }));
}

// The post actions

const helpData *HelpEachViewController2::postAt(const ui::IndexPath &indexPath) const
{
    // Null when there is no table or the table shows no posts.
    const auto *posts = m_hgTableView ? ui::TableRows<helpData>::shownOn(*m_hgTableView) : nullptr;
    return posts ? posts->value(indexPath.row) : nullptr;
}

void HelpEachViewController2::openPost(const helpData &post, bool checkComment, bool withModule)
{
    ScreenRoute route(HelpEachDetaileViewController::kScreenName);
    // checkComment goes along to the detail screen.
    route.withItem(post.sqTextId).withParameters(PostDetailScreen { checkComment });
    if (withModule)
        route.withModule(idString());
    Navigator::open(route, this);
}

// Only a member composes: without one the gate signs in first, reloads the feed as the block
// comes and opens the composer 0.5 s later.
void HelpEachViewController2::openComposer()
{
    std::function<void()> beforeWait;
    // The reload before waiting is set only when reloadsBeforeComposing says so.
    if (reloadsBeforeComposing())
        beforeWait = [this] { reloadFeedTable(); };
    // When the gate does not admit now, it keeps openComposer to run again after sign-in, and this
    // call ends.
    if (!m_gate.admit([this] { openComposer(); }, beforeWait))
        return;
    PostHelp2ViewController::present(ScreenRoute(QStringLiteral("PostHelp2ViewController"))
                                         .withModule(idString())
                                         .withParameters(PostComposeScreen { m_state.sectionData(), composerSectionId() }),
                                     this);
}

void HelpEachViewController2::openMemberPage(const MemberPageScreen &page)
{
    MemberPageScreen parameters = page;
    // The member page is told the module and the detail screen, so posts it opens go the same way.
    parameters.setIdString(idString()).setDetailClassString(HelpEachDetaileViewController::kScreenName);
    Navigator::open(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withModule(idString()).withParameters(parameters),
                    this);
}

void HelpEachViewController2::openOwnMemberPage()
{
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
    // A post whose module id reads as 0 has no section to open.
    if (platform::json::integerValue(post.sqTextModuleId) == 0)
        return;
    const SectionFeedScreen opened =
        SectionFeedScreen().setSectionId(post.sqTextModuleId).setSectionName(post.sqTextModule).setModeInfoArray(m_state.sectionData());
    Navigator::open(ScreenRoute(QStringLiteral("ModeListViewController")).withModule(idString()).withParameters(opened),
                    this);
}

void HelpEachViewController2::seekHelpZanButtonClick(const ui::IndexPath &indexPath, ui::Button *button)
{
    platform::Log::line(QStringLiteral("sqZanBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    const helpData *post = postAt(indexPath);
    if (!post)
        return;
    const QString postId = post->sqTextId;
    // After a sign-in the like lands on the same post wherever its row is by then.
    if (!m_gate.admit([this, postId] { likePost(postId, nullptr); }, [this] { reloadFeedTable(); }))
        return;
    // Admitted at once, the tapped button itself is used.
    likePost(postId, button);
}

// Likes are optimistic: the count and the button change at the tap, whatever the server says.
void HelpEachViewController2::likePost(const QString &postId, ui::Button *button)
{
    // The post is found again by id, since rows may have moved by the time a sign-in comes back; a
    // vanished post ends here.
    const int row = communityfeed::indexOfPost(m_state.posts(), postId);
    if (row < 0)
        return;
    SeekHelpTableViewCell *cell = m_hgTableView
        ? qobject_cast<SeekHelpTableViewCell *>(m_hgTableView->cellForRowAtIndexPath(ui::IndexPath(0, row)))
        : nullptr;
    // Called from the gate with no button, the visible cell's like button stands in; off screen,
    // there is neither and the state alone changes.
    if (!button && cell)
        button = cell->zanBtn();
    // The button's selection before the tap goes along, or nullopt without a button; an empty
    // result changes nothing on screen.
    const auto tap = m_state.like(postId, button ? std::optional<bool>(button->isSelected()) : std::nullopt);
    if (!tap)
        return;
    if (cell && cell->zanBtn())
        cell->zanBtn()->setTitle(tap->count);
    if (button)
        button->setSelected(tap->selected);
}

void HelpEachViewController2::seekHelpCommentButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("sqCommentBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    const helpData *post = postAt(indexPath);
    if (!post)
        return;
    const QString postId = post->sqTextId;
    // Admitted now, the comment opens at once; otherwise the gate runs it after sign-in.
    if (m_gate.admit([this, postId] { commentOnPost(postId); }, [this] { reloadFeedTable(); }))
        commentOnPost(postId);
}

void HelpEachViewController2::commentOnPost(const QString &postId)
{
    if (communityfeed::indexOfPost(m_state.posts(), postId) < 0)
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
    sharing().show(PostText::joinedText(post->sqUserPostBrief), community::detail::shareBrief(),
                               platform::json::textOrEmpty(Json_Decoder::get_systemAppShareUrl()), QVariant());
}

void HelpEachViewController2::seekHelpCommentUserButtonClick(const ui::IndexPath &indexPath, bool isPostTextUser, ui::Button *)
{
    platform::Log::line(QStringLiteral("sqCommentUserBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    // The row is looked up in section 0, because the index path's section carries the comment
    // index here.
    const helpData *post = postAt(ui::IndexPath(0, indexPath.row));
    if (!post)
        return;
    const QString postId = post->sqTextId;
    const int commentIndex = indexPath.section;
    if (m_gate.admit([this, postId, isPostTextUser, commentIndex] { openPostMember(postId, isPostTextUser, commentIndex); },
                     [this] { reloadFeedTable(); }))
        openPostMember(postId, isPostTextUser, commentIndex);
}

void HelpEachViewController2::openPostMember(const QString &postId, bool isPostTextUser, int commentIndex)
{
    const int row = communityfeed::indexOfPost(m_state.posts(), postId);
    if (row < 0)
        return;
    platform::Log::line(isPostTextUser ? QStringLiteral("textUser") : QStringLiteral("commentUser"));
    // No page opens when memberOfPost finds no member.
    if (const std::optional<MemberPageScreen> page = communityfeed::memberOfPost(m_state.posts().at(row), isPostTextUser, commentIndex))
        openMemberPage(*page);
}

void HelpEachViewController2::seekHelpCheckTextButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("deleteBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
    if (const helpData *post = postAt(indexPath))
        openPost(*post, false, true);
}

void HelpEachViewController2::seekHelpCheckMoreCommentButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("deleteBtn section:%1  row:%2").arg(indexPath.section).arg(indexPath.row));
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
    // The id is held as pending until the alert answers.
    m_state.setPendingDelete(post->sqTextId);
    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确定要删除该帖子吗？"), QStringLiteral("取消"),
                                    { QStringLiteral("确定") });
    alert->setDelegate(this);
    alert->show();
}

void HelpEachViewController2::alertViewClickedButtonAtIndex(ui::AlertView &, int buttonIndex)
{
    // Any button but index 1 clears the pending delete.
    if (buttonIndex != 1) {
        m_state.cancelDelete();
        return;
    }
    // The HUD shows while the delete runs.
    if (ui::HUD *hud = m_loadingHUD) {
        hud->setLabelText(QStringLiteral("正在删除"));
        hud->show(true);
    }
    m_state.deletePending();
}

// A delete that went through has taken the post out of both lists; its row fades out.
void HelpEachViewController2::deleteAnswered(const community::DeleteOutcome &outcome)
{
    if (ui::HUD *hud = m_loadingHUD) {
        // The HUD switches to the outcome's notice and hides after kDeleteMessageSeconds.
        hud->setLabelText(outcome.notice);
        hud->hide(true, kDeleteMessageSeconds);
    }
    // The feed reloads only for a delete that went through.
    if (outcome.deleted)
        scheduleFeedReload();
}
