/*
 * A profile screen that lists the member's stored account fields as setting rows and edits them
 * one at a time. Each row carries an action key that the constructor binds to an editor method.
 * The editor gathers a new value through an alert, sheet, picker or pushed screen, then passes it
 * to updateUserInfo. updateUserInfo posts the edit and hands initUserInfo to
 * accountkit::editAnswered, so the rows are rebuilt from UserDefaults. The address editor loads
 * the area tree once and keeps the three wheel positions in m_shown, so the city and district
 * wheels can work out their counts and titles from the province and city above them.
 */
#include "account/BVMyInfoViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVModifyPasswordViewController.h"
#include "widgets/BVSettingItemCell.h"
#include "account/BVUserInfoEditViewController.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"
#include "shell/PicturePick.h"

#include "core/Theme.h"

#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/navigation/NavigationController.h"
#include "platform/storage/Paths.h"
#include "platform/controls/PickerView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"
#include "platform/storage/Json.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

namespace {

QString stored(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

// The stored "extension" list is turned into a JSON array; each entry is read as an object with
// "name", "value" and "field".
QJsonArray storedExtension()
{
    return QJsonArray::fromVariantList(platform::UserDefaults::standard().value(QStringLiteral("extension")).toList());
}

QJsonArray childrenOf(const QJsonObject &entry, const QString &key)
{
    return platform::json::array(entry, key);
}

// The index of the first entry whose name is `name`, else none.
std::optional<int> indexOfName(const QJsonArray &entries, const QString &name)
{
    // A linear scan where the first match wins when names repeat.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).toObject().value(QStringLiteral("name")).toString() == name)
            return i;
    }
    return std::nullopt;
}

} // namespace

BVMyInfoViewController::BVMyInfoViewController()
{
    // The keys here are the strings that rows carry as selectors. An extension row's selector is
    // its "field", so it reaches a method only if that field is one of these keys.
    m_actions = bindSettingActions(this, {
        { QStringLiteral("avatar"), &BVMyInfoViewController::avatar },
        { QStringLiteral("nickname"), &BVMyInfoViewController::nickname },
        { QStringLiteral("password"), &BVMyInfoViewController::password },
        { QStringLiteral("mobile"), &BVMyInfoViewController::mobile },
        { QStringLiteral("email"), &BVMyInfoViewController::email },
        { QStringLiteral("signature"), &BVMyInfoViewController::signature },
        { QStringLiteral("gender"), &BVMyInfoViewController::gender },
        { QStringLiteral("address"), &BVMyInfoViewController::address },
        { QStringLiteral("birthday"), &BVMyInfoViewController::birthday },
        { QStringLiteral("qqnum"), &BVMyInfoViewController::qqnum },
        { QStringLiteral("wechat"), &BVMyInfoViewController::wechat },
        { QStringLiteral("interest"), &BVMyInfoViewController::interest },
    });
}

BVMyInfoViewController::~BVMyInfoViewController() = default;

void BVMyInfoViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, theme::groupedBackground(), QStringLiteral("我的资料"));
    if (ui::Button *user = topBar().rightButton())
        user->setHidden(true);
    // The table uses this screen as both data source and delegate, and it is kept in
    // m_settingTable for reloads.
    m_settingTable = accountkit::makeTableBelowBar(*this, this, this);
}

void BVMyInfoViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    if (ui::Button *user = topBar().rightButton())
        user->setHidden(true);
    // Rows are rebuilt on every appearance, so a value changed in a pushed editor shows up when
    // the member comes back.
    initUserInfo();
}

void BVMyInfoViewController::addRow(int cellType, const QString &label, const QString &value, const QString &action,
                                    const QString &defValue)
{
    // selector and key both get the action string, which is what perform looks up in m_actions.
    auto row = std::make_shared<BVSettingItemModel>();
    row->cellType = cellType;
    row->label = label;
    row->value = value;
    row->defValue = defValue;
    row->selector = action;
    row->key = action;
    m_settingItems.append(row);
}

void BVMyInfoViewController::initUserInfo()
{
    // Clearing first keeps repeated calls from stacking duplicate rows.
    m_settingItems.clear();
    addRow(BVSettingItemModel::ImageValue, QStringLiteral("头像"), stored(QStringLiteral("header_url")),
           QStringLiteral("avatar"), QStringLiteral("Images/info_user_avatar.png"));
    addRow(BVSettingItemModel::Arrow, QStringLiteral("昵称"), stored(QStringLiteral("nickName")), QStringLiteral("nickname"));
    addRow(BVSettingItemModel::Arrow, QStringLiteral("密码"), QString(), QStringLiteral("password"));
    const QString kind = stored(QStringLiteral("type"));
    // Mobile and email rows appear only for these account types. Mobile also needs
    // openMobileRegister to be "1".
    const bool ownAccount = kind == QLatin1String("z3q") || kind == QLatin1String("shouji") || kind == QLatin1String("email");
    if (ownAccount && stored(QStringLiteral("openMobileRegister")) == QLatin1String("1"))
        addRow(BVSettingItemModel::Arrow, QStringLiteral("手机"), stored(QStringLiteral("mobile")), QStringLiteral("mobile"));
    if (ownAccount)
        addRow(BVSettingItemModel::Arrow, QStringLiteral("邮箱"), stored(QStringLiteral("email")), QStringLiteral("email"));
    addRow(BVSettingItemModel::Arrow, QStringLiteral("签名"), stored(QStringLiteral("signature")), QStringLiteral("signature"));
    // The null entry is the group divider: heightForRow gives it kGroupDividerHeight. For example,
    // an account of another type with two extensions gets avatar, nickname, password, signature,
    // divider, ext1, ext2: seven rows.
    m_settingItems.append(nullptr);
    for (const QJsonValue &value : storedExtension()) {
        const QJsonObject entry = value.toObject();
        // Only the screen's own action table is looked at: a field of another name does nothing.
        addRow(BVSettingItemModel::Arrow, entry.value(QStringLiteral("name")).toString(),
               entry.value(QStringLiteral("value")).toVariant().toString(), entry.value(QStringLiteral("field")).toString());
    }
    // The table is absent until viewDidLoad has run, so a rebuild before then only fills
    // m_settingItems.
    if (m_settingTable)
        m_settingTable->reloadData();
}

QString BVMyInfoViewController::getExtensionValue(const QString &field) const
{
    for (const QJsonValue &value : storedExtension()) {
        const QJsonObject entry = value.toObject();
        // The first entry with a matching field wins. The value goes through QVariant, so a number
        // comes back as text; a missing field gives an empty string.
        if (entry.value(QStringLiteral("field")).toString() == field)
            return entry.value(QStringLiteral("value")).toVariant().toString();
    }
    return QString();
}

int BVMyInfoViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_settingItems.size());
}

double BVMyInfoViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // value() returns a null pointer both for the divider entry and for an index out of range, so
    // both get the divider height.
    return m_settingItems.value(indexPath.row) ? BVSettingItemCell::kRowHeight : kGroupDividerHeight;
}

ui::TableViewCell *BVMyInfoViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return BVSettingItemCell::rowCell(tableView, m_settingItems.value(indexPath.row), kGroupDividerHeight, theme::lightFill());
}

void BVMyInfoViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    BVSettingItemCell::perform(m_settingItems.value(indexPath.row), m_actions, indexPath);
    // Deselecting right away clears the highlight, so the same row can be tapped again.
    tableView.deselectRow(indexPath, true);
}

// Editors.

void BVMyInfoViewController::avatar()
{
    picturepick::offerSources(this, this);
}

bool BVMyInfoViewController::didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info)
{
    const ui::Image picked = picturepick::pickedImage(info);
    // The picker is closed before the null check, so it closes even when no image was obtained.
    // The method returns true either way.
    picturepick::close(picker);
    if (picked.isNull())
        return true;
    // No text fields are sent; the avatar goes only as a file parameter.
    updateUserInfo(QJsonObject(), picturepick::avatarMedia(picturepick::avatarPng(picked.image())));
    return true;
}

void BVMyInfoViewController::askText(const QString &title, const QString &field)
{
    ui::AlertView::present(title, QString(), QStringLiteral("取消"), { QStringLiteral("修改") }, {},
                           [this, field](ui::AlertView &alert) {
                               alert.setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
                               QPointer<ui::AlertView> shown(&alert);
                               // shown guards against the alert being gone when the callback runs.
                               // Only button index 1, "修改", sends; a missing text field sends an
                               // empty string.
                               alert.callback = platform::guard(this, [this, shown, field](int index) {
                                   if (index != 1 || !shown)
                                       return;
                                   ui::TextField *text = shown->textFieldAtIndex(0);
                                   updateUserInfo(QJsonObject { { field, text ? text->text() : QString() } });
                               });
                           });
}

void BVMyInfoViewController::nickname()
{
    askText(QStringLiteral("修改昵称"), QStringLiteral("nickName"));
}

void BVMyInfoViewController::qqnum()
{
    askText(QStringLiteral("修改QQ"), QStringLiteral("qqnum"));
}

void BVMyInfoViewController::wechat()
{
    askText(QStringLiteral("修改微信"), QStringLiteral("wechat"));
}

void BVMyInfoViewController::password()
{
    Navigator::open(ScreenRoute(QStringLiteral("BVModifyPasswordViewController")), this);
}

void BVMyInfoViewController::mobile()
{
    Navigator::show(BVAccountInputViewController::create(BVAccountInputViewController::BindPhone), this);
}

void BVMyInfoViewController::email()
{
    Navigator::show(BVAccountInputViewController::create(BVAccountInputViewController::BindEmail), this);
}

void BVMyInfoViewController::signature()
{
    auto *edit = BVUserInfoEditViewController::initWithData(QStringLiteral("signature"), stored(QStringLiteral("signature")));
    // The view is loaded before the top bar's title is set.
    edit->view();
    edit->topBar().setTitle(QStringLiteral("修改签名"));
    Navigator::show(edit, this);
}

void BVMyInfoViewController::interest()
{
    auto *edit = BVUserInfoEditViewController::initWithData(QStringLiteral("interest"), getExtensionValue(QStringLiteral("interest")));
    edit->view();
    edit->topBar().setTitle(QStringLiteral("兴趣爱好"));
    Navigator::show(edit, this);
}

void BVMyInfoViewController::gender()
{
    auto *sheet = new ui::ActionSheet(QStringLiteral("性别选择"), QStringLiteral("取消"), QString(),
                                      { QStringLiteral("男"), QStringLiteral("女") },
                                      platform::guard(this, [this](int index) {
                                          // Indices 0 and 1 are the two listed options; any other
                                          // index, such as cancel, sends nothing.
                                          if (index == 0 || index == 1)
                                              updateUserInfo(QJsonObject { { QStringLiteral("gender"),
                                                                             index == 0 ? QStringLiteral("男") : QStringLiteral("女") } });
                                      }));
    sheet->show();
}

void BVMyInfoViewController::birthday()
{
    // A screen-wide, 216-high date picker starts at today. It is kept in m_datePicker so the
    // confirm handler can read it after the sheet has closed.
    auto *picker = new ui::DatePicker(QRectF(0, 0, platform::Device::current().screenSize().width(), 216));
    picker->setDatePickerMode(ui::DatePicker::Mode::Date);
    picker->setDate(platform::Scheduler::instance().currentDateTime().date());
    m_datePicker = picker;
    auto *sheet = new ui::PickerSheet(picker, platform::guard(this, [this](int index) {
        if (index == ui::PickerSheet::kConfirmIndex)
            updateUserBrithday();
    }));
    sheet->show();
}

void BVMyInfoViewController::updateUserBrithday()
{
    if (!m_datePicker)
        return;
    // The date goes out as yyyy-MM-dd, for example 1990-05-01.
    updateUserInfo(QJsonObject { { QStringLiteral("birthday"), m_datePicker->date().toString(QStringLiteral("yyyy-MM-dd")) } });
}

const QJsonArray &BVMyInfoViewController::areaData()
{
    if (!m_areaLoaded) {
        // The flag is set before reading, so a missing or unreadable file is not retried; the
        // array then stays empty and address() does nothing.
        m_areaLoaded = true;
        QFile file(platform::Paths::packageFile(QStringLiteral("Area/area.json")));
        if (file.open(QIODevice::ReadOnly))
            m_areaData = QJsonDocument::fromJson(file.readAll()).array();
        else
            platform::Log::line(QStringLiteral("area.json not found"));
    }
    return m_areaData;
}

BVMyInfoViewController::AddressRows BVMyInfoViewController::addressRows(const QJsonArray &areas, const QString &address)
{
    AddressRows rows;
    if (address.isEmpty())
        return rows;
    // The address splits on single spaces. "北京 朝阳" (two words) uses 北京 as both province and city
    // and 朝阳 as district. "广东 广州 天河" maps one word per level. This mirrors addressText, which
    // writes two words when the province and city names are equal.
    const QStringList words = address.split(u' ');
    QString province;
    QString city;
    QString district;
    if (words.size() <= 2) {
        province = words.value(0);
        city = words.value(0);
        district = words.value(1);
    } else {
        province = words.value(0);
        city = words.value(1);
        district = words.value(2);
    }
    // A name not found puts its wheel and every wheel below it on the first row.
    const std::optional<int> p = indexOfName(areas, province);
    if (!p)
        return rows;
    rows.province = *p;
    const QJsonArray cities = childrenOf(areas.at(*p).toObject(), QStringLiteral("city"));
    const std::optional<int> c = indexOfName(cities, city);
    if (!c)
        return rows;
    rows.city = *c;
    const std::optional<int> d = indexOfName(childrenOf(cities.at(*c).toObject(), QStringLiteral("district")), district);
    if (d)
        rows.district = *d;
    return rows;
}

QString BVMyInfoViewController::addressText(const QJsonArray &areas, const AddressRows &rows)
{
    // An index past the end gives an undefined value whose object is empty, so that level's name
    // comes out empty.
    const QJsonObject province = areas.at(rows.province).toObject();
    const QJsonObject city = childrenOf(province, QStringLiteral("city")).at(rows.city).toObject();
    const QJsonObject district = childrenOf(city, QStringLiteral("district")).at(rows.district).toObject();
    const QString p = province.value(QStringLiteral("name")).toString();
    const QString c = city.value(QStringLiteral("name")).toString();
    const QString d = district.value(QStringLiteral("name")).toString();
    // For example, province 北京 with city 北京 and district 朝阳 gives "北京 朝阳" rather than repeating
    // the name.
    if (p == c)
        return QStringLiteral("%1 %2").arg(p, d);
    return QStringLiteral("%1 %2 %3").arg(p, c, d);
}

// depth 0 returns the province, 1 its city, and any other depth that city's district, all taken
// from the rows in rows.
QJsonObject BVMyInfoViewController::areaAt(const AddressRows &rows, int depth) const
{
    const QJsonObject province = m_areaData.at(rows.province).toObject();
    if (depth == 0)
        return province;
    const QJsonObject city = childrenOf(province, QStringLiteral("city")).at(rows.city).toObject();
    if (depth == 1)
        return city;
    return childrenOf(city, QStringLiteral("district")).at(rows.district).toObject();
}

void BVMyInfoViewController::address()
{
    const QJsonArray &areas = areaData();
    if (areas.isEmpty())
        return;
    // The wheels open on the stored address, or on the first rows where a name is not found.
    m_shown = addressRows(areas, getExtensionValue(QStringLiteral("address")));
    auto *picker = new ui::PickerView(QRectF(0, 0, platform::Device::current().screenSize().width(), 216));
    picker->setShowsSelectionIndicator(true);
    picker->numberOfComponents = [] { return 3; };
    // Counts and titles are worked out from m_shown on each call, so the lower wheels always list
    // the children of the province and city currently shown.
    picker->numberOfRowsInComponent = [this](int component) {
        if (component == 0)
            return int(m_areaData.size());
        if (component == 1)
            return int(childrenOf(areaAt(m_shown, 0), QStringLiteral("city")).size());
        return int(childrenOf(areaAt(m_shown, 1), QStringLiteral("district")).size());
    };
    picker->titleForRow = [this](int row, int component) {
        const QJsonArray entries = component == 0 ? m_areaData
            : component == 1 ? childrenOf(areaAt(m_shown, 0), QStringLiteral("city"))
                             : childrenOf(areaAt(m_shown, 1), QStringLiteral("district"));
        return entries.at(row).toObject().value(QStringLiteral("name")).toString();
    };
    QPointer<ui::PickerView> wheels(picker);
    picker->didSelectRow = [this, wheels](int row, int component) {
        if (!wheels)
            return;
        if (component == 0) {
            // m_shown is updated before the reloads so wheels 1 and 2 read the new province's
            // lists. Both then go back to their first row, since the old indices may not exist in
            // the new lists.
            m_shown = AddressRows { row, 0, 0 };
            wheels->reloadComponent(1);
            wheels->reloadComponent(2);
            wheels->selectRow(0, 1, true);
            wheels->selectRow(0, 2, true);
        } else if (component == 1) {
            m_shown.city = row;
            m_shown.district = 0;
            wheels->reloadComponent(2);
            wheels->selectRow(0, 2, true);
        } else {
            m_shown.district = row;
        }
    };
    // Components are loaded before selectRow so the requested rows exist.
    picker->reloadAllComponents();
    picker->selectRow(m_shown.province, 0, true);
    picker->selectRow(m_shown.city, 1, true);
    picker->selectRow(m_shown.district, 2, true);
    m_addressPicker = picker;
    auto *sheet = new ui::PickerSheet(picker, platform::guard(this, [this](int index) {
        if (index == ui::PickerSheet::kConfirmIndex)
            updateUserAddress();
    }));
    sheet->show();
}

void BVMyInfoViewController::updateUserAddress()
{
    if (!m_addressPicker || m_areaData.isEmpty())
        return;
    // The confirmed address is read from the picker's selected rows, not from m_shown.
    const AddressRows rows { m_addressPicker->selectedRowInComponent(0), m_addressPicker->selectedRowInComponent(1),
                             m_addressPicker->selectedRowInComponent(2) };
    updateUserInfo(QJsonObject { { QStringLiteral("address"), addressText(m_areaData, rows) } });
}

void BVMyInfoViewController::updateUserInfo(const QJsonObject &fields, const QVariantMap &fileParams)
{
    // No loading indicator is shown when the request was not sent. On success the reply is stored,
    // then passed to the guarded screen callback. On failure a "更新失败" notice shows and loading is
    // hidden.
    const bool sent = MemberRequest::postEditForSession(
        fields, fileParams,
        [screen = platform::guard(this, accountkit::editAnswered(this, [this] { initUserInfo(); }))](const ReplyEnvelope &reply) {
            // What the server accepted is kept, whether or not the screen is still there.
            MemberRequest::storeEditedRecord(reply);
            screen(reply);
        },
        platform::guard(this, [this](const HttpError &) {
            notice().show(QString(), QStringLiteral("更新失败"));
            loadState().hideLoading();
        }));
    if (sent)
        loadState().showLoading(view());
}
