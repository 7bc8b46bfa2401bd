/*
 * Lists the member's fans. BVMyFansCell fills the shared member row and downloads each fan's
 * avatar. The controller is its own table data source and delegate and keeps the rows in m_fans,
 * which the PagedTable fills through applyPage. viewDidAppear calls loadData(true), which shows
 * the loading logo and loads the first page; loadData(false) asks for the next one. onEnded turns
 * each outcome into hiding the logo and an alert, and the refresh-header calls are forwarded to
 * the list.
 */
#include "account/BVMyFansViewController.h"

#include "account/AccountScreenKit.h"
#include "widgets/BVSettingItemCell.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QUrl>

// Row.

void BVMyFansCell::setData(const QVariant &value)
{
    const QJsonObject fan = value.toJsonObject();
    showMember(fan, QStringLiteral("nickName"));
    const QJsonValue avatar = fan.value(QStringLiteral("avatar"));
    // A 100x100 address for an avatar object, otherwise empty. An empty address returns here with
    // the sqHead image that showMember set.
    m_avatarUrl = avatar.isObject() ? CommonFun::setImageUrl(avatar, QSizeF(100, 100)) : QString();
    if (m_avatarUrl.isEmpty())
        return;
    // The url is captured and compared with m_avatarUrl when the image arrives. If the reused cell
    // has moved on to another fan meanwhile, the late image is dropped.
    const QString url = m_avatarUrl;
    screenkit::imageDownloader().downloadImage(url, platform::guard(this, [this, url](const QImage &image, HttpError *, bool) {
        if (!image.isNull() && m_avatarUrl == url)
            m_ivAvatar->setImage(ui::Image(image));
    }));
}

// The screen.

BVMyFansViewController::BVMyFansViewController()
    : m_list(&BVMyFansViewController::pageRequest,
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); })
{
    // m_fans is handed to the list before anything is attached or loaded.
    m_list.setRows(&m_fans);
    PagedLoader &loader = m_list.loader();
    loader.rule = ReplyRule::CodeRequired;
    // Each page is stored under its address; nothing reads it back first.
    loader.cache = PagedLoader::Cache::WriteOnly;
    // The server marks no end: a pull-up always asks from the rows shown.
    loader.endsOnEmptyPage = false;
    loader.onServerError = [this](qint64, const QString &msg) { notice().show(QString(), msg); };
    loader.onTransportError = [this](const HttpError &) { notice().show(QString(), QStringLiteral("网络异常")); };
    // The screen's looks are its loading logo over the view and its alerts, nothing else.
    m_list.presentLook = [](PagedTable::Look) {};
    // Only a head pull shows the logo; a pull-up at the foot does not.
    m_list.onPull = [this](bool head) {
        if (head)
            loadState().showLoading(view());
    };
    // Applied and ServerError only hide the logo. NoReply and NotAPage also show kNoVerdictText.
    // Offline only alerts and leaves the logo as it is, and any other outcome does nothing.
    m_list.onEnded = [this](PagedLoader::Page, PagedLoader::Outcome outcome) {
        using Outcome = PagedLoader::Outcome;
        switch (outcome) {
        case Outcome::Applied:
        case Outcome::ServerError:
            loadState().hideLoading();
            break;
        case Outcome::NoReply:
        case Outcome::NotAPage:
            loadState().hideLoading();
            notice().show(QString(), MemberRequest::kNoVerdictText);
            break;
        case Outcome::Offline:
            notice().show(QString(), QStringLiteral("网络异常"));
            break;
        default:
            break;
        }
    };
}

PagedLoader::Request BVMyFansViewController::pageRequest(int from)
{
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    platform::Log::addSecretValue(token);
    PagedLoader::Request request;
    // The two-argument arg fills %1 and %2, and the next two fill %3 and %4. The token is
    // percent-encoded into the path, and the third page asks start=40&count=20.
    request.address = QStringLiteral("%1/member/getfriendlist/%2?type=my_fans&start=%3&count=%4")
                          .arg(BVHttp::clientApiBase(), QString::fromLatin1(QUrl::toPercentEncoding(token)))
                          .arg(from)
                          .arg(kPageSize);
    return request;
}

std::optional<int> BVMyFansViewController::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    // The rows drawn stay until the first page arrives; a refresh starts them anew.
    QList<QJsonValue> page;
    // Fans are read from data.friendList and entries that are not objects are skipped. Twenty
    // entries with one null give 19 rows.
    for (const QJsonValue &fan : data.toObject().value(QStringLiteral("friendList")).toArray()) {
        if (fan.isObject())
            page.append(fan);
    }
    // Cache and Server pages replace the rows; only NextPage appends.
    if (source == PagedLoader::Source::NextPage)
        m_fans.append(page);
    else
        m_fans.replace(page);
    // The count is of kept rows, not of raw entries.
    return int(page.size());
}

void BVMyFansViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, theme::groupedBackground(), QStringLiteral("我的粉丝"));
    const QSizeF screen = platform::Device::current().screenSize();
    KWCoveredTableView *table = PagedTable::makeTable(*this, QRectF(QPointF(0, 0), screen), 64, this, this);
    m_dataTableView = table;
    // The top cover takes the view's background colour.
    table->setTopCoverColor(view()->backgroundColor());
    PagedTable::placeUnderTopBar(*this, table);
    m_list.attach(table);
}

void BVMyFansViewController::viewDidAppear(bool animated)
{
    QBCommonViewController::viewDidAppear(animated);
    loadData(true);
}

void BVMyFansViewController::loadData(bool isRefresh)
{
    if (!isRefresh) {
        m_list.loadNext();
        return;
    }
    // The logo shows before the load starts; onEnded hides it again.
    loadState().showLoading(view());
    m_list.load();
}

int BVMyFansViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_fans.size());
}

ui::TableViewCell *BVMyFansViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // All fan rows share the id from getId. A new cell is made when none can be reused.
    auto *cell = dynamic_cast<BVMyFansCell *>(tableView.dequeueReusableCell(BVMyFansCell::getId({})));
    if (!cell)
        cell = new BVMyFansCell;
    cell->setData(m_fans.at(indexPath.row).toObject());
    return cell;
}

double BVMyFansViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return BVMyFansCell::getHeight({});
}

double BVMyFansViewController::heightForHeader(ui::TableView &, int)
{
    // Header and footer heights follow the covered table's cover heights, and are 0 once the table
    // is gone.
    return m_dataTableView ? m_dataTableView->topCoverHeight() : 0;
}

double BVMyFansViewController::heightForFooter(ui::TableView &, int)
{
    return m_dataTableView ? m_dataTableView->bottomCoverHeight() : 0;
}

void BVMyFansViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Opens the fan's profile with the row's object, then deselects the row with animation.
    const QJsonObject fan = m_fans.at(indexPath.row).toObject();
    Navigator::open(ScreenRoute(QStringLiteral("BVUserInfoViewController")).withParameters(MemberProfileScreen { fan }),
                    this);
    tableView.deselectRow(indexPath, true);
}

void BVMyFansViewController::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    m_list.refreshTableHeaderDidTriggerRefresh(view);
}

std::optional<bool> BVMyFansViewController::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    return m_list.refreshTableHeaderDataSourceIsLoading(view);
}

std::optional<QDateTime> BVMyFansViewController::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    // Always reports the current time as the last update.
    return platform::Scheduler::instance().currentDateTime();
}
