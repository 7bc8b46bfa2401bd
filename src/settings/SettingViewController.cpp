/*
 * Builds the settings screen as a five-section table whose rows come from keys picked by build
 * type, guide pages and configuration extras, each key turned into an Item (id, image, name,
 * section, row height) by getMoudleId. Tapping a row dispatches on its id to navigation, cache
 * clearing, the update check, rating, sharing or the statement box. In the narrow layout
 * (viewScale below 1) with the user centre enabled, a header image sits behind the table, and
 * updateImg moves or stretches it as the table scrolls. The constructor registers weather and
 * keyboard observers. viewDidLoad builds the statement box, which the Version row raises.
 * dropVersionCheck cancels a pending update check and hides its HUD, both before a new check and
 * on destruction.
 */
#include "settings/SettingViewController.h"

#include "core/Theme.h"
#include "settings/AppCache.h"
#include "settings/MyQrcodeView.h"
#include "settings/SettingsKit.h"
#include "shell/ScreenKit.h"

#include "shell/AppDelegate.h"
#include "shell/DeviceRegistration.h"
#include "shell/GuidanceViewController.h"
#include "shell/HomeWeatherService.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"
#include "shell/ScreenRoute.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"
#include "core/session/MemberSession.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/views/Animation.h"

#include <QtCore/QUrl>

#include <memory>

namespace {

namespace json = platform::json;

// Grey of the attribution line under the version text in the Version row.
const QColor kAttributionText { 0xaa, 0xaa, 0xaa };
const QColor kUserTitle { 0xff, 0xff, 0xff }; // the name over the member's background picture

// Every row icon, row background, arrow and header picture on this screen is looked up by file
// name through this helper.
ui::Image image(const QString &name)
{
    return TopBar::packagedImage(name);
}

// The boolean reading of a configuration value: true, a non-zero number, or a text starting
// with Y, y, T, t or a non-zero digit.
bool boolReading(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        // An empty or all-space text reads false before at(0) is reached, so the index is always
        // in range.
        if (text.isEmpty())
            return false;
        const QChar first = text.at(0);
        if (first == u'Y' || first == u'y' || first == u'T' || first == u't')
            return true;
        // Text not starting with one of those letters is read as an integer, so "0" or "no" give
        // false.
        return json::integerValue(value) != 0;
    }
    return false;
}

// The application id becomes a path segment of the update check address.
QString appIdText()
{
    return json::textOrEmpty(Json_Decoder::get_systemAppId());
}

// Store builds lose the update and QR code rows, and checkVersion returns at once for them.
bool isStoreBuild()
{
    return Json_Decoder::applicationForAppStore();
}

// Only a "debug" version type adds the "(测试版)" marker to the version text.
bool isTestBuild()
{
    return Json_Decoder::get_systemVersionType() == QLatin1String("debug");
}

QString copyrightText()
{
    const QJsonValue copyright = Json_Decoder::get_systemCopyright();
    return copyright.isString() ? copyright.toString() : QString();
}

} // namespace

SettingViewController::SettingViewController(double viewScale) : m_viewScale(viewScale)
{
    m_weatherObserver = {};
    // The weather notification refreshes the weather row's labels. The two keyboard observers move
    // the statement box above the keyboard and centre it again.
    m_weatherObserver = platform::NotificationCenter::defaultCenter().addObserver(
        HomeWeatherService::kWeatherViewNotification,
        platform::guard(this, [this](const platform::Notification &) { loadWeatherInfo(); }));
    m_boxShowObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillShowNotification,
        platform::guard(this, [this](const platform::Notification &note) { boxKeyboardWillShow(note); }));
    m_boxHideObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillHideNotification,
        platform::guard(this, [this](const platform::Notification &note) { boxKeyboardWillHide(note); }));
}

SettingViewController::~SettingViewController()
{
    // Hides a pending update check's HUD before the request is cancelled, so the HUD does not
    // outlive the screen.
    dropVersionCheck();
    // The statement box lives in the window, not in the screen's view.
    settingskit::destroyStatementBox(m_box);
}

// Maps a row key to its Item of strings. "Version" gets versionText as its name, and only
// "userAndSettings" gets a section height of "0". Every key getSectionData builds is in the table.
// Any other key gives an empty Item.
SettingViewController::Item SettingViewController::getMoudleId(const QString &key)
{
    struct Row {
        const char *key;
        const char *name;
        const char *image;
        const char *section;
        const char *height;
    };
    static const Row rows[] = {
        { "userAndSettings", "", "", "0", "145" },
        { "weather", "", "bv_setting_weather.png", "1", "45" },
        { "collect", "我的收藏", "bv_menu_favor.png", "1", "45" },
        { "bg", "背景管理", "bv_setting_backgroundmanager.png", "1", "45" },
        { "huancun", "清理缓存", "bv_setting_clear.png", "2", "45" },
        { "gengxin", "检查更新", "bv_setting_update.png", "2", "45" },
        { "guide", "新手引导", "bv_setting_guide.png", "2", "45" },
        { "our", "关于我们", "bv_setting_about.png", "2", "45" },
        { "yijian", "意见反馈", "bv_setting_feedback.png", "3", "45" },
        { "tuijian", "推荐给好友", "bv_setting_recommend.png", "3", "45" },
        { "erweima", "我的二维码", "bv_setting_myqr.png", "3", "45" },
        { "pingfen", "给我们评分", "bv_setting_score.png", "3", "45" },
        { "Version", "", "", "4", "75" },
    };
    // A linear search. For example, "bg" yields id "bg", name "背景管理", section "1", row height "45"
    // and section height "10".
    for (const Row &row : rows) {
        if (key != QLatin1String(row.key))
            continue;
        Item item;
        item.insert(QStringLiteral("id"), key);
        item.insert(QStringLiteral("image"), QString::fromUtf8(row.image));
        item.insert(QStringLiteral("name"), key == QLatin1String("Version") ? versionText() : QString::fromUtf8(row.name));
        item.insert(QStringLiteral("section"), QString::fromUtf8(row.section));
        item.insert(QStringLiteral("rowheight"), QString::fromUtf8(row.height));
        item.insert(QStringLiteral("sectionheight"), key == QLatin1String("userAndSettings") ? QStringLiteral("0") : QStringLiteral("10"));
        return item;
    }
    return {};
}

QString SettingViewController::versionText()
{
    platform::AppInfo &info = platform::AppInfo::current();
    const QString copyright = copyrightText();
    const QString part = copyright.isEmpty() ? QString() : QStringLiteral("© %1").arg(copyright);
    const QString format = isTestBuild() ? QStringLiteral("%1(测试版) %2 %3") : QStringLiteral("%1 %2 %3");
    return format.arg(info.displayName(), info.buildVersion(), part);
}

QString SettingViewController::statementText()
{
    const QString name = json::textOrEmpty(Json_Decoder::get_systemAppName());
    const QString appName = name.isEmpty() ? platform::AppInfo::current().displayName() : name;
    QString text = QStringLiteral("「%1」是一款新闻资讯客户端，其中的文字、图片和音视频内容").arg(appName);
    const QString copyright = copyrightText();
    if (!copyright.isEmpty())
        text += QStringLiteral("的版权归%1所有，未经书面许可，不得转载或使用。").arg(copyright);
    else
        text += QStringLiteral("的版权归其权利人所有，未经许可，不得转载或使用。");
    text += QStringLiteral("\n本应用基于 Brimvale 移动应用平台制作。\n如发现内容侵犯了您的权益或含有不良信息，请在下方填写说明并提交，我们将尽快处理。");
    return text;
}

QString SettingViewController::ratingAddress()
{
    // No configuration key supplies the store item id, so the link carries an empty one.
    return QStringLiteral("itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=%1")
        .arg(QString());
}

void SettingViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::groupedBackground());
    // The top bar's right button is removed, so the bar keeps only its other controls.
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();
    m_imageWidth = view()->width();
    // Must run before getSectionData, which drops the guide row when no guide pages are packaged.
    getAllGuideImage();
    // Also sets m_hasUserLogin and the screen title, which the layout below depends on.
    getSectionData();

    ui::View *top = topBar().view();
    // Without a top bar view the table starts at the top of the screen.
    const double topBottom = top ? top->frame().bottom() : 0;
    m_setTableView = new ui::TableView(QRectF(0, topBottom, view()->width(), view()->height() - topBottom),
                                       ui::TableViewStyle::Plain);
    m_setTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_setTableView->setBackgroundColor(Qt::transparent);
    m_setTableView->setDataSource(this);
    m_setTableView->setDelegate(this);
    // The table goes below the top bar so the bar stays drawn over it.
    if (top)
        view()->insertSubviewBelow(m_setTableView, top);
    else
        view()->addSubview(m_setTableView);
    // The user header image is as wide as the screen and kImageHeight tall. It is placed just
    // under the top bar until the narrow layout moves it.
    m_userBgView = new ui::ImageView(QRectF(0, topBottom, m_imageWidth, kImageHeight));

    // Narrow layout: the top bar is removed. The table and the header shrink by the scale, so a
    // 375-wide view at scale 0.8 gives a 300-wide table and header at y 0.
    if (m_viewScale < 1) {
        if (top) {
            top->removeFromSuperview();
            top->deleteLater();
        }
        m_setTableView->setFrame(QRectF(0, 0, view()->width() * m_viewScale, view()->height()));
        m_imageWidth *= m_viewScale;
        m_userBgView->setFrame(QRectF(0, 0, m_imageWidth, kImageHeight));
        if (m_hasUserLogin) {
            // Behind the table, whose clear section-0 header leaves the header's room free; the
            // header takes the touches the table does not.
            view()->insertSubviewBelow(m_userBgView, m_setTableView);
            configureAndRefreshUserLoginView();
        }
    }
    // In every other case the header is not needed, so it stays hidden.
    if (!m_userBgView->superview()) {
        // Kept in the tree, hidden, so the screen's view owns it.
        m_userBgView->setHidden(true);
        view()->insertSubviewBelow(m_userBgView, m_setTableView);
    }
    // Reloaded after m_hasUserLogin is final, because the height of section 0's header depends on
    // it.
    m_setTableView->reloadData();
    // The statement box is sized to the view bounds as they are at load time.
    configureMoreActionView();
}

void SettingViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Each appearance refreshes the cache size, weather, user header and statement texts, since
    // other screens may have changed them.
    if (m_sizeLabel)
        m_sizeLabel->setText(AppCache::cacheSize());
    loadWeatherInfo();
    configureAndRefreshUserLoginView();
    refreshBrimvaleCopyrightInfo();
}

void SettingViewController::getAllGuideImage()
{
    // The guide row is offered only when at least one guide page is packaged.
    m_hasGuidence = GuidanceViewController::packagedPageCount() > 0;
}

void SettingViewController::getSectionData()
{
    QStringList keys { QStringLiteral("huancun"), QStringLiteral("guide"), QStringLiteral("yijian"),
                       QStringLiteral("tuijian"), QStringLiteral("pingfen"), QStringLiteral("our"),
                       QStringLiteral("Version") };
    // For a non-store build the order becomes huancun, gengxin, guide, yijian, tuijian, erweima,
    // pingfen, our, Version. Inserting erweima at pingfen's index puts it just before pingfen.
    if (!isStoreBuild()) {
        keys.insert(1, QStringLiteral("gengxin"));
        keys.insert(keys.indexOf(QStringLiteral("pingfen")), QStringLiteral("erweima"));
    }
    // removeAll is a no-op when the key is absent.
    if (!m_hasGuidence)
        keys.removeAll(QStringLiteral("guide"));
    const QJsonObject extras = Json_Decoder::get_systemConfigure().value(QStringLiteral("extras")).toObject();
    if (boolReading(extras.value(QStringLiteral("weatherInSetting"))))
        keys << QStringLiteral("weather");
    if (Json_Decoder::isSettingHasCollect())
        keys << QStringLiteral("collect");
    if (boolReading(extras.value(QStringLiteral("bgManagerInSetting"))))
        keys << QStringLiteral("bg");
    if (boolReading(extras.value(QStringLiteral("uCenterInSetting"))))
        keys << QStringLiteral("userAndSettings");
    // The user header needs both the configuration flag and the narrow layout. A full-width screen
    // never shows it, even with uCenterInSetting set.
    m_hasUserLogin = keys.contains(QStringLiteral("userAndSettings")) && m_viewScale < 1;
    topBar().setTitle(m_hasUserLogin ? QStringLiteral("个人中心") : QStringLiteral("设置"));

    // Always five sections, some possibly empty. Rows keep the key order within their section,
    // e.g. section 2 holds huancun, gengxin, guide, our.
    m_sectionDataArray = QList<QList<Item>>(5);
    for (const QString &key : std::as_const(keys)) {
        const Item item = getMoudleId(key);
        const int section = item.value(QStringLiteral("section")).toInt();
        // Guards against a section number outside the five slots.
        if (section >= 0 && section < m_sectionDataArray.size())
            m_sectionDataArray[section].append(item);
    }
}

// Returns the row ids per section, in table order, with the same shape as m_sectionDataArray.
QList<QStringList> SettingViewController::sectionKeys() const
{
    QList<QStringList> keys;
    for (const QList<Item> &section : m_sectionDataArray) {
        QStringList ids;
        for (const Item &item : section)
            ids << item.value(QStringLiteral("id"));
        keys << ids;
    }
    return keys;
}

int SettingViewController::numberOfSections(ui::TableView &)
{
    // Five after getSectionData has run.
    return int(m_sectionDataArray.size());
}

int SettingViewController::numberOfRows(ui::TableView &, int section)
{
    // An out-of-range section reports no rows.
    return section >= 0 && section < m_sectionDataArray.size() ? int(m_sectionDataArray.at(section).size()) : 0;
}

// The userAndSettings row has zero height. The header image behind section 0's header stands in
// for it.
double SettingViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const Item item = m_sectionDataArray.value(indexPath.section).value(indexPath.row);
    if (item.value(QStringLiteral("id")) == QLatin1String("userAndSettings"))
        return 0;
    // Row heights are stored as text: "45" for ordinary rows and "75" for Version.
    return item.value(QStringLiteral("rowheight")).toInt();
}

// Section 0's header is the room for the user header image, or nothing. Other sections get a
// 15-point gap only when they hold rows.
double SettingViewController::heightForHeader(ui::TableView &, int section)
{
    if (section == 0)
        return m_hasUserLogin ? kImageHeight : 0;
    return m_sectionDataArray.value(section).isEmpty() ? 0 : 15;
}

ui::View *SettingViewController::viewForHeader(ui::TableView &, int)
{
    // Every header is a blank view, so the gaps and section 0's header show what lies behind the
    // table.
    return new ui::View(QRectF());
}

ui::TableViewCell *SettingViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Cells are reused under one identifier, so every subview below is added anew for each row.
    ui::TableViewCell *cell = settingskit::emptiedCell(tableView, kCellIdentifier);
    ui::View *content = cell->contentView();
    content->setBackgroundColor(Qt::white);

    const QList<Item> section = m_sectionDataArray.value(indexPath.section);
    const Item item = section.value(indexPath.row);
    const QString id = item.value(QStringLiteral("id"));
    const double width = tableView.width();
    const double rowHeight = item.value(QStringLiteral("rowheight")).toDouble();

    // The row's part of its section's rounded background.
    QString background;
    // The rounded pieces depend on the row's place in its section. In a three-row section, rows 0,
    // 1 and 2 get top, middle and bottom. A single row gets table_bg.png, except in section 0 and
    // the last (Version) section, which get none.
    const qsizetype count = section.size();
    const bool lastSection = indexPath.section == m_sectionDataArray.size() - 1;
    if (count == 1) {
        if (indexPath.section != 0 && !lastSection)
            background = QStringLiteral("table_bg.png");
    } else if (count >= 2) {
        if (indexPath.row == 0)
            background = QStringLiteral("table_bg_top.png");
        else if (indexPath.row == count - 1)
            background = QStringLiteral("table_bg_bottom.png");
        else
            background = QStringLiteral("table_bg_middle.png");
    }
    // The background is always 45 high, whatever the row height.
    auto *backgroundView = new ui::ImageView(QRectF(0, 0, width, 45));
    backgroundView->setBackgroundColor(Qt::transparent);
    // The view's object name records which background piece it shows, empty when none.
    backgroundView->setObjectName(background);
    if (!background.isEmpty())
        backgroundView->setImage(image(background));
    content->addSubview(backgroundView);

    // Section 0's cell, zero high, carries only the background.
    if (indexPath.section == 0)
        return cell;

    // The Version row has no icon, title or arrow. It shows two centred lines within its 75
    // points: the version text at y 12 and the attribution at y 37. The members keep the labels so
    // refreshBrimvaleCopyrightInfo can update them.
    if (id == QLatin1String("Version")) {
        m_versionLabel = settingskit::makeLabel(QRectF(0, 12, width, 25), 14, theme::secondaryText(), ui::TextAlignment::Center);
        m_versionLabel->setText(item.value(QStringLiteral("name")));
        content->addSubview(m_versionLabel);
        m_attributionLabel = settingskit::makeLabel(QRectF(0, 37, width, 25), 12, kAttributionText, ui::TextAlignment::Center);
        m_attributionLabel->setText(kAttribution);
        content->addSubview(m_attributionLabel);
        Q_UNUSED(rowHeight);
        return cell;
    }

    auto *icon = new ui::ImageView(QRectF(15, 13, 20, 20));
    icon->setImage(image(item.value(QStringLiteral("image"))));
    content->addSubview(icon);
    auto *title = settingskit::makeLabel(QRectF(45, 0, 150, 45), 16, theme::tertiaryText(), ui::TextAlignment::Left);
    title->setText(item.value(QStringLiteral("name")));
    content->addSubview(title);
    auto *arrow = new ui::ImageView(QRectF(width - 25, 0, 10, 45));
    arrow->setImage(image(QStringLiteral("arrow_list.png")));
    arrow->setContentMode(ui::ContentMode::Center);
    content->addSubview(arrow);

    // The cache row shows its size in place of the arrow. The arrow is deleted after it was added,
    // and the right-aligned label ends 15 points from the edge, where the arrow was.
    if (id == QLatin1String("huancun")) {
        m_sizeLabel = settingskit::makeLabel(QRectF(width - 75, 0, 60, 45), 16, theme::tertiaryText(), ui::TextAlignment::Right);
        m_sizeLabel->setText(AppCache::cacheSize());
        content->addSubview(m_sizeLabel);
        delete arrow;
    } else if (id == QLatin1String("weather")) {
        m_cityNameLabel = title;
        m_weatherLabel = settingskit::makeLabel(QRectF(width - 135, 0, 100, 45), 16, theme::tertiaryText(), ui::TextAlignment::Right);
        content->addSubview(m_weatherLabel);
        loadWeatherInfo();
    }
    return cell;
}

void SettingViewController::loadWeatherInfo()
{
    AppDelegate *app = AppDelegate::shared();
    // Either label is absent until its row has been built, so each is checked on its own.
    if (m_weatherLabel) {
        m_weatherLabel->setHidden(false);
        m_weatherLabel->setText(app ? app->returnWeatherTemperature() : QString());
    }
    if (m_cityNameLabel) {
        // The city name appears only when weather data is ready. Otherwise the row reads "获取天气".
        if (app && app->isWeatherDataOK())
            m_cityNameLabel->setText(QStringLiteral("%1天气").arg(app->returnWeatherCityName()));
        else
            m_cityNameLabel->setText(QStringLiteral("获取天气"));
    }
}

void SettingViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The row is deselected at once. Then the id decides the action; userAndSettings has no
    // action.
    tableView.deselectRow(indexPath, false);
    const QString id = m_sectionDataArray.value(indexPath.section).value(indexPath.row).value(QStringLiteral("id"));
    if (id == QLatin1String("Version")) {
        platform::log(QStringLiteral("弹出举报框"));
        showMoreActionView();
    } else if (id == QLatin1String("collect")) {
        // Favourites need a signed-in member. Otherwise only a notice appears.
        if (MemberSession::shared().hasLogined())
            Navigator::open(ScreenRoute(QStringLiteral("BVMyFavouriteViewController")), this);
        else
            notice().show(QStringLiteral("请登录"), QString());
    } else if (id == QLatin1String("weather")) {
        Navigator::show(Navigator::navigateToWeatherControlle(), this);
    } else if (id == QLatin1String("huancun")) {
        clearCache();
    } else if (id == QLatin1String("gengxin")) {
        checkVersion();
    } else if (id == QLatin1String("yijian")) {
        Navigator::open(ScreenRoute(QStringLiteral("FeedbackViewController")), this);
    } else if (id == QLatin1String("pingfen")) {
        scoreAboutUs();
    } else if (id == QLatin1String("tuijian")) {
        recommendToFriend();
    } else if (id == QLatin1String("erweima")) {
        showQrcode();
    } else if (id == QLatin1String("our")) {
        Navigator::open(ScreenRoute(QStringLiteral("AboutUsViewController")), this);
    } else if (id == QLatin1String("guide")) {
        showGuide();
    } else if (id == QLatin1String("bg")) {
        Navigator::open(ScreenRoute(QStringLiteral("SetBgImageViewController")), this);
    }
}

void SettingViewController::scrollViewDidScroll(ui::ScrollView &)
{
    // Every scroll moves or stretches the user header.
    updateImg();
}

void SettingViewController::showGuide()
{
    settingskit::showGuide(this);
}

void SettingViewController::clearCache()
{
    // The HUD stays until hidden explicitly, which finishClearing does.
    m_loadingHUD = screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
    if (m_loadingHUD) {
        m_loadingHUD->setMode(ui::HUD::Mode::Indeterminate);
        m_loadingHUD->setLabelText(QStringLiteral("正在清除"));
        m_loadingHUD->show(true);
    }
    // Clearing runs now. The list it returns decides success or failure, shown after
    // kClearSeconds.
    const QStringList left = AppCache::clearAppCache();
    QPointer<ui::HUD> hud = m_loadingHUD;
    platform::Scheduler::instance().after(kClearSeconds, platform::guard(this, [this, left, hud] {
                                              // The result is shown only if no other HUD has
                                              // replaced m_loadingHUD in the meantime, for example
                                              // from an update check. If no HUD could be made,
                                              // both pointers are null and the result is still
                                              // applied.
                                              if (hud == m_loadingHUD)
                                                  finishClearing(left);
                                          }));
}

void SettingViewController::finishClearing(const QStringList &left)
{
    // An empty list counts as success, so the size label shows the size of zero bytes rather than
    // measuring again.
    if (left.isEmpty()) {
        if (m_loadingHUD) {
            m_loadingHUD->setMode(ui::HUD::Mode::Text);
            m_loadingHUD->setLabelText(QStringLiteral("清除成功"));
            m_loadingHUD->hide(true, 1.0);
        }
        if (m_sizeLabel)
            m_sizeLabel->setText(AppCache::stringFromFileSize(0));
        return;
    }
    if (m_loadingHUD) {
        m_loadingHUD->setMode(ui::HUD::Mode::Text);
        m_loadingHUD->setLabelText(QStringLiteral("清除失败"));
        m_loadingHUD->hide(true, 1.0);
    }
    // On failure the remaining cache is measured again.
    if (m_sizeLabel)
        m_sizeLabel->setText(AppCache::cacheSize());
}

// Version check.

void SettingViewController::checkVersion()
{
    // Store builds never check for updates.
    if (isStoreBuild())
        return;
    // Any earlier check is cancelled and its HUD hidden before a new HUD replaces m_loadingHUD.
    dropVersionCheck();
    m_loadingHUD = screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
    if (m_loadingHUD) {
        m_loadingHUD->setMode(ui::HUD::Mode::Indeterminate);
        m_loadingHUD->setLabelText(QStringLiteral("正在检查更新"));
        m_loadingHUD->show(true);
    }
    // With base "B", app id "7", build "1.0" and version type "release", the address becomes
    // "B7/checkupdate?clientType=2&currentVersion=1.0&versionType=release".
    const QString address = QStringLiteral("%1%2/checkupdate").arg(BVHttp::getHttpAppkUrl(), appIdText())
                            + QStringLiteral("?clientType=2&currentVersion=%1&versionType=%2")
                                  .arg(platform::AppInfo::current().buildVersion(), Json_Decoder::get_systemVersionType());
    QPointer<ui::HUD> hud = m_loadingHUD;
    // Every outcome except a network error is shown as text on the same HUD for kHintSeconds.
    const auto text = [hud](const QString &label, const QString &details = QString()) {
        screenkit::showText(hud, label, kHintSeconds, details);
    };
    // Kept apart from m_loadingHUD so dropVersionCheck hides this check's HUD even after another
    // action has replaced m_loadingHUD.
    m_versionHUD = hud;
    m_versionRequest = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this, hud, text](const ReplyEnvelope &reply, const HttpError &error) {
            // A network error hides the HUD and shows the general network notice.
            if (error.isError()) {
                if (hud)
                    hud->hide(true);
                notice().showNetworkError();
                return;
            }
            if (!reply.isObject()) {
                text(QStringLiteral("数据有错误"));
                return;
            }
            // The server's own message is shown after kVersionDelay.
            if (reply.isServerError()) {
                const QString message = reply.msg;
                platform::Scheduler::instance().after(kVersionDelay, [text, message] { text(message); });
                return;
            }
            const QJsonObject data = reply.data.toObject();
            // The mere presence of isLastVersion means up to date, whatever its value.
            if (data.contains(QStringLiteral("isLastVersion"))) {
                text(QStringLiteral("当前为最新版本"));
                return;
            }
            const QString url = json::textOrEmpty(data.value(QStringLiteral("downloadUrl")));
            // Two nested delays, so the "new version" text appears after twice kVersionDelay. The
            // download address is opened only when it is a valid http or https URL. Otherwise only
            // the text is shown.
            platform::Scheduler::instance().after(kVersionDelay, [text, url] {
                platform::Scheduler::instance().after(kVersionDelay, [text, url] {
                    text(QStringLiteral("检查结束"), QStringLiteral("有新版本,正在前往下载"));
                    const QUrl target(url);
                    const QString scheme = target.scheme().toLower();
                    if (target.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
                        platform::Application::shared().openURL(target);
                });
            });
        });
}

void SettingViewController::dropVersionCheck()
{
    // A check cut short (by the next one or by the screen's end) takes its HUD along, which
    // would otherwise cover the window for good.
    if (m_versionRequest.isActive() && m_versionHUD)
        m_versionHUD->hide(true);
    m_versionRequest.cancel();
}

void SettingViewController::scoreAboutUs()
{
    settingskit::openRating(ratingAddress());
}

void SettingViewController::recommendToFriend()
{
    settingskit::recommendApp(*this);
}

void SettingViewController::showQrcode()
{
    // Shows the shared QR code view, not one owned by this screen.
    MyQrcodeView::shareLoadingView()->show();
}

// Statement box.

void SettingViewController::configureMoreActionView()
{
    // The three callbacks are close, send and cancel, in that order.
    m_box = settingskit::makeStatementBox(
        view()->bounds(), statementText(), [this] { hiddenMoreActionView(); }, [this] { sendButtonClick(); },
        [this] { cancelButtonClick(); });
}

void SettingViewController::refreshBrimvaleCopyrightInfo()
{
    // Both texts depend on configuration read at call time, so each appearance rewrites them.
    if (m_box.info)
        m_box.info->setText(statementText());
    if (m_attributionLabel)
        m_attributionLabel->setText(kAttribution);
}

void SettingViewController::showMoreActionView()
{
    settingskit::showStatementBox(m_box);
}

void SettingViewController::hiddenMoreActionView()
{
    // After the box has closed, a thank-you HUD appears only when the last report succeeded.
    // Cancel clears that flag first.
    settingskit::hideStatementBox(m_box, platform::guard(this, [this] {
                                      if (m_buttonClick) {
                                          m_loadingHUD =
                                              screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
                                          screenkit::showText(m_loadingHUD, QStringLiteral("感谢您的反馈，我们尽快处理！"),
                                                              kHintSeconds);
                                      }
                                  }));
}

void SettingViewController::sendButtonClick()
{
    // The box's submit step is given the report sender and the close action.
    settingskit::submitStatementBox(m_box, [this] { sendJuBaoToService(); }, [this] { hiddenMoreActionView(); });
}

void SettingViewController::cancelButtonClick()
{
    m_buttonClick = false;
    hiddenMoreActionView();
}

void SettingViewController::sendJuBaoToService()
{
    // Empty text is refused with a notice, and no request is sent.
    const QString content = m_box.text ? m_box.text->text() : QString();
    if (content.isEmpty()) {
        notice().show(QStringLiteral("请输入内容"), QString());
        return;
    }
    const QJsonObject parameters = settingskit::statementReportParameters(content);
    m_reportRequest = KWRequest::sharedRequestInstance().request(
        settingskit::statementReportAddress(), QStringLiteral("POST"), parameters, ReplyRule::CodeRequired,
        [this](const ReplyEnvelope &reply, const HttpError &) {
            // Records whether this report succeeded, for the thank-you check in
            // hiddenMoreActionView.
            m_buttonClick = reply.isSuccess();
            if (reply.isSuccess())
                platform::log(QStringLiteral("举报成功"));
            else if (reply.isObject())
                platform::log(QStringLiteral("举报失败 %1").arg(reply.msg));
        });
}

void SettingViewController::boxKeyboardWillShow(const platform::Notification &notification)
{
    // The keyboard's final frame decides where the box sits above it.
    settingskit::statementBoxOverKeyboard(m_box, notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF());
}

void SettingViewController::boxKeyboardWillHide(const platform::Notification &)
{
    // Once the keyboard is going away, the box is centred in the view's height.
    settingskit::statementBoxCentred(m_box, view()->height());
}

// User header (narrow layout).

void SettingViewController::configureAndRefreshUserLoginView()
{
    // Only the narrow layout with the user centre builds the header.
    if (!m_userBgView || !m_hasUserLogin)
        return;
    // Each call deletes the old avatar and title and builds them again, so the members always
    // point at the current ones.
    for (ui::View *child : m_userBgView->subviews())
        delete child;
    m_userBgView->setImage(image(QStringLiteral("bv_userinfo_bg.png")));
    m_userBgView->setUserInteractionEnabled(true);
    // An 82-point round avatar button, centred, 16 points from the header's top. Tapping it runs
    // userLogIn.
    m_userLogoImage = new ui::Button(QRectF(m_imageWidth / 2 - 41, 16, 82, 82));
    m_userLogoImage->setImage(image(QStringLiteral("avatar_164.png")));
    m_userLogoImage->setImage(image(QStringLiteral("avatar_164.png")), ui::ControlStateHighlighted);
    m_userLogoImage->setCornerRadius(41);
    m_userLogoImage->setClipsToBounds(true);
    m_userLogoImage->onTouchUpInside = [this] { userLogIn(); };
    m_userBgView->addSubview(m_userLogoImage);
    m_userTitleLab = settingskit::makeLabel(QRectF(m_imageWidth / 2 - 100, m_userLogoImage->frame().bottom(), 200, 36), 17,
                               kUserTitle, ui::TextAlignment::Center);
    m_userTitleLab->setText(QStringLiteral("登录账号"));
    m_userBgView->addSubview(m_userTitleLab);
    // Signed-out members keep the placeholder avatar and "登录账号".
    if (!MemberSession::shared().hasLogined())
        return;
    // The name and avatar address come from the user defaults keys "name" and "header_url".
    m_userTitleLab->setText(platform::UserDefaults::standard().stringForKey(QStringLiteral("name")));
    AppDelegate *app = AppDelegate::shared();
    const QString avatar = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    if (!app || !app->imageDownloader() || avatar.isEmpty())
        return;
    // A weak pointer, so a download that finishes after the header was rebuilt, or the button
    // deleted, does nothing.
    QPointer<ui::Button> button = m_userLogoImage;
    app->imageDownloader()->downloadImage(avatar, [button](const QImage &picture, HttpError *, bool fromCache) {
        if (!button || picture.isNull())
            return;
        // Scaled to 164 by 164 pixels at scale 2, which fills the 82-point button.
        const ui::Image cropped(UIImageExtend::resizeImageWithSize(picture, QSizeF(164, 164)), 2);
        button->setImage(cropped);
        button->setImage(cropped, ui::ControlStateHighlighted);
        // Only network downloads fade in over half a second. Cached pictures appear at once.
        if (!fromCache) {
            button->setAlpha(0);
            ui::animate(0.5, [button] {
                if (button)
                    button->setAlpha(1);
            });
        }
    });
}

void SettingViewController::userLogIn()
{
    // A signed-in member goes to the member centre. Otherwise the login screen opens, and when it
    // reports back, the header is rebuilt and the table reloaded.
    if (MemberSession::shared().hasLogined()) {
        Navigator::show(Navigator::navigateToVipCenterControlle(), this);
        return;
    }
    Navigator::show(Navigator::navigateToVipLoginControlleWithBlock(platform::guard(this, [this] {
                        configureAndRefreshUserLoginView();
                        if (m_setTableView)
                            m_setTableView->reloadData();
                    })),
                    this);
}

void SettingViewController::updateImg()
{
    if (!m_userBgView || !m_setTableView)
        return;
    ui::View *top = topBar().view();
    // The header's top is y 0 in the narrow layout or without a top bar, otherwise the top bar's
    // height.
    const double y0 = m_viewScale < 1 || !top ? 0 : top->frame().height();
    const double d = m_setTableView->contentOffset().y();
    // Pulling down stretches the header and keeps its proportions centred. If kImageHeight were
    // 200 and the width 300, an offset of -20 gives height 220, width 330 and x -15.
    if (d < 0) {
        const double h = kImageHeight - d;
        const double w = h * m_imageWidth / kImageHeight;
        m_userBgView->setFrame(QRectF(-(w - m_imageWidth) / 2, y0, w, h));
    } else {
        QRectF frame = m_userBgView->frame();
        frame.moveTop(y0 - d);
        m_userBgView->setFrame(frame);
    }
    // The avatar is re-centred in the header's current frame, 17 points above centre, and the
    // title is placed under it.
    const QRectF header = m_userBgView->frame();
    if (m_userLogoImage)
        m_userLogoImage->setFrame(QRectF((header.width() - 82) / 2, (header.height() - 82) / 2 - 17, 82, 82));
    if (m_userTitleLab && m_userLogoImage)
        m_userTitleLab->setFrame(QRectF((header.width() - 200) / 2, m_userLogoImage->frame().bottom(), 200, 36));
}
