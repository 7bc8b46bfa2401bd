/*
 * Shows the member's blacklist through a PagedTable over a BVTableView. The constructor sets the
 * loader's reply rule, page size and error handlers. viewDidLoad makes the table and attaches the
 * list, and every viewDidAppear asks the table to loadData. The table's load comes back through
 * bvTableViewDataLoad to the list, which takes each request from pageRequest and hands each reply
 * to applyPage. Every failure shows a toast and marks the table failed. BVMyBlackCell draws one
 * entry with a constraint layout.
 */
#include "account/BVMyBlackViewController.h"

#include "account/AccountScreenKit.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/config/BVConfig.h"
#include "core/image/BVImageLoader.h"
#include "core/net/BVHttp.h"
#include "core/net/BVHttpTool.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/Json.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"
#include "platform/layout/ConstraintMaker.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

// Read from user defaults on every call, so each page uses whichever token is stored at that
// moment.
QString token()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

// The cache key of the list: its address with the member's token, which the store's key rule
// replaces by the member's stand-in, so one member never sees another's cached list.
QString cacheUrl()
{
    return BVMyBlackViewController::listUrl() + QStringLiteral("?accessToken=") + token();
}

} // namespace

// Row.

BVMyBlackCell::BVMyBlackCell(const QString &reuseIdentifier)
    : BVTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    m_ivAvatar = new ui::ImageView;
    m_ivAvatar->setCornerRadius(25);
    m_ivAvatar->setClipsToBounds(true);
    m_ivAvatar->setImage(TopBar::packagedImage(QStringLiteral("sqHead")));
    content->addSubview(m_ivAvatar);
    m_laNickName = new ui::Label;
    content->addSubview(m_laNickName);
    auto *line = new ui::View;
    line->setBackgroundColor(theme::separator());
    content->addSubview(line);
    ui::View *avatar = m_ivAvatar;
    // The avatar is pinned 10 in from the left, top and bottom at 50x50, which makes the content
    // 70 high. A radius of 25, half of 50, makes it round.
    ui::makeConstraints(m_ivAvatar, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(content->leftAnchor()).offset(10);
        make.top().equalTo(content->topAnchor()).offset(10);
        make.bottom().equalTo(content->bottomAnchor()).offset(-10);
        make.size().equalTo(QSizeF(50, 50));
    });
    // The name starts 10 right of the avatar and is centred vertically in the content.
    ui::makeConstraints(m_laNickName, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(avatar->rightAnchor()).offset(10);
        make.centerY().equalTo(content);
    });
    ui::makeConstraints(line, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(content->leftAnchor());
        make.width().equalTo(content->widthAnchor());
        make.height().equalTo(1);
        // The separator is 1 high across the whole width, its bottom 1 point above the content's
        // bottom.
        make.bottom().equalTo(content->bottomAnchor()).offset(-1);
    });
}

void BVMyBlackCell::setData(const QVariant &value, const ui::IndexPath &)
{
    const QJsonObject item = value.toJsonObject();
    m_laNickName->setText(platform::json::textOrEmpty(item.value(QStringLiteral("nickName"))));
    // Reset before any load, so a reused row never shows the previous entry's avatar.
    m_ivAvatar->setImage(TopBar::packagedImage(QStringLiteral("sqHead")));
    const QJsonValue avatar = item.value(QStringLiteral("avatar"));
    // Only an avatar object is turned into an 80x80 image address. Anything else leaves sqHead in
    // place.
    if (avatar.isObject())
        BVImageLoader::loadImageView(m_ivAvatar, CommonFun::setImageUrl(avatar, QSizeF(80, 80)), QStringLiteral("Images/sqHead"));
}

// The screen.

QString BVMyBlackViewController::listUrl()
{
    return BVHttp::clientApiBase() + QStringLiteral("/member/blacklist/getlist");
}

BVMyBlackViewController::BVMyBlackViewController()
    : m_list(&BVMyBlackViewController::pageRequest,
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); })
{
    PagedLoader &loader = m_list.loader();
    // Replies are read under the RequestTool rule, and pages hold kPageSize rows.
    loader.rule = ReplyRule::RequestTool;
    loader.pageSize = kPageSize;
    // A server error toasts the server's own message. A transport error toasts the message for its
    // error type.
    loader.onServerError = [this](qint64, const QString &msg) { showFailure(msg); };
    loader.onTransportError = [this](const HttpError &error) {
        showFailure(BVHttpTool::messageOfType(BVHttpTool::typeOfError(error)));
    };
    m_list.onEnded = [this](PagedLoader::Page, PagedLoader::Outcome outcome) {
        // With nothing shown and no network nothing is asked; the toast is the one a failed
        // request would have shown.
        if (outcome == PagedLoader::Outcome::Offline)
            showFailure(BVHttpTool::messageOfType(BVHttpTool::NetworkError));
    };
}

// The token is registered with the log as a secret value before it goes into the parameters.
PagedLoader::Request BVMyBlackViewController::pageRequest(int from)
{
    const QString memberToken = token();
    platform::Log::addSecretValue(memberToken);
    PagedLoader::Request request;
    request.address = listUrl();
    // start is the row offset and count the page size; with 20 rows a page, the third page asks
    // start=40, count=20.
    request.parameters = {
        { QStringLiteral("accessToken"), memberToken },
        { QStringLiteral("start"), QString::number(from) },
        { QStringLiteral("count"), QString::number(kPageSize) },
    };
    request.cacheKey = cacheUrl();
    return request;
}

std::optional<int> BVMyBlackViewController::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    // Once the table is gone nothing is applied and no count is returned.
    if (!m_dataTableView)
        return std::nullopt;
    // A data that is not a list is an empty page; a stored page shows only when it has rows.
    const QVariantList items = data.toArray().toVariantList();
    switch (source) {
    case PagedLoader::Source::Cache:
        if (items.isEmpty())
            return std::nullopt;
        m_dataTableView->resetData(items, false);
        break;
    case PagedLoader::Source::Server:
        // A server first page replaces the rows and a next page appends to them.
        m_dataTableView->resetData(items, true);
        break;
    case PagedLoader::Source::NextPage:
        m_dataTableView->appendData(items, true);
        break;
    }
    // Returns the number of rows in the page, e.g. 20 for a full page or 3 for a short last one.
    return int(items.size());
}

void BVMyBlackViewController::showFailure(const QString &text)
{
    // The latest toast is kept so toast() can return it.
    m_toast = screenkit::showToast(view(), text);
    if (m_dataTableView)
        m_dataTableView->showFail();
}

void BVMyBlackViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, Qt::white, QStringLiteral("黑名单"));
    const QSizeF screen = platform::Device::current().screenSize();
    // The configured theme colour, or white when none is set.
    const QColor theme = BVConfig::shareInstance().getThemeUIColor().value_or(QColor(Qt::white));
    m_dataTableView = new BVTableView(QRectF(QPointF(0, 0), screen), theme);
    ui::View *bar = topBar().view();
    const double barBottom = bar ? bar->frame().bottom() : 64;
    // The table covers the whole screen. The top inset keeps the first row below the bar, which is
    // taken as 64 high when there is no bar view.
    m_dataTableView->setContentInset(ui::EdgeInsets { barBottom, 0, 0, 0 });
    m_dataTableView->registerClass([] { return new BVMyBlackCell; });
    m_list.attach(m_dataTableView.data());
    // A row opens BVUserInfoViewController with the row's whole object as its MemberProfileScreen
    // parameter.
    m_dataTableView->setItemClickAction(platform::guard(this, [this](const QVariant &item, const ui::IndexPath &) {
        Navigator::open(ScreenRoute(QStringLiteral("BVUserInfoViewController"))
                            .withParameters(MemberProfileScreen { item.toJsonObject() }),
                        this);
    }));
    // The table goes beneath the bar so the bar stays drawn over scrolled rows.
    if (bar)
        view()->insertSubviewBelow(m_dataTableView, bar);
    else
        view()->addSubview(m_dataTableView);
}

void BVMyBlackViewController::viewDidAppear(bool animated)
{
    QBCommonViewController::viewDidAppear(animated);
    // Loads on every appearance, so the list is fetched again after returning from a profile.
    if (m_dataTableView)
        m_dataTableView->loadData();
}

void BVMyBlackViewController::bvTableViewDataLoad(BVTableView *tableView, bool isRefresh)
{
    // The table's data load is passed straight to the list, which keeps the paging state.
    m_list.bvTableViewDataLoad(tableView, isRefresh);
}
