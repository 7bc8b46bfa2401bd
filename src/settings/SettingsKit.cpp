#include "settings/SettingsKit.h"

#include "core/Theme.h"
#include "shell/AppDelegate.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/session/MemberSession.h"
#include "shell/DeviceRegistration.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRegistry.h"

#include "core/config/UIImageExtend.h"

#include "platform/navigation/NavigationController.h"
#include "platform/navigation/ViewController.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/navigation/Window.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/TextView.h"
#include "platform/views/Animation.h"

#include <QtCore/QHash>

namespace settingskit {

QString genericModel()
{
    return QStringLiteral("iPhone");
}

// Looks the identifier up in a fixed table built once on first call; an identifier that is not in
// the table, such as an empty string, gets genericModel() rather than an empty name, so the
// report's "model" field is never blank.
QString deviceModelName(const QString &identifier)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("i386"), QStringLiteral("iPhone Simulator") },
        { QStringLiteral("x86_64"), QStringLiteral("iPhone Simulator") },
        { QStringLiteral("iPhone3,1"), QStringLiteral("iPhone 4") },
        { QStringLiteral("iPhone3,2"), QStringLiteral("iPhone 4") },
        { QStringLiteral("iPhone3,3"), QStringLiteral("iPhone 4") },
        { QStringLiteral("iPhone4,1"), QStringLiteral("iPhone 4s") },
        { QStringLiteral("iPhone5,1"), QStringLiteral("iPhone 5") },
        { QStringLiteral("iPhone5,2"), QStringLiteral("iPhone 5") },
        { QStringLiteral("iPhone5,3"), QStringLiteral("iPhone 5c") },
        { QStringLiteral("iPhone5,4"), QStringLiteral("iPhone 5c") },
        { QStringLiteral("iPhone6,1"), QStringLiteral("iPhone 5s") },
        { QStringLiteral("iPhone6,2"), QStringLiteral("iPhone 5s") },
        { QStringLiteral("iPhone7,1"), QStringLiteral("iPhone 6 Plus") },
        { QStringLiteral("iPhone7,2"), QStringLiteral("iPhone 6") },
        { QStringLiteral("iPad2,5"), QStringLiteral("iPad mini") },
        { QStringLiteral("iPad2,6"), QStringLiteral("iPad mini") },
        { QStringLiteral("iPad2,7"), QStringLiteral("iPad mini") },
        { QStringLiteral("iPad1,1"), QStringLiteral("iPad") },
        { QStringLiteral("iPad2,1"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad2,2"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad2,3"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad2,4"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad3,1"), QStringLiteral("iPad 3") },
        { QStringLiteral("iPad3,2"), QStringLiteral("iPad 3") },
        { QStringLiteral("iPad3,3"), QStringLiteral("iPad 3") },
        { QStringLiteral("iPad3,4"), QStringLiteral("iPad 4") },
        { QStringLiteral("iPad3,5"), QStringLiteral("iPad 4") },
        { QStringLiteral("iPad3,6"), QStringLiteral("iPad 4") },
        { QStringLiteral("iPad4,1"), QStringLiteral("iPad air") },
        { QStringLiteral("iPad4,2"), QStringLiteral("iPad air") },
        { QStringLiteral("iPod1,1"), QStringLiteral("iPod Touch 1G") },
        { QStringLiteral("iPod2,1"), QStringLiteral("iPod Touch 2G") },
        { QStringLiteral("iPod3,1"), QStringLiteral("iPod Touch 3G") },
        { QStringLiteral("iPod4,1"), QStringLiteral("iPod Touch 4G") },
        { QStringLiteral("iPod5,1"), QStringLiteral("iPod Touch 5G") },
    };
    return names.value(identifier, genericModel());
}

QString deviceModelName()
{
    return deviceModelName(platform::Device::current().modelIdentifier());
}

namespace {

const QColor kBoxPanel { 0xf6, 0xf6, 0xf6 };  // under the statement box's text
const QColor kBoxBorder { 0xe6, 0xe6, 0xe6 };
const QColor kSubmitFill { 0x49, 0x7f, 0xcf };
const QColor kCancelFill { 0xae, 0xae, 0xae };

// Every box button shares white 12-point titles on a flat colour image; the action is moved into
// the button's touch-up handler, so the caller's function is consumed.
ui::Button *boxButton(const QRectF &frame, const QString &title, const QColor &color, std::function<void()> action)
{
    auto *button = new ui::Button(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setFont(ui::Font::systemFont(12));
    button->setBackgroundImage(ui::Image::fromColor(color));
    button->onTouchUpInside = std::move(action);
    return button;
}

// Prefers the application delegate's window and falls back to the key window when there is no
// delegate or it has no window yet; the result can still be null.
ui::Window *applicationWindow()
{
    AppDelegate *app = AppDelegate::shared();
    return app && app->window() ? app->window() : ui::Window::keyWindow();
}

} // namespace

// The dim layer takes the screen view's bounds, but the box is placed from the device screen size,
// centred with 15 on each side. On a 375 by 667 screen the box is 345 wide at y = (667 - 380) / 2
// = 143.5. Both start at alpha 0, so nothing shows until showStatementBox fades them in.
StatementBox makeStatementBox(const QRectF &viewBounds, const QString &statement, std::function<void()> onDim,
                              std::function<void()> onSubmit, std::function<void()> onCancel)
{
    const QSizeF screen = platform::Device::current().screenSize();
    const double W = screen.width();
    const double H = screen.height();
    StatementBox made;
    made.dim = new ui::Button(viewBounds);
    made.dim->setBackgroundImage(ui::Image::fromColor(Qt::black));
    made.dim->setAlpha(0);
    made.dim->onTouchUpInside = std::move(onDim);

    made.box = new ui::View(QRectF(15, (H - StatementBox::kHeight) / 2, W - 30, StatementBox::kHeight));
    made.box->setBackgroundColor(Qt::white);
    made.box->setCornerRadius(4);
    made.box->setClipsToBounds(true);
    made.box->setBorderWidth(0.5);
    made.box->setBorderColor(theme::hintText());
    made.box->setAlpha(0);
    const double boxWidth = made.box->width();
    auto *title = makeLabel(QRectF(0, 20, boxWidth, 17), 15, theme::bodyText(), ui::TextAlignment::Center);
    title->setText(QStringLiteral("版权申明"));
    made.box->addSubview(title);
    made.info = makeLabel(QRectF(10, 45, boxWidth - 20, 190), 13, theme::tertiaryText(), ui::TextAlignment::Left);
    made.info->setNumberOfLines(0);
    made.info->setText(statement);
    made.box->addSubview(made.info);

    // The grey panel fills the bottom 135 of the 380-high box, from y 245, and holds the text view
    // and both buttons.
    auto *panel = new ui::View(QRectF(0, StatementBox::kHeight - 135, boxWidth, 135));
    panel->setBackgroundColor(kBoxPanel);
    made.box->addSubview(panel);
    made.text = new ui::TextView(QRectF(15, 12, panel->width() - 30, 50));
    made.text->setBackgroundColor(Qt::white);
    made.text->setBorderWidth(0.5);
    made.text->setBorderColor(kBoxBorder);
    panel->addSubview(made.text);
    // The 65 is 25 of left margin, 15 between the buttons and 25 of right margin. For a box 345
    // wide each button is 140: submit spans 25 to 165 and cancel 180 to 320.
    const double buttonWidth = (boxWidth - 65) / 2;
    made.submit = boxButton(QRectF(25, 77, buttonWidth, 32), QStringLiteral("提交"), kSubmitFill, std::move(onSubmit));
    panel->addSubview(made.submit);
    made.cancel = boxButton(QRectF(made.submit->frame().right() + 15, 77, buttonWidth, 32), QStringLiteral("取消"),
                            kCancelFill, std::move(onCancel));
    panel->addSubview(made.cancel);
    return made;
}

void showStatementBox(const StatementBox &box)
{
    ui::Window *window = applicationWindow();
    // Does nothing when there is no window or when either view has already been deleted.
    if (!window || !box.dim || !box.box)
        return;
    ui::View *layer = window->overlay(QStringLiteral("sheet"));
    layer->addSubview(box.dim);
    layer->addSubview(box.box);
    // The animation captures guarded pointers, so a view deleted before the animation block runs
    // is skipped instead of touched. The dim layer stops at half opacity so the screen stays
    // visible behind it.
    QPointer<ui::Button> dim = box.dim;
    QPointer<ui::View> view = box.box;
    ui::animate(0.8, [dim, view] {
        if (dim)
            dim->setAlpha(0.5);
        if (view)
            view->setAlpha(1);
    });
}

void hideStatementBox(const StatementBox &box, std::function<void()> done)
{
    // The keyboard goes first so its hide notification fires while the box is still in the window.
    if (box.text)
        box.text->resignFirstResponder();
    QPointer<ui::Button> dim = box.dim;
    QPointer<ui::View> view = box.box;
    // The completion removes both views from the window but does not delete them, so the same
    // StatementBox can be shown again. `done` runs only after the removal.
    ui::animate(
        0.8,
        [dim, view] {
            if (dim)
                dim->setAlpha(0);
            if (view)
                view->setAlpha(0);
        },
        [dim, view, done = std::move(done)](bool) {
            if (dim)
                dim->removeFromSuperview();
            if (view)
                view->removeFromSuperview();
            if (done)
                done();
        });
}

void statementBoxOverKeyboard(const StatementBox &box, const QRectF &keyboardEnd)
{
    // A box that is not in a window is left where it is, so keyboard notifications arriving after
    // the box was hidden change nothing.
    if (!box.box || !box.box->superview())
        return;
    const double H = platform::Device::current().screenSize().height();
    QRectF frame = box.box->frame();
    // Only the keyboard's height is used. On a 667-high screen with a 216-high keyboard the box's
    // top goes to 667 - 380 - 216 = 71, so its bottom edge meets the keyboard.
    frame.moveTop(H - frame.height() - keyboardEnd.height());
    box.box->setFrame(frame);
}

void statementBoxCentred(const StatementBox &box, double viewHeight)
{
    if (!box.box || !box.box->superview())
        return;
    const double W = platform::Device::current().screenSize().width();
    // Centres on the given view height, unlike makeStatementBox, which uses the screen height.
    box.box->setFrame(QRectF(15, (viewHeight - StatementBox::kHeight) / 2, W - 30, StatementBox::kHeight));
}

void destroyStatementBox(StatementBox &box)
{
    // Deleting through the guarded pointers sets them to null. A view that is already gone yields
    // null, and deleting null does nothing, so calling this twice is harmless.
    delete box.dim.data();
    delete box.box.data();
}

QJsonObject statementReportParameters(const QString &content)
{
    // Replaces a null text with an empty one, so a missing install identifier or member id still
    // sends an empty string.
    const auto orEmpty = [](const QString &text) { return text.isNull() ? QStringLiteral("") : text; };
    QJsonObject parameters;
    // "isDebug" is "1" only when the configured version type is exactly "debug"; any other value,
    // including an empty one, gives "0".
    parameters.insert(QStringLiteral("isDebug"),
                      Json_Decoder::get_systemVersionType() == QLatin1String("debug") ? QStringLiteral("1") : QStringLiteral("0"));
    parameters.insert(QStringLiteral("appId"), platform::json::textOrEmpty(Json_Decoder::get_systemAppId()));
    parameters.insert(QStringLiteral("clientType"), QStringLiteral("2"));
    const QString shortVersion = platform::AppInfo::current().shortVersion();
    // The app version is left out entirely when the bundle has no short version, rather than sent
    // empty.
    if (!shortVersion.isEmpty())
        parameters.insert(QStringLiteral("appVersion"), shortVersion);
    parameters.insert(QStringLiteral("deviceToken"), orEmpty(DeviceRegistration::perInstallIdentifier()));
    parameters.insert(QStringLiteral("content"), content);
    // The member id is sent only for a logged-in member. It is read from user defaults, not from
    // the session.
    if (MemberSession::shared().hasLogined())
        parameters.insert(QStringLiteral("memberId"),
                          orEmpty(platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"))));
    parameters.insert(QStringLiteral("model"), deviceModelName());
    const platform::Device &device = platform::Device::current();
    // For example, a system name "iOS" and version "17.2" give "iOS 17.2".
    parameters.insert(QStringLiteral("system"), QStringLiteral("%1 %2").arg(device.systemName(), device.systemVersion()));
    return parameters;
}

QString statementReportAddress()
{
    // The base address and the app id are joined with no separator added here, then "/report" is
    // appended.
    return QStringLiteral("%1%2/report").arg(BVHttp::getHttpAppkUrl(), platform::json::textOrEmpty(Json_Decoder::get_systemAppId()));
}

ui::Label *makeLabel(const QRectF &frame, double size, const QColor &color, ui::TextAlignment alignment)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

ui::TableViewCell *emptiedCell(ui::TableView &tableView, const QString &identifier)
{
    // Style is set only on a freshly made cell; a reused cell keeps the style it was given when
    // first made.
    ui::TableViewCell *cell = tableView.dequeueReusableCell(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // Every earlier child of the content view is deleted, so rebuilding a reused row never stacks
    // old labels under new ones.
    for (ui::View *child : cell->contentView()->subviews())
        delete child;
    return cell;
}

void showGuide(ui::ViewController *from)
{
    ui::NavigationController *navigation = Navigator::navigationFor(from);
    ui::ViewController *guide = ScreenRegistry::shared().create(QStringLiteral("GuidanceViewController"));
    // When there is no navigation controller, the screen the registry built is deleted so it is
    // not left without an owner. Deleting a null screen does nothing.
    if (!navigation || !guide) {
        delete guide;
        return;
    }
    // The guide becomes a child of the navigation controller and its view is laid over the
    // navigation view, so it covers whichever screen is on top. It starts transparent and fades to
    // full opacity.
    navigation->addChildViewController(guide);
    guide->view()->setAlpha(0);
    navigation->view()->addSubview(guide->view());
    ui::animate(0.8, [guide] { guide->view()->setAlpha(1); });
}

void recommendApp(QBCommonViewController &screen)
{
    const QString name = platform::AppInfo::current().displayName();
    const QImage icon = UIImageExtend::imageFromContentWithFileName(QStringLiteral("Icon-60"));
    // An icon that cannot be loaded is passed as an empty QVariant rather than as a null image.
    screen.sharing().show(name, QStringLiteral("向你推荐一款非常棒的App 「%1」").arg(name),
                                      platform::json::textOrEmpty(Json_Decoder::get_systemAppShareUrl()),
                                      icon.isNull() ? QVariant() : QVariant::fromValue(icon));
}

void openRating(const QString &address)
{
    // A "debug" build shows an alert and never opens the address.
    if (Json_Decoder::get_systemVersionType() == QLatin1String("debug")) {
        ui::AlertView::present(QStringLiteral("提示"), QStringLiteral("上架后才能评分"), QStringLiteral("确定"));
        return;
    }
    platform::Application::shared().openURL(QUrl(address));
}

void submitStatementBox(const StatementBox &box, const std::function<void()> &send, const std::function<void()> &hide)
{
    if (box.text)
        box.text->resignFirstResponder();
    // The order matters: `send` runs before the text is cleared, so it can still read what was
    // typed, and the text is cleared only after `hide` has started the fade out.
    send();
    hide();
    if (box.text)
        box.text->setText(QString());
}

void alertReplyFailure(QBCommonViewController &screen, const QJsonObject &reply)
{
    // "msg" wins over "error" when both hold a value; when neither does, a fixed network failure
    // text is shown. The second text of the notice is always empty.
    if (platform::json::hasValue(reply.value(QStringLiteral("msg"))))
        screen.notice().show(reply.value(QStringLiteral("msg")).toVariant().toString(), QString());
    else if (platform::json::hasValue(reply.value(QStringLiteral("error"))))
        screen.notice().show(reply.value(QStringLiteral("error")).toVariant().toString(), QString());
    else
        screen.notice().show(QStringLiteral("网络出现错误，请稍后"), QString());
}

} // namespace settingskit
