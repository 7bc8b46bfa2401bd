/*
 * Runs the city picker. viewDidLoad lays out the located-city button and the table, starts a
 * location pass if the app delegate has no located city yet, and asks for the whole city list. The
 * reply is grouped into letter sections in m_sections, which every table callback reads. While the
 * screen is showing, locating notifications update the button. Rows and the located button both
 * end in chooseCity, which saves the city or hands it on, then pops the screen.
 */
#include "weather/SearchViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/Navigator.h"

#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"
#include "core/text/Pinyin.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <numeric>

namespace {

const QColor kDivider { 0xc8, 0xc7, 0xcc };

// An empty city still gets the prefix.
QString locatedTitle(const QString &city)
{
    return QStringLiteral("定位城市:%1").arg(city);
}

} // namespace

SearchViewController::SearchViewController() = default;

SearchViewController::~SearchViewController() = default;

QString SearchViewController::sectionLetter(const QString &name)
{
    return Pinyin::sectionLetter(name);
}

// Sorts indices rather than names so each name stays paired with its letter; only letters are
// compared, so names lettered B, A, B come out as the A name, then both B names in reply order.
SearchViewController::CitySections SearchViewController::sortIntoSections(const QStringList &names)
{
    QStringList letters;
    letters.reserve(names.size());
    for (const QString &name : names)
        letters << sectionLetter(name);
    QList<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&letters](int a, int b) { return letters.at(a) < letters.at(b); });
    CitySections sorted;
    sorted.names.reserve(names.size());
    sorted.letters.reserve(names.size());
    for (int index : order) {
        sorted.names << names.at(index);
        sorted.letters << letters.at(index);
        // After the sort, equal letters sit together, so checking only the last recorded letter
        // lists each letter once.
        if (sorted.sections.isEmpty() || sorted.sections.last() != letters.at(index))
            sorted.sections << letters.at(index);
    }
    return sorted;
}

void SearchViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("搜索城市"));

    ui::View *top = topBar().view();
    const double topBottom = top ? top->frame().bottom() : 0;
    const double w = view()->width();
    m_locationCityButton = new ui::Button(QRectF(0, topBottom, w, kButtonHeight));
    m_locationCityButton->setBackgroundColor(Qt::white);
    m_locationCityButton->setFont(ui::Font::systemFont(18));
    m_locationCityButton->setTitleColor(Qt::black);
    m_locationCityButton->setTitle(kLocateTitle);
    // A half-point divider along the button's bottom edge, inset 15 from the left.
    auto *divider = new ui::View(QRectF(15, kButtonHeight - 0.5, w - 15, 0.5));
    divider->setBackgroundColor(kDivider);
    m_locationCityButton->addSubview(divider);
    m_activityView = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    m_activityView->setFrame(QRectF(w - 60, 2, 40, 40));
    m_locationCityButton->addSubview(m_activityView);
    m_locationCityButton->addAction(ui::ControlEvent::TouchUpInside,
                                    platform::guard(this, [this] { didLocationCityButtonClick(); }));
    view()->addSubview(m_locationCityButton);

    // With a known city the title shows it at once; otherwise a pass starts and the prompt stays
    // until a locating notification arrives.
    AppDelegate *app = AppDelegate::shared();
    if (app && !app->locationCity().isEmpty()) {
        m_locationCityButton->setTitle(locatedTitle(app->locationCity()));
    } else if (app) {
        app->startLocating();
        app->ios8StartLocatingRequest();
    }

    // The table fills the rest of the view: a top bar ending at 64 in a 568-point view leaves 568
    // - 64 - 44 = 460.
    m_theTableView = new ui::TableView(
        QRectF(0, topBottom + kButtonHeight, w, view()->height() - topBottom - kButtonHeight), ui::TableViewStyle::Plain);
    m_theTableView->setDelegate(this);
    m_theTableView->setDataSource(this);
    view()->addSubview(m_theTableView);
    m_sections.bind(m_theTableView);

    // An empty keyword asks for the whole list.
    requestCityList(QString());
}

void SearchViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    auto &center = platform::NotificationCenter::defaultCenter();
    // Observers are added on each appear and released on disappear, so the button follows locating
    // results only while this screen shows.
    m_completedObserver = center.addObserver(HomeWeatherService::kLocatingCompletedNotification,
                                             platform::guard(this, [this](const platform::Notification &) {
                                                 locatingCompleted();
                                             }));
    m_failedObserver = center.addObserver(HomeWeatherService::kLocatingFailedNotification,
                                          platform::guard(this, [this](const platform::Notification &) {
                                              locatingFailed();
                                          }));
}

void SearchViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    m_completedObserver.reset();
    m_failedObserver.reset();
}

void SearchViewController::locatingCompleted()
{
    // The city comes from the app delegate, not the notification; with no delegate the title shows
    // the bare prefix.
    if (m_activityView)
        m_activityView->stopAnimating();
    AppDelegate *app = AppDelegate::shared();
    if (m_locationCityButton)
        m_locationCityButton->setTitle(locatedTitle(app ? app->locationCity() : QString()));
}

void SearchViewController::locatingFailed()
{
    // The prompt returns; a later tap starts another pass only while the delegate still has no
    // located city.
    notice().show(QStringLiteral("定位失败"), QString());
    if (m_activityView)
        m_activityView->stopAnimating();
    if (m_locationCityButton)
        m_locationCityButton->setTitle(kLocateTitle);
}

void SearchViewController::requestCityList(const QString &keyword)
{
    // The keyword is one query value, escaped here once.
    const QString address = BVHttp::getHttpUrlWithUrlType(QStringLiteral("weather"), QStringLiteral("cityListUrl"))
        + QStringLiteral("&keywords=") + QString::fromLatin1(UrlCoding::encodeComponent(keyword));
    // The weather service's replies carry no envelope: the list is read from the whole reply.
    m_cityListRequest = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // A transport error shows a network notice and leaves the current sections untouched.
            if (error.isError())
                notice().show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
            else
                parseCityList(reply.reply);
        });
}

void SearchViewController::parseCityList(const QJsonValue &reply)
{
    // A null or missing reply changes nothing and shows no notice.
    if (reply.isNull() || reply.isUndefined())
        return;
    if (reply.isArray()) {
        QStringList names;
        // A non-object element reads as an empty object, so it is skipped like a nameless one:
        // [{"name":"X"},{"name":""},3] yields only X.
        for (const QJsonValue &element : reply.toArray()) {
            // Only elements naming a city in text take part.
            const QJsonValue name = element.toObject().value(QStringLiteral("name"));
            if (name.isString() && !name.toString().isEmpty())
                names << name.toString();
        }
        const CitySections sorted = sortIntoSections(names);
        QList<CitySection> sections;
        // Names arrive grouped by letter, so a section starts only when the letter changes:
        // letters A, A, B give section A with two names and B with one.
        for (qsizetype i = 0; i < sorted.names.size(); ++i) {
            if (sections.isEmpty() || sections.last().letter != sorted.letters.at(i))
                sections.append({ sorted.letters.at(i), {} });
            sections.last().names << sorted.names.at(i);
        }
        // An array with no usable names still replaces the sections, with none.
        m_sections.replace(sections);
        return;
    }
    // An error of the weather service (or a reply of no expected shape).
    QString title;
    // A string ErrorCode is shown as is; a number uses up to 15 significant digits, so 40001 shows
    // as "40001"; anything else gives the generic data-error notice.
    if (reply.isObject()) {
        const QJsonValue code = reply.toObject().value(QStringLiteral("ErrorCode"));
        if (code.isString())
            title = code.toString();
        else if (code.isDouble())
            title = QString::number(code.toDouble(), 'g', 15);
    }
    notice().show(title.isEmpty() ? QStringLiteral("数据有错误") : title, QString());
}

QStringList SearchViewController::tableData() const
{
    QStringList names;
    for (const CitySection &section : m_sections)
        names << section.names;
    return names;
}

QStringList SearchViewController::sectionArray() const
{
    QStringList letters;
    for (const CitySection &section : m_sections)
        letters << section.letter;
    return letters;
}

int SearchViewController::numberOfSections(ui::TableView &)
{
    return int(m_sections.size());
}

int SearchViewController::numberOfRows(ui::TableView &, int section)
{
    return int(m_sections.at(section).names.size());
}

ui::TableViewCell *SearchViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    // Cells are reused by identifier, so the text is set on every call, not only for a new cell.
    cell->textLabel()->setText(m_sections.at(indexPath.section).names.at(indexPath.row));
    return cell;
}

QString SearchViewController::titleForHeader(ui::TableView &, int section)
{
    return m_sections.at(section).letter;
}

QStringList SearchViewController::sectionIndexTitles(ui::TableView &)
{
    // Counts names across all sections: 19 names give no index bar, 20 give the full bar.
    qsizetype names = 0;
    for (const CitySection &section : m_sections)
        names += section.names.size();
    if (names < kIndexBarMinimum)
        return {};
    QStringList letters;
    // The bar lists all 26 letters whatever sections exist; "#" is never offered.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters << QString(QChar(letter));
    return letters;
}

int SearchViewController::sectionForSectionIndexTitle(ui::TableView &, const QString &title, int)
{
    // A letter with no section, such as Q when no name starts with it, goes to section 0.
    const qsizetype section = m_sections.indexOf([&title](const CitySection &shown) { return shown.letter == title; });
    return section < 0 ? 0 : int(section);
}

double SearchViewController::heightForHeader(ui::TableView &, int)
{
    return 0;
}

void SearchViewController::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    chooseCity(m_sections.at(indexPath.section).names.at(indexPath.row));
}

void SearchViewController::didLocationCityButtonClick()
{
    // A known city is chosen like a row; otherwise the spinner runs and a pass starts, its result
    // arriving through the notifications.
    AppDelegate *app = AppDelegate::shared();
    if (app && !app->locationCity().isEmpty()) {
        chooseCity(app->locationCity());
        return;
    }
    if (m_activityView)
        m_activityView->startAnimating();
    if (app) {
        app->startLocating();
        app->ios8StartLocatingRequest();
    }
}

void SearchViewController::chooseCity(const QString &name)
{
    // First-city mode replaces the saved list with this one city, then has the app delegate
    // refresh the home weather.
    if (m_notFromWeather) {
        platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { name });
        if (AppDelegate *app = AppDelegate::shared())
            app->refreshWeatherView();
    } else if (SearchCityViewControllerDelegate *delegate = m_delegate) {
        delegate->passCityName(name);
    }
    Navigator::pop(this);
}
