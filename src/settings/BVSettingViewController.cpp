/*
 * Builds the settings screen as a three-section table: an optional header row, a list of menu rows
 * with null entries as group dividers, and a footer that opens the statement box. viewDidLoad must
 * run first: it lays out the top bar, table and member header, then builds m_settingItems in
 * display order and creates the statement box. initData fills the weather and cache values into
 * the shared row models, so a reload shows them. The statement box flows from the footer delegate
 * to showing the box, then to sendButtonClick, which submits through settingskit, then to
 * sendJuBaoToService, which posts the text. dropReport keeps at most one report request and its
 * HUD alive.
 */
#include "settings/BVSettingViewController.h"

#include "core/Theme.h"
#include "settings/AppCache.h"
#include "settings/MyQrcodeView.h"
#include "settings/SettingViewController.h"
#include "shell/ScreenKit.h"

#include "widgets/BVSettingItemCell.h"

#include "shell/AppDelegate.h"
#include "shell/GuidanceViewController.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"
#include "shell/ScreenRoute.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/net/KWRequest.h"

#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Keyboard.h"
#include "platform/text/TextView.h"
#include "platform/views/Animation.h"

#include <QtCore/QUrl>

namespace {

// Reads a switch under "extras" in the system configuration. A bool is taken as is. A string
// counts when its trimmed text starts with Y, y, T or t, or when its integer reading is non-zero,
// so "yes" and "1" turn it on and "0" or "" do not. Any other value goes through doubleValue and
// counts when non-zero.
bool extrasSwitch(const char *key)
{
    const QJsonValue value = Json_Decoder::get_systemConfigure().value(QStringLiteral("extras")).toObject().value(QLatin1String(key));
    if (value.isBool())
        return value.toBool();
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        return !text.isEmpty() && (QStringLiteral("YyTt").contains(text.at(0)) || platform::json::integerValue(value) != 0);
    }
    return platform::json::doubleValue(value) != 0;
}

} // namespace

// Type 0 uses the full screen width and type 1 uses 80% of it; on a 375-wide screen type 1 gives
// 300. Every view below is laid out with m_width.
BVSettingViewController::BVSettingViewController(int type)
    : m_type(type), m_width(platform::Device::current().screenSize().width() * (type == 0 ? 1.0 : 0.8))
{
}

BVSettingViewController::~BVSettingViewController()
{
    // Cancels a report still on its way and hides its HUD before the statement box it reads from
    // is destroyed.
    dropReport();
    settingskit::destroyStatementBox(m_box);
}

// Each row's selector calls the given member on this controller, so the item must not outlive it;
// the items are held in m_settingItems.
BVSettingItem BVSettingViewController::row(const QString &icon, const QString &label, void (BVSettingViewController::*action)())
{
    auto item = std::make_shared<BVSettingItemModel>();
    item->cellType = BVSettingItemModel::Arrow;
    item->icon = icon;
    item->label = label;
    item->selector = [this, action](const ui::IndexPath &) { (this->*action)(); };
    return item;
}

void BVSettingViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // The base header height; the top bar's bottom is added below. With the bar at y 20 and 44
    // high, type 0 gives 214; type 1 collapses the bar to height 0, giving 170.
    m_headerHeight = 150;
    view()->setBackgroundColor(theme::groupedBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("设置"));
    ui::View *top = topBar().view();
    if (top) {
        top->setBackgroundColor(Qt::transparent);
        // The narrow layout hides the top bar, so the member header takes the top of the screen.
        if (m_type == 1) {
            QRectF frame = top->frame();
            frame.setHeight(0);
            top->setFrame(frame);
            top->setHidden(true);
        }
        m_headerHeight += top->frame().y() + top->frame().height();
    }
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();

    // The table starts under the top bar and fills the rest of the screen height; with the bar
    // collapsed this is only the bar's y.
    const double B = top ? top->frame().bottom() : 0;
    m_settingTable = new ui::TableView(QRectF(0, B, m_width, platform::Device::current().screenSize().height() - B),
                                       ui::TableViewStyle::Plain);
    m_settingTable->setBackgroundColor(Qt::transparent);
    m_settingTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_settingTable->setDataSource(this);
    m_settingTable->setDelegate(this);
    if (top)
        view()->insertSubviewBelow(m_settingTable, top);
    else
        view()->addSubview(m_settingTable);

    m_userInfoView = new BVSettingUserInfoView(QRectF(0, 0, m_width, m_headerHeight));
    m_userInfoView->setHost(this);
    // In type 1 the member header sits above the table, over the transparent 150-high header row.
    // In type 0 it is hidden and placed below the table, and that row has height 0.
    if (m_type == 1)
        view()->insertSubviewAbove(m_userInfoView, m_settingTable);
    else
        m_userInfoView->setHidden(true), view()->insertSubviewBelow(m_userInfoView, m_settingTable);

    // m_hasGuidence has to be known before the list is built, since it decides whether the guide
    // row is added.
    checkGuide();
    m_settingItems.clear();
    // Null entries become 10-high divider rows. With both switches off and no guide, the list has
    // nine entries: three dividers and six rows.
    m_settingItems << nullptr;
    if (extrasSwitch("weatherInSetting")) {
        m_itemWeather = row(QStringLiteral("bv_setting_weather"), QStringLiteral("天气"), &BVSettingViewController::weather);
        m_settingItems << m_itemWeather;
    }
    if (extrasSwitch("bgManagerInSetting"))
        m_settingItems << row(QStringLiteral("bv_setting_backgroundmanager"), QStringLiteral("背景管理"),
                              &BVSettingViewController::background);
    m_settingItems << nullptr;
    m_itemCache = row(QStringLiteral("bv_setting_clear"), QStringLiteral("清除缓存"), &BVSettingViewController::clearCache);
    m_settingItems << m_itemCache
                   << row(QStringLiteral("bv_setting_feedback"), QStringLiteral("意见反馈"), &BVSettingViewController::feedback)
                   << row(QStringLiteral("bv_setting_recommend"), QStringLiteral("推荐给朋友"), &BVSettingViewController::recommend)
                   << row(QStringLiteral("bv_setting_myqr"), QStringLiteral("我的二维码"), &BVSettingViewController::qrcode)
                   << nullptr
                   << row(QStringLiteral("bv_setting_score"), QStringLiteral("给我们评分"), &BVSettingViewController::score);
    if (m_hasGuidence)
        m_settingItems << row(QStringLiteral("bv_setting_guide"), QStringLiteral("新手引导"), &BVSettingViewController::guide);
    m_settingItems << row(QStringLiteral("bv_setting_about"), QStringLiteral("关于我们"), &BVSettingViewController::aboutUs);

    // The box gets three callbacks, for hiding, sending and cancelling; sendButtonClick passes the
    // send and hide steps on to settingskit.
    m_box = settingskit::makeStatementBox(
        view()->bounds(), SettingViewController::statementText(), [this] { hiddenMoreActionView(); },
        [this] { sendButtonClick(); }, [this] { cancelButtonClick(); });
    // Runs after the list exists, because it writes into m_itemWeather and m_itemCache.
    initData();
}

void BVSettingViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // New observers are added on each appearance. While the keyboard is up the box is placed over
    // the keyboard's end frame, and once it hides the box is centred again in the view's height.
    m_showObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillShowNotification, platform::guard(this, [this](const platform::Notification &note) {
            settingskit::statementBoxOverKeyboard(m_box, note.userInfo.value(ui::Keyboard::FrameEndKey).toRectF());
        }));
    m_hideObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillHideNotification, platform::guard(this, [this](const platform::Notification &) {
            settingskit::statementBoxCentred(m_box, view()->height());
        }));
    // Refreshes the member header and the rows each time the screen comes back, for example after
    // a sign-in or a cleared cache.
    if (m_userInfoView)
        m_userInfoView->updateUserInfo();
    if (m_settingTable)
        m_settingTable->reloadData();
}

void BVSettingViewController::checkGuide()
{
    m_hasGuidence = GuidanceViewController::packagedPageCount() > 0;
}

void BVSettingViewController::initData()
{
    // m_itemWeather is null when the weather switch is off. Without good weather data the value
    // turns into a prompt and the label stays the plain "天气".
    if (m_itemWeather) {
        AppDelegate *app = AppDelegate::shared();
        m_itemWeather->value = app ? app->returnWeatherTemperature() : QString();
        if (app && app->isWeatherDataOK())
            m_itemWeather->label = QStringLiteral("%1天气").arg(app->returnWeatherCityName());
        else
            m_itemWeather->value = QStringLiteral("获取天气");
    }
    if (m_itemCache)
        m_itemCache->value = AppCache::cacheSize();
    if (m_settingTable)
        m_settingTable->reloadData();
}

int BVSettingViewController::numberOfSections(ui::TableView &)
{
    // Section 0 is the header row, section 1 the menu list and section 2 the footer.
    return 3;
}

int BVSettingViewController::numberOfRows(ui::TableView &, int section)
{
    // Only section 1 is driven by m_settingItems; the other two always have one row.
    return section == 1 ? int(m_settingItems.size()) : 1;
}

double BVSettingViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // The 150 matches the base header height, so in type 1 the rows start under the member header.
    if (indexPath.section == 0)
        return m_type == 0 ? 0 : 150;
    if (indexPath.section == 2)
        return BVSettingFooterView::kHeight;
    // value() gives a null item for a missing row, and a null item is measured as a divider.
    const BVSettingItem item = m_settingItems.value(indexPath.row);
    return item ? BVSettingItemCell::getHeight(QVariant()) : kGroupDividerHeight;
}

ui::TableViewCell *BVSettingViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        ui::TableViewCell *cell = tableView.dequeueReusableCell(QStringLiteral("header"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("header"));
            cell->setBackgroundColor(Qt::transparent);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return cell;
    }
    if (indexPath.section == 2) {
        // Any reused footer gets this controller as its delegate again, and m_footer points at the
        // footer handed out last.
        auto *footer = qobject_cast<BVSettingFooterView *>(tableView.dequeueReusableCell(QStringLiteral("footer")));
        if (!footer)
            footer = new BVSettingFooterView;
        footer->setDelegate(this);
        footer->setData(QVariant());
        m_footer = footer;
        return footer;
    }
    // A null entry is a divider, drawn as an empty cell in the light fill.
    const BVSettingItem item = m_settingItems.value(indexPath.row);
    if (!item) {
        ui::TableViewCell *divider = tableView.dequeueReusableCell(QStringLiteral("groupdivider"));
        if (!divider) {
            divider = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("groupdivider"));
            divider->setBackgroundColor(theme::lightFill());
            divider->contentView()->setBackgroundColor(theme::lightFill());
            divider->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return divider;
    }
    // Cells are reused per the model's cell id, so rows of different kinds never share a cell.
    auto *cell = qobject_cast<BVBaseTableViewCell *>(tableView.dequeueReusableCell(BVSettingItemCell::cellIdWithModel(item)));
    if (!cell)
        cell = BVSettingItemCell::initCellWithModel(item);
    cell->setData(QVariant::fromValue(item));
    return cell;
}

void BVSettingViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    // Header, footer and divider rows do nothing when tapped; the footer acts through its own
    // delegate call.
    if (indexPath.section != 1)
        return;
    const BVSettingItem item = m_settingItems.value(indexPath.row);
    if (item && item->selector)
        item->selector(indexPath);
}

void BVSettingViewController::scrollViewDidScroll(ui::ScrollView &)
{
    updateImg();
}

void BVSettingViewController::updateImg()
{
    if (!m_userInfoView || !m_settingTable)
        return;
    // When the table is pulled down past the top (y < 0), the header grows by the overscroll: a
    // header height of 170 at y = -40 becomes 210 high. When scrolling up, the header slides up by
    // y and keeps its height.
    const double y = m_settingTable->contentOffset().y();
    if (y < 0) {
        m_userInfoView->setFrame(QRectF(0, 0, platform::Device::current().screenSize().width(), m_headerHeight - y));
    } else {
        QRectF frame = m_userInfoView->frame();
        frame.moveTop(-y);
        m_userInfoView->setFrame(frame);
    }
}

void BVSettingViewController::weather()
{
    Navigator::show(Navigator::navigateToWeatherControlle(), this);
}

void BVSettingViewController::background()
{
    Navigator::open(ScreenRoute(QStringLiteral("SetBgImageViewController")), this);
}

void BVSettingViewController::feedback()
{
    Navigator::open(ScreenRoute(QStringLiteral("FeedbackViewController")), this);
}

void BVSettingViewController::aboutUs()
{
    Navigator::open(ScreenRoute(QStringLiteral("AboutUsViewController")), this);
}

void BVSettingViewController::qrcode()
{
    MyQrcodeView::shareLoadingView()->show();
}

void BVSettingViewController::clearCache()
{
    QPointer<ui::HUD> hud = screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
    if (hud) {
        hud->setMode(ui::HUD::Mode::Indeterminate);
        hud->setLabelText(QStringLiteral("正在清除"));
        hud->show(true);
    }
    // The cache is cleared at once. The list returned holds whatever could not be removed, and an
    // empty list counts as success.
    const QStringList left = AppCache::clearAppCache();
    // The delay only keeps the busy HUD on screen. Afterwards it shows the result, hides one
    // second later, and the cache row shows zero or the size measured again.
    platform::Scheduler::instance().after(SettingViewController::kClearSeconds, platform::guard(this, [this, hud, left] {
                                              if (hud) {
                                                  hud->setMode(ui::HUD::Mode::Text);
                                                  hud->setLabelText(left.isEmpty() ? QStringLiteral("清除成功")
                                                                                   : QStringLiteral("清除失败"));
                                                  hud->hide(true, 1.0);
                                              }
                                              if (m_itemCache)
                                                  m_itemCache->value = left.isEmpty() ? AppCache::stringFromFileSize(0)
                                                                                      : AppCache::cacheSize();
                                              if (m_settingTable)
                                                  m_settingTable->reloadData();
                                          }));
}

void BVSettingViewController::recommend()
{
    settingskit::recommendApp(*this);
}

void BVSettingViewController::score()
{
    settingskit::openRating(SettingViewController::ratingAddress());
}

void BVSettingViewController::guide()
{
    settingskit::showGuide(this);
}

// The flag is not read; every footer call opens the statement box.
void BVSettingViewController::settingFooterView(BVSettingFooterView *, bool)
{
    settingskit::showStatementBox(m_box);
}

void BVSettingViewController::hiddenMoreActionView()
{
    settingskit::hideStatementBox(m_box, {});
}

void BVSettingViewController::sendButtonClick()
{
    settingskit::submitStatementBox(m_box, [this] { sendJuBaoToService(); }, [this] { hiddenMoreActionView(); });
}

void BVSettingViewController::cancelButtonClick()
{
    hiddenMoreActionView();
}

void BVSettingViewController::sendJuBaoToService()
{
    const QString content = m_box.text ? m_box.text->text() : QString();
    // With empty text a notice is shown and the box stays open.
    if (content.isEmpty()) {
        notice().show(QStringLiteral("请输入内容"), QString());
        return;
    }
    // Cancels any earlier report and hides its HUD, so only one request and one HUD are ever live.
    dropReport();
    m_loadingHUD = screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
    if (m_loadingHUD)
        m_loadingHUD->show(true);
    // The reply hides the HUD it was started with, not whatever m_loadingHUD holds by then.
    QPointer<ui::HUD> hud = m_loadingHUD;
    m_reportHUD = hud;
    m_reportRequest = KWRequest::sharedRequestInstance().request(
        settingskit::statementReportAddress(), QStringLiteral("POST"), settingskit::statementReportParameters(content),
        ReplyRule::CodeRequired, [this, hud](const ReplyEnvelope &reply, const HttpError &) {
            if (hud)
                hud->hide(true);
            // A reply that is not an object is dropped without any message. A failed report is
            // only logged, and the user sees nothing.
            if (!reply.isObject())
                return;
            if (reply.isSuccess()) {
                platform::log(QStringLiteral("举报成功"));
                notice().show(QStringLiteral(""), QStringLiteral("举报成功~"));
            } else {
                platform::log(QStringLiteral("举报失败 %1").arg(reply.msg));
            }
        });
}

void BVSettingViewController::dropReport()
{
    // A report cut short (by the next one or by the screen's end) takes its HUD along, which
    // would otherwise cover the window for good.
    if (m_reportRequest.isActive() && m_reportHUD)
        m_reportHUD->hide(true);
    // The HUD check reads isActive, so it has to come before the cancel.
    m_reportRequest.cancel();
}
