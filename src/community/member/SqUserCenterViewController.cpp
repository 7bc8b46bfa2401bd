/*
 * Shows a member's community page: a parallax header with avatar, name, signature and follow
 * counts, a timeline table with one section per day, and, on another member's page, a bottom bar
 * to follow or unfollow and to open their profile. The PagedTable pages through pageRequest and
 * applyPage. The first page fills the header, the bar and m_targetUser; later pages add days and
 * refresh the related-to-me count. Rows open post details, a row button opens that day's member
 * list, and the top-right menu opens the member lists. On the own page a header tap picks and
 * uploads a new header picture. m_isMe decides most branches and is set in viewDidLoad before the
 * header is built.
 */
#include "community/member/SqUserCenterViewController.h"

#include "community/common/CommunityAddress.h"
#include "community/member/MemberListBinding.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/common/SignInFacts.h"

#include "shell/ScreenKit.h"

#include "shell/AppDelegate.h"
#include "shell/Navigator.h"
#include "shell/PicturePick.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"
#include "shell/TopBar.h"

#include "core/config/UIImageExtend.h"
#include "core/net/HttpTransfer.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>

#include <algorithm>

using namespace community;

namespace {

// Route name of the member-list screen. Both the per-day lists and the menu's lists open it.
const QString kMemberLists = QStringLiteral("DeatilUserCentetViewController");

QString textOf(const QJsonValue &value)
{
    return platform::json::textOrEmpty(value);
}

// A number or numeric text as an integer; anything else 0.
qint64 integerOf(const QJsonValue &value)
{
    return platform::json::integerValue(value);
}

// A missing key, 0, or text that is not a number reads false. A value of 1 or 2 reads true.
bool flagOf(const QJsonObject &object, const QString &key)
{
    return object.contains(key) && integerOf(object.value(key)) != 0;
}

} // namespace

SqUserCenterViewController::SqUserCenterViewController(const MemberPageScreen &parameters, const ScreenRoute &route)
    : m_userId(parameters.userId),
      m_otherName(parameters.otherName),
      m_otherImage(parameters.otherImage),
      m_detailClassString(parameters.detailClassString),
      m_list([this](int from) { return pageRequest(from); },
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); })
{
    // A module id on the route takes precedence over the one in the parameters. The list then
    // reads and writes m_days, the rows the table shows.
    setIdString(route.moduleId ? *route.moduleId : parameters.idString);
    m_list.setRows(&m_days);
}

SqUserCenterViewController::~SqUserCenterViewController()
{
    // A message of an upload stays in the window for its time; a spinner goes with the screen.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

// Set-up

void SqUserCenterViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // Set before the bar and table are built, because fillHeaderForMember, updateFooterView and
    // applyRelatedCount all branch on it. An empty user id is never the own page.
    m_isMe = !m_userId.isEmpty() && m_userId == SignInFacts::current().memberId;

    configureTopBar(TopBar::Kind::NavigationBar, TopBar::ButtonPlace::InHost);
    // The bar starts fully transparent over the header. applyBarLook fades it in as the table
    // scrolls.
    if (ui::View *bar = topBar().view())
        bar->setAlpha(0);
    applyChromeButtons(ModuleChrome::forModule(idString()));
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(kBackground);
    const ui::Image back = TopBar::buttonImage(QStringLiteral("bv_nav_back_shadow"));
    topBar().resetButton(TopBar::Side::Left, back, back);
    m_loadingHUD = screenkit::makeWindowHUD(view());
    // The bottom bar is made before the table because createTableView adds m_footerView to the
    // view.
    configureBottomBar();
    createTableView();
    loadState().showLoading(view());
    // The first page is requested after kFirstLoadDelay. Meanwhile the loading logo shown on the
    // line above stays up.
    platform::Scheduler::instance().after(kFirstLoadDelay, platform::guard(this, [this] { m_list.refresh(); }));
}

void SqUserCenterViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    const ui::Image more = cells::packaged(QStringLiteral("Smore.png"));
    // The light "Smore.png" icon is set again on every appearance; applyBarLook switches to
    // "more.png" once the bar is fully shown.
    topBar().resetButtonFilled(TopBar::Side::Right, more, more);
    if (ui::Button *right = topBar().rightButton())
        right->setHidden(false);
    // The page is a signed-in member's: after a sign-out it leaves.
    if (!SignInFacts::current().signedIn) {
        // The pop is posted, not done at once. It runs only while this screen is still the last on
        // its navigation stack, so a screen already covered or popped is left alone.
        platform::Scheduler::instance().post(platform::guard(this, [this] {
            const QList<ui::ViewController *> stack = Navigator::stack(this);
            if (!stack.isEmpty() && stack.last() == this)
                Navigator::pop(this);
        }));
    }
}

void SqUserCenterViewController::configureBottomBar()
{
    // Worked layout for W = 320: the follow button spans 0–160 and the info button 160–320, each
    // 39 high below the 1-point rule. The divider sits at x 160, from y 10 to 30.
    const double W = platform::Device::current().screenSize().width();
    const double H = view()->height();
    auto *bar = new ui::View(QRectF(0, H - kBottomBarHeight, W, kBottomBarHeight));
    bar->setBackgroundColor(kBarFill);
    auto *rule = new ui::View(QRectF(0, 0, W, 1));
    rule->setBackgroundColor(kBarGrey);
    bar->addSubview(rule);
    const auto button = [bar](const QRectF &frame) {
        auto *made = new ui::Button(frame);
        made->setFont(ui::Font::systemFont(14));
        made->setTitleColor(kBarGrey);
        bar->addSubview(made);
        return made;
    };
    m_btnCare = button(QRectF(0, 1, W / 2, 39));
    m_btnCare->addAction(ui::ControlEvent::TouchUpInside, [this] { careOrCancel(); });
    m_btnInfo = button(QRectF(W / 2, 1, W / 2, 39));
    m_btnInfo->addAction(ui::ControlEvent::TouchUpInside, [this] { goToBrimvaleVipCenter(); });
    auto *divider = new ui::View(QRectF(W / 2, 10, 1, 20));
    divider->setBackgroundColor(kBarGrey);
    bar->addSubview(divider);
    // Until the first page tells the relation, nothing shows.
    bar->setHidden(true);
    m_footerView = bar;
}

void SqUserCenterViewController::createTableView()
{
    // Returns at once when the table already exists, so the header, the bar placement and the list
    // binding happen only once.
    if (m_table)
        return;
    KWCoveredTableView *table =
        PagedTable::makeTable(*this, QRectF(0, 0, view()->width(), view()->height()), topBar().height(), this, this);
    table->setBackgroundColor(Qt::white);
    PagedTable::placeUnderTopBar(*this, table);
    table->setHidden(true);
    m_table = table;

    ParallaxHeaderView *header = ParallaxHeaderView::parallaxHeaderViewWithCGSize(QSizeF(table->width(), kHeaderHeight));
    header->setDelegate(this);
    // The header's own labels and related-to-me controls start hidden. applyRelatedCount later
    // shows the button and the count on the own page.
    for (ui::View *hidden : std::initializer_list<ui::View *> { header->sqMemberLabel(), header->sqTextLabel(), header->label(),
                                                                header->aboutMeBtn(), header->aboutMeCount() })
        hidden->setHidden(true);
    const double width = view()->width();
    ui::ImageView *avatar = header->sqView();
    // The 60×60 avatar is centred. With a view 375 wide it sits at x 157.5, and the name label
    // runs full width 15 below the avatar's bottom, at y 179.
    avatar->setFrame(QRectF((width - 60) / 2, 104, 60, 60));
    avatar->setCornerRadius(30);
    avatar->setClipsToBounds(true);
    avatar->setUserInteractionEnabled(true);
    // Tapping the avatar does the same as the bottom bar's info button.
    avatar->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { goToBrimvaleVipCenter(); }));
    ui::Label *name = header->sqNameLabel();
    name->setFrame(QRectF(0, avatar->frame().bottom() + 15, width, 23));
    name->setTextAlignment(ui::TextAlignment::Center);
    header->setHeaderImage(cells::packaged(QStringLiteral("userCenterPic.png")));
    table->setTableHeaderView(header);
    m_headerView = header;
    // Filled from local data before any page arrives, so the header has a name and an avatar while
    // the first page loads.
    fillHeaderForMember();

    // Added after the table so the bar lies above it. It stays hidden until updateFooterView
    // decides.
    view()->addSubview(m_footerView);
    view()->bringSubviewToFront(m_footerView);

    // Both first and later empty replies log "返回了空数据" here. Content counts as shown once
    // applyFirstPage sets m_loaded.
    memberlist::bind(m_list, *this, [this] { return m_loaded; }, QStringLiteral("返回了空数据"));
    m_list.attach(table);
}

void SqUserCenterViewController::fillHeaderForMember()
{
    ParallaxHeaderView *header = m_headerView;
    ui::ImageView *avatar = header->sqView();
    // The packaged placeholder stays until the picture request answers. The answer is resized to
    // the avatar's size.
    avatar->setImage(cells::packaged(QStringLiteral("sqHead.png")));
    const auto showAvatar = [avatar](const QImage &image, bool) {
        avatar->setImage(ui::Image(UIImageExtend::resizeImageWithSize(image, avatar->size())));
    };
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The own page takes its name, signature and avatar from stored user defaults, not from the
    // server. The first page's "signature" later replaces the stored one.
    if (m_isMe) {
        header->sqNameLabel()->setText(defaults.stringForKey(QStringLiteral("name")));
        header->laSignature()->setText(getExtensionValue(QJsonArray::fromVariantList(defaults.arrayForKey(QStringLiteral("extension"))),
                                                            QStringLiteral("signature")));
        m_pictures.request(avatar, avatarAddress(avatar->size()), showAvatar);
        // The flag keeps a second call from adding another tap recogniser.
        if (!m_headerTapMade) {
            m_headerTapMade = true;
            // The related-to-me button keeps its own taps.
            auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &recognizer) {
                ui::Button *aboutMe = m_headerView ? m_headerView->aboutMeBtn() : nullptr;
                if (aboutMe && !aboutMe->isHidden() && aboutMe->bounds().contains(recognizer.locationInView(aboutMe)))
                    return;
                changeHeadViewBackgroundViewImage();
            });
            // Touches still reach the header's subviews, so the related-to-me button keeps working
            // under this recogniser.
            tap->setCancelsTouchesInView(false);
            header->addGestureRecognizer(tap);
        }
    } else {
        header->sqNameLabel()->setText(m_otherName);
        // Another member's avatar is requested at a fixed 60×60, the frame set in createTableView.
        m_pictures.request(avatar, avatarAddress(QSizeF(60, 60)), showAvatar);
        header->aboutMeBtn()->setHidden(true);
    }
}

QString SqUserCenterViewController::avatarAddress(const QSizeF &size) const
{
    // The own page uses the stored "header_url" whatever the size. The size only shapes another
    // member's address, through pictureAddress.
    if (m_isMe)
        return platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    return cells::pictureAddress(m_otherImage, size);
}

// The avatar viewer

void SqUserCenterViewController::showBigHeadImageView()
{
    const auto &show = ShellServices::shared().showFullImage;
    const double width = view()->width();
    const QString address = avatarAddress(QSizeF(width, width));
    // With no full-image service, or no address, nothing is shown.
    if (!show || address.isEmpty())
        return;
    // One viewer at a time: a second showing replaces the first.
    if (m_bigHeadView) {
        m_bigHeadView->removeFromSuperview();
        m_bigHeadView->deleteLater();
    }
    // The address is sized to the view's width, e.g. 375 gives 375×375. The viewer takes the bar's
    // colour.
    m_bigHeadView = show(view(), { address }, 0, topBar().navColor());
}

void SqUserCenterViewController::hideBigHeadImageView()
{
    // The member is copied and then cleared before the fade. A showBigHeadImageView during the
    // fade therefore starts a new viewer without touching this one, which removes itself when the
    // fade ends.
    QPointer<ui::View> shown = m_bigHeadView;
    if (!shown)
        return;
    m_bigHeadView.clear();
    ui::animate(kBigHeadFade, [shown] { shown->setAlpha(0); }, [shown](bool) {
        // Checked again because the view may have been deleted while the animation ran.
        if (shown) {
            shown->removeFromSuperview();
            shown->deleteLater();
        }
    });
}

// The timeline: one POST per page, first without a start, then from the sum of the pages'
// "count"; the member id and token go in the form.

QString SqUserCenterViewController::memberToken() const
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

PagedLoader::Request SqUserCenterViewController::pageRequest(int from) const
{
    PagedLoader::Request request;
    // A start of 0 asks for the first page's address; any other start asks for the next-page
    // address at that start.
    const CommunityAddress::Result address = from == 0 ? CommunityAddress::timeline() : CommunityAddress::timelineNextPage(from);
    // Without a valid address or a member id, the request goes back with nothing set.
    if (!address.isValid() || m_userId.isEmpty())
        return request;
    request.address = address.url;
    request.method = QStringLiteral("POST");
    request.parameters = QJsonObject { { QStringLiteral("memberId"), m_userId },
                                       { QStringLiteral("accessToken"), memberToken() } };
    return request;
}

std::optional<int> SqUserCenterViewController::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject object = data.toObject();
    // Only a next page goes this way: it refreshes the related count and appends days. Any other
    // source is handled as a first page, which resets the header and replaces the days.
    if (source == PagedLoader::Source::NextPage) {
        applyRelatedCount(object);
        pareseDataForUserCenterListViewWithArray(object.value(QStringLiteral("content")), true);
    } else {
        applyFirstPage(object);
    }
    // The page's "count" is returned as how far the list advances. Missing, non-numeric or
    // negative values give 0; "10" gives 10.
    return int(std::max<qint64>(0, integerOf(object.value(QStringLiteral("count")))));
}

void SqUserCenterViewController::applyFirstPage(const QJsonObject &data)
{
    // Set first, so the bound list counts content as shown from here on. A failed later refresh
    // then no longer brings up the failure tip.
    m_loaded = true;
    loadState().clear();
    m_table->setHidden(false);
    // Applies the bar look to the table's current offset now that the table is visible.
    applyBarLook(m_table->contentOffset().y());
    // Stored before updateFooterView, which reads its "friendship" object; careOrCancel and
    // careAnswered read it too.
    m_targetUser = data;
    updateFooterView();
    ParallaxHeaderView *header = m_headerView;
    header->laSignature()->setText(textOf(data.value(QStringLiteral("signature"))));
    const QJsonValue friends = data.value(QStringLiteral("friendNum"));
    platform::Log::line(QStringLiteral("friend = %1").arg(platform::json::text(friends)));
    if (friends.isObject()) {
        const QJsonObject counts = friends.toObject();
        const auto count = [&counts](const QString &key) {
            const QString text = textOf(counts.value(key));
            // A missing or empty count shows "0". For example, {"followedNum": "12"} alone gives
            // "关注 12  |  粉丝 0".
            return text.isEmpty() ? QStringLiteral("0") : text;
        };
        header->laFriends()->setText(QStringLiteral("关注 %1  |  粉丝 %2")
                                         .arg(count(QStringLiteral("followedNum")), count(QStringLiteral("fansNum"))));
    }
    header->laRelation()->setHidden(true);
    applyRelatedCount(data);
    const QJsonValue background = data.value(QStringLiteral("background"));
    if (background.isObject()) {
        // Held by QPointer because the picture may answer after the header is gone.
        QPointer<ParallaxHeaderView> shown = header;
        m_pictures.request(header->imageView(), cells::pictureAddress(background, header->size()),
                           [shown](const QImage &image, bool) {
                               if (shown)
                                   shown->setHeaderImage(ui::Image(UIImageExtend::resizeImageWithSize(image, shown->size())));
                           });
    }
    // Passing false drops every day held and rebuilds the list from this page.
    pareseDataForUserCenterListViewWithArray(data.value(QStringLiteral("content")), false);
}

void SqUserCenterViewController::applyRelatedCount(const QJsonObject &data)
{
    // A missing or non-numeric value reads 0 and hides both the button and the count.
    const qint64 count = integerOf(data.value(QStringLiteral("relatemeNum")));
    m_relaNum = QString::number(count);
    // Shown only on the own page with a non-zero count; a count of 3 shows the badge "3". Another
    // member's page hides both, whatever the count.
    const bool show = m_isMe && count != 0;
    m_headerView->aboutMeBtn()->setHidden(!show);
    m_headerView->aboutMeCount()->setHidden(!show);
    if (show)
        m_headerView->aboutMeCount()->setText(m_relaNum);
}

void SqUserCenterViewController::pareseDataForUserCenterListViewWithArray(const QJsonValue &content, bool addData)
{
    m_days.change([&](QList<userCenterDataModel> &days) {
        // A first page starts over. A next page keeps the days and may extend the last one.
        if (!addData)
            days.clear();
        // Elements that are not objects are skipped. Content that is not an array yields an empty
        // array in Qt, so nothing is added.
        for (const QJsonValue &element : content.toArray()) {
            if (!element.isObject())
                continue;
            const QJsonObject entry = element.toObject();
            // A missing "formatTime" gives empty year, month and day texts. Such days can still
            // match one another when merging.
            const QJsonObject date = entry.value(QStringLiteral("formatTime")).toObject();
            const QString year = textOf(date.value(QStringLiteral("year")));
            const QString month = textOf(date.value(QStringLiteral("month")));
            const QString day = textOf(date.value(QStringLiteral("day")));
            const QJsonValue groups = entry.value(QStringLiteral("data"));
            // Only a day cut by the end of the page before continues; one date twice within a page
            // makes two days.
            if (addData && !days.isEmpty() && days.last().yearStr == year && days.last().monthStr == month
                && days.last().dayStr == day) {
                if (groups.isObject())
                    days.last().pareseDataWithDict(groups.toObject());
                continue;
            }
            // A new day needs a "data" object; an entry without one adds nothing.
            if (!groups.isObject())
                continue;
            userCenterDataModel model;
            model.yearStr = year;
            model.monthStr = month;
            model.dayStr = day;
            model.pareseDataWithDict(groups.toObject());
            days.append(model);
        }
    });
}

void SqUserCenterViewController::reloadLocalViewData()
{
    // Clears any failure tip, shows the loading logo and restarts the list from the first page.
    loadState().clear();
    loadState().showLoading(view());
    m_list.refresh();
}

QString SqUserCenterViewController::getExtensionValue(const QJsonValue &extension, const QString &key)
{
    // Returns the "value" of the first entry whose "field" matches. Input that is not an array, or
    // has no match, gives an empty string.
    for (const QJsonValue &entry : extension.toArray()) {
        if (entry.isObject() && textOf(entry.toObject().value(QStringLiteral("field"))) == key)
            return textOf(entry.toObject().value(QStringLiteral("value")));
    }
    return QString();
}

// The table

QList<const userCenterData *> SqUserCenterViewController::entriesOf(const userCenterDataModel &day)
{
    QList<const userCenterData *> entries;
    // Rows are counted in this order: seek, then comment, then likes. With 2 seeks, 1 comment and
    // 3 likes, rows 0–1 are seeks, row 2 the comment and rows 3–5 likes. The pointers point into
    // the day's lists and stay valid only while that day is unchanged.
    for (const QList<userCenterData> *group : { &day.seekArray, &day.commentArray, &day.zanArray }) {
        for (const userCenterData &entry : *group)
            entries.append(&entry);
    }
    return entries;
}

int SqUserCenterViewController::numberOfSections(ui::TableView &)
{
    return int(m_days.size());
}

int SqUserCenterViewController::numberOfRows(ui::TableView &, int section)
{
    const userCenterDataModel &day = m_days.at(section);
    return int(day.seekArray.size() + day.commentArray.size() + day.zanArray.size());
}

ui::TableViewCell *SqUserCenterViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // A reused cell gets its delegate and data set again every time, since it may carry another
    // row's.
    auto *cell = qobject_cast<UserCenterTableViewCell *>(tableView.dequeueReusableCell(UserCenterTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new UserCenterTableViewCell(ui::TableViewCellStyle::Subtitle, UserCenterTableViewCell::kReuseIdentifier);
    cell->setDelegate(this);
    cell->loadUserCenterCellDataWithModel(m_days.at(indexPath.section), indexPath);
    return cell;
}

double SqUserCenterViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return UserCenterTableViewCell::heightForUserCenterCellWithModel(m_days.at(indexPath.section), indexPath);
}

double SqUserCenterViewController::heightForHeader(ui::TableView &, int)
{
    // Every day gets a 30-point header, and viewForHeader fills it with an empty view.
    return 30;
}

// On the own page every footer is 0. With a single day, only section 0 gets the bar's height.
double SqUserCenterViewController::heightForFooter(ui::TableView &, int section)
{
    // Another member's last day clears the bottom bar.
    return !m_isMe && section == m_days.size() - 1 ? kBottomBarHeight : 0;
}

ui::View *SqUserCenterViewController::viewForHeader(ui::TableView &, int)
{
    // A new empty view on each call.
    return new ui::View();
}

ui::View *SqUserCenterViewController::viewForFooter(ui::TableView &, int)
{
    return new ui::View();
}

void SqUserCenterViewController::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // The row index counts across seeks, comments and likes in entriesOf's order.
    const QList<const userCenterData *> entries = entriesOf(m_days.at(indexPath.section));
    // A name that no screen bears (the user centre's) opens the community's post detail.
    const QString name = ScreenRegistry::shared().contains(m_detailClassString) ? m_detailClassString
                                                                                : HelpEachDetaileViewController::kScreenName;
    // The route carries the module id, the entry's ucId as its item, and empty post-detail
    // parameters.
    Navigator::open(ScreenRoute(name).withModule(idString()).withItem(entries.at(indexPath.row)->ucId).withParameters(PostDetailScreen {}),
                    this);
}

void SqUserCenterViewController::UserCenterTableViewCellButtonClick(const ui::IndexPath &indexPath)
{
    platform::Log::line(QStringLiteral("check more"));
    // The cell's row may be of rows the table no longer shows.
    const userCenterDataModel *shown = m_days.value(indexPath.section);
    // A section that no longer exists ends the tap quietly.
    if (!shown)
        return;
    const userCenterDataModel &day = *shown;
    const QList<const userCenterData *> entries = entriesOf(day);
    if (indexPath.row < 0 || indexPath.row >= entries.size())
        return;
    const QString type = entries.at(indexPath.row)->ucType;
    // "text" entries are asked for as "seekhelp"; "comment" and "zan" pass unchanged. The time is
    // built as "year-month-day" from the day's own texts.
    const QString requestType = type == QLatin1String("text") ? QStringLiteral("seekhelp") : type;
    const MemberListScreen lists = MemberListScreen()
                                       .setType(QStringLiteral("other"))
                                       .setTime(QStringLiteral("%1-%2-%3").arg(day.yearStr, day.monthStr, day.dayStr))
                                       .setUserId(m_userId)
                                       .setRequestType(requestType)
                                       .setDetailClassString(m_detailClassString);
    Navigator::open(ScreenRoute(kMemberLists).withParameters(lists), this);
}

void SqUserCenterViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // Other scroll views that report to this screen are ignored.
    if (&scrollView != m_table.data())
        return;
    const QPointF offset = scrollView.contentOffset();
    if (m_headerView)
        m_headerView->layoutHeaderViewForScrollViewOffset(offset);
    applyBarLook(offset.y());
}

void SqUserCenterViewController::applyBarLook(double y)
{
    const QPointF offset(0, y);
    // At or beyond kBarFadeDistance the bar is opaque and shows the member's name as its title.
    // Below it the alpha grows linearly: half the distance gives 0.5, and a negative offset when
    // pulled down gives 0.
    const bool shown = offset.y() >= kBarFadeDistance;
    if (ui::View *bar = topBar().view())
        bar->setAlpha(shown ? 1.0 : std::max(0.0, offset.y() / kBarFadeDistance));
    topBar().setTitle(shown && m_headerView ? m_headerView->sqNameLabel()->text() : QString());
    const ui::Image more = cells::packaged(shown ? QStringLiteral("more.png") : QStringLiteral("Smore.png"));
    topBar().resetButtonFilled(TopBar::Side::Right, more, more);
}

// The bottom bar: follow and the member's profile

void SqUserCenterViewController::updateFooterView()
{
    ui::View *bar = m_footerView;
    if (!bar)
        return;
    // The own page never shows the bar.
    if (m_isMe) {
        bar->setHidden(true);
        return;
    }
    const QJsonObject friendship = m_targetUser.value(QStringLiteral("friendship")).toObject();
    // A blacklisted member's bar is gone for the rest of the page's life.
    if (m_blacklisted || flagOf(friendship, QStringLiteral("isBlack"))) {
        m_blacklisted = true;
        bar->setHidden(true);
        return;
    }
    bar->setHidden(false);
    // Three looks. Followed and fan gives "互相关注". Followed only gives "已关注". Anything else,
    // including fan only, gives the red "关注".
    const bool followed = flagOf(friendship, QStringLiteral("isFollowed"));
    const bool fan = flagOf(friendship, QStringLiteral("isFans"));
    QString title = QStringLiteral(" 关注");
    QColor colour = kFollowRed;
    QString icon = QStringLiteral("bv_page_icon_follow");
    if (followed && fan) {
        title = QStringLiteral(" 互相关注");
        colour = kBarGrey;
        icon = QStringLiteral("bv_page_icon_each");
    } else if (followed) {
        title = QStringLiteral(" 已关注");
        colour = kBarGrey;
        icon = QStringLiteral("bv_page_icon_added");
    }
    m_btnCare->setTitle(title);
    m_btnCare->setTitleColor(colour);
    m_btnCare->setImage(cells::packaged(icon));
    m_btnInfo->setTitle(QStringLiteral(" 用户信息"));
    m_btnInfo->setImage(cells::packaged(QStringLiteral("bv_page_menu_info")));
}

void SqUserCenterViewController::careOrCancel()
{
    const QJsonObject friendship = m_targetUser.value(QStringLiteral("friendship")).toObject();
    // Any "isFollowed" other than 1, missing included, sends a follow; 1 sends a cancel.
    sendCare(integerOf(friendship.value(QStringLiteral("isFollowed"))) != 1);
}

void SqUserCenterViewController::sendCare(bool follow)
{
    // With an invalid address the method returns before the HUD appears.
    const CommunityAddress::Result address = follow ? CommunityAddress::addAttention() : CommunityAddress::cancelAttention();
    if (!address.isValid())
        return;
    if (m_loadingHUD) {
        m_loadingHUD->setLabelText(QString());
        m_loadingHUD->show(true);
    }
    // The handle is kept in m_careRequest. The answer goes to careAnswered along with the
    // direction that was asked.
    m_careRequest = KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("POST"),
        QJsonObject { { QStringLiteral("accessToken"), memberToken() }, { QStringLiteral("friendId"), m_userId } },
        ReplyRule::CodeOptional,
        [this, follow](const ReplyEnvelope &reply, const HttpError &error) { careAnswered(follow, reply, error); });
}

void SqUserCenterViewController::careAnswered(bool follow, const ReplyEnvelope &reply, const HttpError &error)
{
    // The HUD is hidden first, whatever the outcome.
    if (m_loadingHUD)
        m_loadingHUD->hide(true);
    if (error.isError()) {
        // Either way a transfer that failed says so.
        notice().show(QString(), QStringLiteral("网络异常"));
        return;
    }
    // Checked in order: a failed transfer, a reply that is not an object, then a server refusal
    // shown with its msg. Local state changes only after all three pass.
    if (!reply.isObject()) {
        notice().show(QString(), QStringLiteral("操作失败"));
        return;
    }
    if (!reply.isSuccess()) {
        notice().show(QString(), reply.msg);
        return;
    }
    // Success changes only the local copy: "isFollowed" becomes 1 or 0, "isFans" stays, and the
    // bar is redrawn from it without fetching the page again.
    QJsonObject friendship = m_targetUser.value(QStringLiteral("friendship")).toObject();
    friendship.insert(QStringLiteral("isFollowed"), follow ? 1 : 0);
    m_targetUser.insert(QStringLiteral("friendship"), friendship);
    updateFooterView();
    notice().show(QString(), follow ? QStringLiteral("关注成功") : QStringLiteral("已取消关注"));
}

void SqUserCenterViewController::goToBrimvaleVipCenter()
{
    // The own page opens its own info only while signed in. Another member's page opens that
    // member's info with their id, with no sign-in check.
    if (m_isMe) {
        if (SignInFacts::current().signedIn)
            Navigator::open(ScreenRoute(QStringLiteral("BVMyInfoViewController")), this);
        else
            notice().show(QStringLiteral("请登录"), QString());
        return;
    }
    Navigator::open(ScreenRoute(QStringLiteral("BVUserInfoViewController")).withItem(m_userId), this);
}

// The list menu and the related-to-me button

ui::Window *SqUserCenterViewController::appWindow() const
{
    AppDelegate *app = AppDelegate::shared();
    // Prefers the app delegate's window and falls back to the key window.
    if (app && app->window())
        return app->window();
    return ui::Window::keyWindow();
}

void SqUserCenterViewController::didTopRightButtonTouched(ui::Button *)
{
    // The titles' indexes match the type lists in listViewButtonClick. Own page: 0 "我的消息" opens
    // aboutMe, 1 comment, 2 zan, 3 text, and 4 "取消" is out of range, so nothing happens. Other
    // member: 0 text, 1 comment, 2 zan, 3 "取消" nothing.
    const QStringList titles = m_isMe ? QStringList { QStringLiteral("我的消息"), QStringLiteral("我评论的"), QStringLiteral("我赞过的"),
                                                      QStringLiteral("我的帖子"), QStringLiteral("取消") }
                                      : QStringList { QStringLiteral("Ta的帖子"), QStringLiteral("Ta评论的"),
                                                      QStringLiteral("Ta赞过的"), QStringLiteral("取消") };
    auto *list = new ListView(titles);
    list->setDelegate(this);
    list->showListViewWithView(appWindow());
    m_listView = list;
}

void SqUserCenterViewController::listViewButtonClick(int index, ListView *view)
{
    // The list is hidden first, whichever entry was chosen.
    if (view)
        view->hiddenListView();
    // The picture list is told apart by m_picPickerView: 0 opens the camera, 1 the photo library,
    // and "取消" does nothing.
    if (view && view == m_picPickerView.data()) {
        if (index == 0)
            picturepick::present(this, this, ui::ImagePickerSourceType::Camera);
        else if (index == 1)
            picturepick::present(this, this, ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    static const QStringList own { QStringLiteral("aboutMe"), QStringLiteral("comment"), QStringLiteral("zan"), QStringLiteral("text") };
    static const QStringList other { QStringLiteral("text"), QStringLiteral("comment"), QStringLiteral("zan") };
    const QStringList &types = m_isMe ? own : other;
    if (index >= 0 && index < types.size())
        openLists(types.at(index));
}

void SqUserCenterViewController::openLists(const QString &type)
{
    MemberListScreen lists;
    lists.setType(type).setDetailClassString(m_detailClassString);
    // "aboutMe" carries no user id; every other kind carries this page's member.
    if (type != QLatin1String("aboutMe"))
        lists.setUserId(m_userId);
    Navigator::open(ScreenRoute(kMemberLists).withModule(idString()).withParameters(lists), this);
}

void SqUserCenterViewController::headerViewButtonDidClick(ui::Button *button)
{
    if (!button || button->tag() != ParallaxHeaderView::AboutMeTag || !m_headerView)
        return;
    platform::Log::line(QStringLiteral("about me"));
    // The badge is hidden and the count cleared before the list opens. applyRelatedCount shows
    // them again from the next page's "relatemeNum".
    m_headerView->aboutMeBtn()->setHidden(true);
    m_headerView->aboutMeCount()->setHidden(true);
    m_relaNum.clear();
    openLists(QStringLiteral("aboutMe"));
}

// The header's picture (own page)

void SqUserCenterViewController::changeHeadViewBackgroundViewImage()
{
    // Only the own page can change its header picture.
    if (!m_isMe)
        return;
    auto *list = new ListView({ QStringLiteral("拍照"), QStringLiteral("从相册选择"), QStringLiteral("取消") });
    list->setDelegate(this);
    list->showListViewWithView(appWindow());
    m_picPickerView = list;
}

bool SqUserCenterViewController::didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info)
{
    const ui::Image picked = picturepick::pickedImage(info);
    // An empty pick leaves the header as it was and uploads nothing. Either way the picker is
    // closed and true returned.
    if (!picked.isNull() && m_headerView) {
        // Resized to the header's size and shown at once, before the upload answers, then encoded
        // as PNG in memory.
        const QImage cropped = UIImageExtend::resizeLocalImageWithSize(picked.image(), m_headerView->size());
        m_headerView->setHeaderImage(ui::Image(cropped));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        cropped.save(&buffer, "PNG");
        sendHeadImageRequestPost(png);
    }
    picturepick::close(picker);
    return true;
}

bool SqUserCenterViewController::didCancel(ui::ImagePickerController &picker)
{
    picturepick::close(picker);
    return true;
}

void SqUserCenterViewController::sendHeadImageRequestPost(const QByteArray &png)
{
    const CommunityAddress::Result address = CommunityAddress::headerBackground();
    if (!address.isValid())
        return;
    if (m_loadingHUD) {
        m_loadingHUD->setLabelText(QStringLiteral("正在上传..."));
        m_loadingHUD->show(true);
    }
    QVariantMap medias;
    // A null PNG sends the form without its image entry.
    if (!png.isNull()) {
        medias.insert(KWRequest::imageMediaTypeKey,
                      QVariantMap { { QStringLiteral("key"), QStringLiteral("background") }, { QStringLiteral("value"), png } });
    }
    // The HUD is the window's, so the outcome shows even after the page has gone.
    QPointer<ui::HUD> hud = m_loadingHUD.data();
    m_uploadRequest = KWRequest::sharedRequestInstance().upload(
        address.url, QJsonObject { { QStringLiteral("accessToken"), memberToken() } }, medias, KWRequest::MediaMode::Single, {},
        ReplyRule::CodeOptional, [hud](const ReplyEnvelope &reply, const HttpError &error) {
            // The label defaults to "上传失败". A failed transfer is only logged, a server error shows
            // its msg, and "上传成功" needs a success whose data object holds a "background" object;
            // any other reply keeps the failure text.
            QString label = QStringLiteral("上传失败");
            if (error.isError()) {
                platform::Log::line(QStringLiteral("请求失败"));
            } else if (reply.isServerError()) {
                label = reply.msg;
            } else if (reply.isSuccess() && reply.data.isObject()
                       && reply.data.toObject().value(QStringLiteral("background")).isObject()) {
                label = QStringLiteral("上传成功");
            }
            if (hud) {
                hud->setLabelText(label);
                // The message stays for kUploadMessageSeconds before the HUD hides.
                hud->hide(true, kUploadMessageSeconds);
            }
        });
}
