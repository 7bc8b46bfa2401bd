#include "account/BVMyBlackViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVUserInfoViewController.h"

#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/config/BVConfig.h"
#include "core/image/BVImageLoader.h"
#include "core/net/BVHttp.h"
#include "core/net/BVHttpTool.h"
#include "core/store/DataManage.h"
#include "shell/QBCommonViewController.h"

#include "platform/Device.h"
#include "platform/Guard.h"
#include "platform/Json.h"
#include "platform/HUD.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/layout/ConstraintMaker.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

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
    m_ivAvatar->setImage(QBCommonViewController::packagedImage(QStringLiteral("sqHead")));
    content->addSubview(m_ivAvatar);
    m_laNickName = new ui::Label;
    content->addSubview(m_laNickName);
    auto *line = new ui::View;
    line->setBackgroundColor(theme::separator());
    content->addSubview(line);
    ui::View *avatar = m_ivAvatar;
    ui::makeConstraints(m_ivAvatar, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(content->leftAnchor()).offset(10);
        make.top().equalTo(content->topAnchor()).offset(10);
        make.bottom().equalTo(content->bottomAnchor()).offset(-10);
        make.size().equalTo(QSizeF(50, 50));
    });
    ui::makeConstraints(m_laNickName, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(avatar->rightAnchor()).offset(10);
        make.centerY().equalTo(content);
    });
    ui::makeConstraints(line, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(content->leftAnchor());
        make.width().equalTo(content->widthAnchor());
        make.height().equalTo(1);
        make.bottom().equalTo(content->bottomAnchor()).offset(-1);
    });
}

void BVMyBlackCell::setData(const QVariant &value, const ui::IndexPath &)
{
    const QJsonObject item = value.toJsonObject();
    m_laNickName->setText(platform::json::textOrEmpty(item.value(QStringLiteral("nickName"))));
    m_ivAvatar->setImage(QBCommonViewController::packagedImage(QStringLiteral("sqHead")));
    const QJsonValue avatar = item.value(QStringLiteral("avatar"));
    if (avatar.isObject())
        BVImageLoader::loadImageView(m_ivAvatar, CommonFun::setImageUrl(avatar, QSizeF(80, 80)), QStringLiteral("Images/sqHead"));
}

// The screen.

QString BVMyBlackViewController::listUrl()
{
    return BVHttp::clientApiBase() + QStringLiteral("/member/blacklist/getlist");
}

void BVMyBlackViewController::initNavigationBar()
{
    BVSimpleViewController::initNavigationBar();
    navigationBar()->setTitle(QStringLiteral("黑名单"));
}

void BVMyBlackViewController::viewDidLoad()
{
    BVSimpleViewController::viewDidLoad();
    const QSizeF screen = platform::Device::current().screenSize();
    const QColor theme = BVConfig::shareInstance().getThemeUIColor().value_or(QColor(Qt::white));
    m_dataTableView = new BVTableView(QRectF(QPointF(0, 0), screen), theme);
    const double barBottom = navigationBar() ? navigationBar()->frame().bottom() : 64;
    m_dataTableView->setContentInset(ui::EdgeInsets { barBottom, 0, 0, 0 });
    m_dataTableView->registerClass([] { return new BVMyBlackCell; });
    m_dataTableView->setDataDelegate(this);
    m_dataTableView->setItemClickAction(platform::guard(this, [this](const QVariant &item, const ui::IndexPath &) {
        if (ui::NavigationController *navigation = accountkit::rootNavigation(this))
            navigation->pushViewController(new BVUserInfoViewController(item.toJsonObject()), true);
    }));
    if (navigationBar())
        view()->insertSubviewBelow(m_dataTableView, navigationBar());
    else
        view()->addSubview(m_dataTableView);
}

void BVMyBlackViewController::viewDidAppear(bool animated)
{
    BVSimpleViewController::viewDidAppear(animated);
    if (m_dataTableView)
        m_dataTableView->loadData();
}

void BVMyBlackViewController::bvTableViewDataLoad(BVTableView *tableView, bool isRefresh)
{
    if (isRefresh) {
        const QJsonValue cached = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, cacheUrl());
        if (cached.isArray() && !cached.toArray().isEmpty())
            tableView->resetData(cached.toArray().toVariantList(), false);
    }
    const QString memberToken = token();
    platform::Log::addSecretValue(memberToken);
    const QJsonObject parameters {
        { QStringLiteral("accessToken"), memberToken },
        { QStringLiteral("start"), QString::number(isRefresh ? 0 : tableView->getItemsConut()) },
        { QStringLiteral("count"), QString::number(kPageSize) },
    };
    QPointer<BVMyBlackViewController> self(this);
    QPointer<BVTableView> table(tableView);
    const QString key = cacheUrl();
    BVHttpTool::get(
        listUrl(), parameters,
        [self, table, isRefresh, key](int, const QString &, const QJsonValue &data) {
            const QJsonArray items = data.toArray();
            DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, key, items);
            if (!self || !table)
                return;
            if (isRefresh)
                table->resetData(items.toVariantList(), true);
            else
                table->appendData(items.toVariantList(), true);
        },
        [self, table](int, const QString &msg) {
            if (!self || !table)
                return;
            self->m_toast = accountkit::showToast(self->view(), msg);
            // A list that never loaded counts as empty, so the no-network tip covers it.
            if (table->getItemsConut() < 0)
                table->resetData({}, false);
            table->showFail();
        });
}
