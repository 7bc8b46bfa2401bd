/*
 * Builds and sends the report form. The constructor copies the kind and related fields from
 * ReportScreen. viewDidLoad lays out a header naming what is reported, a two-column grid of reason
 * radio buttons, a description box and the send button, all coloured by computeThemeColor.
 * Choosing a radio stores its title in m_radiotext, and the keyboard notification and background
 * touches slide the whole view up and back through animateView. buttonAction checks both inputs,
 * posts reportParameters as one object and passes the reply to finishReport, which shows the
 * outcome and closes the screen on success.
 */
#include "settings/BVReportViewController.h"

#include "core/Theme.h"
#include "settings/SettingsKit.h"
#include "shell/ScreenKit.h"

#include "core/config/Json_Decoder.h"
#include "core/config/PlistModuleListModel.h"
#include "core/config/UIColorExtend.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "shell/DeviceRegistration.h"
#include "shell/Navigator.h"

#include "platform/views/Animation.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"
#include "platform/runtime/Guard.h"
#include "platform/overlays/HUD.h"
#include "platform/text/Keyboard.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Log.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/navigation/Window.h"
#include "platform/storage/Json.h"

#include <QtCore/QJsonDocument>

#include <cmath>

namespace {

// The form's own view: a touch on its background puts the keyboard away.
class ReportBackgroundView : public ui::View {
public:
    // Keeps the callback, so the controller rather than the view decides what a background touch
    // does.
    ReportBackgroundView(const QRectF &frame, std::function<void()> touched)
        : ui::View(frame), m_touched(std::move(touched))
    {
    }
    void touchesBegan(const ui::Touch &) override
    {
        // With an empty callback, touches do nothing.
        if (m_touched)
            m_touched();
    }

private:
    std::function<void()> m_touched;
};

const QColor kTitleEnds { 0x00, 0x00, 0x00 }; // "举报" and "内容" around the coloured name

QString userDefault(const char *key)
{
    return platform::UserDefaults::standard().stringForKey(QLatin1String(key));
}

} // namespace

BVReportViewController::BVReportViewController(const ReportScreen &report)
    : m_reportTypeEnum(report.reportTypeEnum)
    , m_relationId(report.relationId)
    , m_relationContent(report.relationContent)
    , m_relationComment(report.relationComment)
    , m_tableName(report.tableName)
    , m_reportedUname(report.reportedUname)
    , m_reportedUid(report.reportedUid)
{
}

BVReportViewController::~BVReportViewController() = default;

QStringList BVReportViewController::reasons()
{
    // The index sets each reason's place in the grid: even indexes go in the left column and odd
    // ones in the right, two per 35-point row.
    return { QStringLiteral("垃圾营销"), QStringLiteral("淫秽色情"), QStringLiteral("信息不实"), QStringLiteral("敏感信息"),
             QStringLiteral("骚扰我"),   QStringLiteral("虚假信息"), QStringLiteral("其他") };
}

QString BVReportViewController::typeString(qint64 kind)
{
    // Maps the ReportType values to the server's type names; any other value, such as 5 or -1,
    // gives an empty string.
    switch (kind) {
    case HelpPost:
        return QStringLiteral("seekhelp");
    case HelpComment:
        return QStringLiteral("seekhelp_comment");
    case ArticleComment:
        return QStringLiteral("article_comment");
    case Member:
        return QStringLiteral("member");
    case Group:
        return QStringLiteral("group");
    default:
        return QStringLiteral("");
    }
}

void BVReportViewController::loadView()
{
    // The background fills the default screen size and resizes with its parent; its touches reach
    // backgroundTouched.
    auto *background = new ReportBackgroundView(QRectF(QPointF(0, 0), ui::Window::defaultScreenSize()),
                                                [this] { backgroundTouched(); });
    background->setBackgroundColor(Qt::white);
    background->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(background);
}

QString BVReportViewController::computeThemeColor() const
{
    // Starts from the main menu colour. When a module is found for idString(), its bar colour
    // overrides that colour if the key is defined and not null. Without a module, a non-empty menu
    // bar colour overrides it instead.
    const QJsonObject menu = Json_Decoder::get_mainuiConfigure();
    QString color = platform::json::stringOnly(menu.value(QStringLiteral("mainColor")).toObject().value(QStringLiteral("color")));
    if (const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(idString())) {
        const QJsonValue moduleColor = module->navBarBgColorDic().value(QStringLiteral("color"));
        if (!moduleColor.isUndefined() && !moduleColor.isNull())
            color = platform::json::stringOnly(moduleColor);
    } else {
        const QString barColor = platform::json::stringOnly(menu.value(QStringLiteral("navBar"))
                                              .toObject()
                                              .value(QStringLiteral("bg"))
                                              .toObject()
                                              .value(QStringLiteral("color")));
        if (!barColor.isEmpty())
            color = barColor;
    }
    return color;
}

void BVReportViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    m_radiotext = QStringLiteral("");
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    topBar().setTitle(QStringLiteral("举报"));
    // The token is cleared before a new one is stored, so only the latest registration is held.
    m_keyboardObserver = {};
    m_keyboardObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillShowNotification,
        platform::guard(this, [this](const platform::Notification &note) { keyboardWillShow(note); }));
    // The colour is computed here, before the button and the header use it.
    m_themeColor = computeThemeColor();

    const double W = view()->width();
    view()->setBackgroundColor(theme::groupedBackground());
    // The form has no right bar button, and the left one is made visible.
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();
    if (ui::Button *left = topBar().leftButton())
        left->setHidden(false);

    // The header sits below the 64-point top bar: the title is at y 5 and the reported text at y
    // 35, in two lines truncated at the tail.
    auto *header = new ui::View(QRectF(0, 64, W, 85));
    header->setBackgroundColor(Qt::white);
    view()->addSubview(header);
    m_titleLab = new ui::Label(QRectF(10, 5, W, 20));
    m_titleLab->setFont(ui::Font::systemFont(14));
    m_titleLab->setTextAlignment(ui::TextAlignment::Left);
    m_titleLab->setBackgroundColor(Qt::transparent);
    header->addSubview(m_titleLab);
    m_reportContentLab = new ui::Label(QRectF(10, 35, W - 20, 40));
    m_reportContentLab->setNumberOfLines(2);
    m_reportContentLab->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    m_reportContentLab->setFont(ui::Font::systemFont(14));
    m_reportContentLab->setTextAlignment(ui::TextAlignment::Left);
    m_reportContentLab->setTextColor(theme::bodyText());
    m_reportContentLab->setBackgroundColor(theme::barBackground());
    header->addSubview(m_reportContentLab);

    // The panel starts 10 points under the header, at y 159, and is 240 points tall. Its rows sit
    // at 0, 35, 70 and 105, so the seventh reason sits alone in the left column. The description
    // box at 150 is just below the last row's bottom at 140.
    auto *reasonsPanel = new ui::View(QRectF(0, header->frame().bottom() + 10, W, 240));
    reasonsPanel->setBackgroundColor(Qt::white);
    view()->addSubview(reasonsPanel);
    const QStringList titles = reasons();
    for (int i = 0; i < titles.size(); ++i) {
        auto *radio = new report::QRadioButton(this, kGroupId);
        radio->setFrame(QRectF((i % 2) * W / 2 + 10, (i / 2) * 35, 80, 35));
        radio->setTitle(titles.at(i));
        radio->setTitleColor(theme::bodyText());
        radio->setFont(ui::Font::systemFont(14));
        reasonsPanel->addSubview(radio);
        m_radios << radio;
    }

    m_textView = new ui::TextView(QRectF(10, 150, W - 20, 80));
    m_textView->setPlaceholder(QStringLiteral("请详细填写"));
    m_textView->setFont(ui::Font::systemFont(14));
    m_textView->setBorderColor(theme::border());
    m_textView->setBorderWidth(1);
    m_textView->setCornerRadius(5);
    m_textView->setDelegate(this);
    reasonsPanel->addSubview(m_textView);

    // The button sits 20 points under the panel, at y 419, with its bottom at 469.
    m_reportButton = new ui::Button(QRectF(10, reasonsPanel->frame().bottom() + 20, W - 20, 50));
    m_reportButton->setBackgroundImage(ui::Image::fromColor(UIColorExtend::hexChangeFloat(m_themeColor)));
    m_reportButton->setTitle(QStringLiteral("举   报"));
    m_reportButton->setFont(ui::Font::boldSystemFont(20));
    m_reportButton->setTitleColor(Qt::white);
    m_reportButton->onTouchUpInside = [this] { buttonAction(); };
    view()->addSubview(m_reportButton);
    // This is the gap between the button's bottom and the view's bottom; with a 667-point view it
    // is 198.
    m_buttonBottomY = int(view()->height() - m_reportButton->frame().bottom());

    // This runs last, after both labels exist, because reportedUserName returns early without
    // them.
    reportedUserName(m_reportedUname, reportedContent(), m_themeColor);
}

QString BVReportViewController::reportedContent() const
{
    // Posts and groups show their content, members show their name and both comment kinds show the
    // comment; other kinds show nothing.
    switch (m_reportTypeEnum) {
    case HelpPost:
    case Group:
        return m_relationContent;
    case Member:
        return m_reportedUname;
    case HelpComment:
    case ArticleComment:
        return m_relationComment;
    default:
        break;
    }
    return {};
}

QList<report::QRadioButton *> BVReportViewController::radioButtons() const
{
    QList<report::QRadioButton *> list;
    // Radio buttons that were already destroyed are skipped, so the list can be shorter than
    // seven.
    for (const auto &radio : m_radios) {
        if (radio)
            list << radio.data();
    }
    return list;
}

void BVReportViewController::reportedUserName(const QString &name, const QString &content, const QString &colorHex)
{
    if (!m_titleLab || !m_reportContentLab)
        return;
    const QColor theme = UIColorExtend::hexChangeFloat(colorHex);
    // The prefixes 群组名： and 用户名： are four characters long, so a coloured run starting at 4 covers
    // just the name: 用户名：Ann gives start 4 and length 3.
    if (m_reportTypeEnum == Group || m_reportTypeEnum == Member) {
        const bool group = m_reportTypeEnum == Group;
        m_titleLab->setText(group ? QStringLiteral("举报群组") : QStringLiteral("举报用户"));
        const QString line = (group ? QStringLiteral("群组名：%1") : QStringLiteral("用户名：%1")).arg(content);
        ui::TextRun run;
        run.start = 4;
        run.length = int(line.size()) - 4;
        run.color = theme;
        m_reportContentLab->setAttributedText(line, { run });
        return;
    }
    // Kinds outside 0 to 4 clear both labels; only kinds 0, 1 and 2 reach the title below.
    if (m_reportTypeEnum < HelpPost || m_reportTypeEnum > Group) {
        m_titleLab->setText(QStringLiteral(""));
        m_reportContentLab->setText(QStringLiteral(""));
        return;
    }
    // With the name Li, the title 举报Li内容 has 6 characters. The whole run takes the theme colour,
    // and the runs at 0 and 4, two characters each, are listed after it in kTitleEnds.
    const QString title = QStringLiteral("举报%1内容").arg(name);
    ui::TextRun whole;
    whole.start = 0;
    whole.length = int(title.size());
    whole.color = theme;
    ui::TextRun head;
    head.start = 0;
    head.length = 2;
    head.color = kTitleEnds;
    ui::TextRun tail;
    tail.start = int(title.size()) - 2;
    tail.length = 2;
    tail.color = kTitleEnds;
    m_titleLab->setAttributedText(title, { whole, head, tail });
    m_reportContentLab->setText(content);
}

void BVReportViewController::didSelectedRadioButton(report::QRadioButton *radio, const QString &)
{
    if (radio)
        m_radiotext = radio->title();
}

bool BVReportViewController::textViewShouldChange(ui::TextView &textView, ui::TextRange, const QString &replacement)
{
    // Only a replacement that is exactly a newline, as from the Return key, closes the keyboard
    // and puts the form back. That newline is not inserted, while pasted text that contains line
    // breaks passes.
    if (replacement == QLatin1String("\n")) {
        textView.resignFirstResponder();
        animateView(false);
        return false;
    }
    return true;
}

void BVReportViewController::keyboardWillShow(const platform::Notification &notification)
{
    const QRectF end = notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF();
    // The keyboard's final height drives the shift in animateView.
    m_keyHight = int(end.height());
    // Without an on-screen keyboard there is nothing for the button to meet: the form stays.
    animateView(m_keyHight > 0);
}

void BVReportViewController::animateView(bool up)
{
    if (!isViewLoaded())
        return;
    // Moving up puts the view's top at the gap minus the keyboard height. A 198-point gap and a
    // 260-point keyboard give y -62, which brings the button's bottom to the keyboard's top.
    // Moving down restores y to 0.
    const double y = up ? double(m_buttonBottomY - m_keyHight) : 0.0;
    ui::animate(0.3, 0, ui::AnimationBeginFromCurrentState, [this, y] {
        QRectF frame = view()->frame();
        frame.moveTop(y);
        view()->setFrame(frame);
    });
}

void BVReportViewController::backgroundTouched()
{
    // Only a form shifted above the top reacts; at its resting place a touch does nothing.
    if (!isViewLoaded() || view()->frame().y() >= 0)
        return;
    if (m_textView)
        m_textView->resignFirstResponder();
    animateView(false);
}

QList<QPair<QString, QString>> BVReportViewController::reportParameters() const
{
    const platform::Device &device = platform::Device::current();
    QString appVersion = platform::AppInfo::current().shortVersion();
    if (appVersion.isEmpty())
        appVersion = QStringLiteral("unknown");
    // Null strings become empty strings, so every key carries a string value.
    const auto orEmpty = [](const QString &text) { return text.isNull() ? QStringLiteral("") : text; };
    // The order of this list is lost in buttonAction, because QJsonObject keeps its keys sorted.
    return {
        { QStringLiteral("isDebug"), Json_Decoder::get_systemVersionType() },
        { QStringLiteral("clientType"), QStringLiteral("2") },
        { QStringLiteral("telePhone"), orEmpty(userDefault("mobile")) },
        { QStringLiteral("system"), device.systemName() + device.systemVersion() },
        { QStringLiteral("deviceToken"), orEmpty(DeviceRegistration::perInstallIdentifier()) },
        { QStringLiteral("appVersion"), appVersion },
        { QStringLiteral("model"), settingskit::deviceModelName() },
        { QStringLiteral("reason"), m_radiotext },
        { QStringLiteral("content"), m_textView ? m_textView->text() : QStringLiteral("") },
        { QStringLiteral("memberId"), orEmpty(userDefault("memberId")) },
        { QStringLiteral("type"), typeString(m_reportTypeEnum) },
        { QStringLiteral("relationId"), orEmpty(m_relationId) },
        { QStringLiteral("relationContent"), orEmpty(m_relationContent) },
        { QStringLiteral("relationComment"), orEmpty(m_relationComment) },
        { QStringLiteral("tableName"), orEmpty(m_tableName) },
        { QStringLiteral("reportedUname"), orEmpty(m_reportedUname) },
        { QStringLiteral("reportedUid"), orEmpty(m_reportedUid) },
    };
}

void BVReportViewController::buttonAction()
{
    // While a report is in flight, further taps are ignored until finishReport clears the flag.
    if (m_sending)
        return;
    // A new HUD is made for every tap that gets this far, hints included, and finishReport shows
    // its outcome in the latest one.
    m_hud = screenkit::makeWindowHUD(view(), screenkit::HUDLife::UntilHidden);
    // The reason is checked before the description, so when both are missing only the reason hint
    // appears.
    if (m_radiotext.isEmpty()) {
        screenkit::showText(m_hud, QStringLiteral("请选择举报类型"), kHintSeconds);
        return;
    }
    if (!m_textView || m_textView->text().isEmpty()) {
        screenkit::showText(m_hud, QStringLiteral("请输入举报内容"), kHintSeconds);
        return;
    }
    QJsonObject parameters;
    for (const auto &[key, value] : reportParameters())
        parameters.insert(key, value);
    // The flag, the disabled button and the loading state are set together and undone in
    // finishReport.
    m_sending = true;
    if (m_reportButton)
        m_reportButton->setEnabled(false);
    loadState().showLoading(view());
    m_request = KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpAppkUrl() + QStringLiteral("report"), QStringLiteral("POST"), parameters,
        ReplyRule::WholeNumberCode, [this](const ReplyEnvelope &reply, const HttpError &error) {
            // The reply is logged only when the transport succeeded: as compact JSON, or as a
            // marker when it is not an object.
            if (!error.isError())
                platform::log(QStringLiteral("%1").arg(
                    reply.isObject() ? QString::fromUtf8(QJsonDocument(reply.reply.toObject()).toJson(QJsonDocument::Compact))
                                     : QStringLiteral("(not an object)")));
            loadState().clear();
            // Success needs the reply's own success flag; error.isError() picks which failure code
            // the hint shows.
            finishReport(reply.isSuccess(), error.isError());
        });
}

void BVReportViewController::finishReport(bool succeeded, bool transport)
{
    m_sending = false;
    if (m_reportButton)
        m_reportButton->setEnabled(true);
    if (!succeeded) {
        // 111 marks a transport error, and 110 marks a reply that arrived but did not report
        // success.
        screenkit::showText(m_hud, transport ? QStringLiteral("举报失败,错误代码111") : QStringLiteral("举报失败，错误代码110"),
                              kHintSeconds);
        return;
    }
    screenkit::showText(m_hud, QStringLiteral("举报成功"), kHintSeconds);
    // The screen closes half a second after the success hint appears, while the 0.8-second hint is
    // still showing.
    platform::Scheduler::instance().after(kCloseDelay, platform::guard(this, [this] { Navigator::pop(this); }));
}
