/*
 * Shows a member's posts, comments, likes or one day's entries, or the signed-in member's
 * related-to-me list, as a paged table. The constructor wires the paged list to pageRequest, which
 * builds each page's POST, and to applyPage, which parses a reply into helpData or userCenterData
 * rows and appends or replaces them. cellForRow and heightForRow read those rows; a tap opens a
 * post's detail or an author's page through Navigator. On the related-to-me list the top-right
 * button clears the list on the server, then the local rows.
 */
#include "community/member/DeatilUserCentetViewController.h"

#include "community/common/CommunityAddress.h"
#include "community/member/MemberListBinding.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/common/SignInFacts.h"
#include "community/member/SqUserCenterViewController.h"
#include "community/member/checkMoreTableViewCell.h"

#include "shell/ScreenKit.h"

#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"

#include "core/net/HttpTransfer.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/controls/Button.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonArray>

// The rows bound to the list are chosen once, here, by isAboutMe; applyPage writes both
// containers, but only the bound one gets entries.
DeatilUserCentetViewController::DeatilUserCentetViewController(const MemberListScreen &parameters, const ScreenRoute &route)
    : m_type(parameters.type),
      m_userId(parameters.userId),
      m_time(parameters.time),
      m_requestType(parameters.requestType),
      m_detailClassString(parameters.detailClassString),
      m_list([this](int from) { return pageRequest(from); },
             [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); })
{
    // The module id becomes idString, which later paints the top bar and tags every screen opened
    // from here.
    if (route.moduleId)
        setIdString(*route.moduleId);
    if (isAboutMe())
        m_list.setRows(&m_aboutMe);
    else
        m_list.setRows(&m_entries);
}

DeatilUserCentetViewController::~DeatilUserCentetViewController()
{
    screenkit::releaseWindowHUD(m_loadingHUD);
}

QString DeatilUserCentetViewController::title() const
{
    // An empty userId never counts as the signed-in member's own.
    const bool own = !m_userId.isEmpty() && m_userId == SignInFacts::current().memberId;
    if (m_type == QLatin1String("aboutMe"))
        return QStringLiteral("与我相关");
    if (m_type == QLatin1String("text"))
        return own ? QStringLiteral("我的帖子") : QStringLiteral("他的帖子");
    if (m_type == QLatin1String("comment"))
        return own ? QStringLiteral("我的评论") : QStringLiteral("他的评论");
    if (m_type == QLatin1String("zan"))
        return own ? QStringLiteral("我的赞") : QStringLiteral("他的赞");
    // Any other type, "other" included, gets an empty title.
    return QString();
}

// Maps the screen type to the type the server expects; "aboutMe", "other" and any unknown type
// pass the requestType given at construction.
QString DeatilUserCentetViewController::cellType() const
{
    if (m_type == QLatin1String("text"))
        return QStringLiteral("seekhelp");
    if (m_type == QLatin1String("comment"))
        return QStringLiteral("comment");
    if (m_type == QLatin1String("zan"))
        return QStringLiteral("joint");
    return m_requestType;
}

int DeatilUserCentetViewController::entryCount() const
{
    return int(isAboutMe() ? m_aboutMe.size() : m_entries.size());
}

// Takes the part before the first space, splits it at '-', and returns its second and third
// fields; fewer than three fields give two empty texts.
std::pair<QString, QString> DeatilUserCentetViewController::monthAndDay(const QString &time)
{
    const QStringList parts = time.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    if (parts.size() < 3)
        return {};
    return { parts.at(1), parts.at(2) };
}

QString DeatilUserCentetViewController::memberToken() const
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

void DeatilUserCentetViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar();
    topBar().setTitle(title());
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(Qt::white);

    // The table stays hidden until applyPage first accepts a reply.
    KWCoveredTableView *table =
        PagedTable::makeTable(*this, QRectF(0, 0, view()->width(), view()->height()), topBar().height(), this, this);
    PagedTable::placeUnderTopBar(*this, table);
    table->setHidden(true);
    m_table = table;

    // Only the related-to-me list shows the top-right button, as the text "清空" with its images
    // removed.
    if (ui::Button *clear = topBar().rightButton(); clear && isAboutMe()) {
        topBar().resetButton(TopBar::Side::Right, ui::Image(), ui::Image());
        clear->setTitle(QStringLiteral("清空"));
        clear->setTitle(QStringLiteral("清空"), ui::ControlStateHighlighted);
        clear->setFont(ui::Font::systemFont(12));
        clear->setHidden(false);
    }
    // The HUD is released in the destructor.
    m_loadingHUD = screenkit::makeWindowHUD(view());

    memberlist::bind(m_list, *this, [this] { return m_loaded; },
                     isAboutMe() ? QStringLiteral("返回了空数据") : QStringLiteral("返回空数据"));
    // "没有更多内容了" shows only once a page has loaded and the first page is not still loading.
    m_list.onNoMore = [this] {
        if (m_loaded && m_list.loader().isLoadingFirstPage() == false)
            notice().show(QStringLiteral("没有更多内容了"), QString());
    };
    // The list must be attached before refresh, which asks for the first page.
    m_list.attach(table);
    m_list.refresh();
}

// Pages: the first without a start, then ten from the entries held (so after a clear the next
// page starts at 0 again).
PagedLoader::Request DeatilUserCentetViewController::pageRequest(int from) const
{
    PagedLoader::Request request;
    // For example, with 10 entries held, the next page asks relateMeNextPage(10) or
    // timelineMoreNextPage(10).
    const bool first = from == 0;
    const int held = entryCount();
    CommunityAddress::Result address;
    QJsonObject parameters;
    if (isAboutMe()) {
        address = first ? CommunityAddress::relateMe() : CommunityAddress::relateMeNextPage(held);
        parameters.insert(QStringLiteral("accessToken"), memberToken());
    } else {
        address = first ? CommunityAddress::timelineMore() : CommunityAddress::timelineMoreNextPage(held);
        parameters.insert(QStringLiteral("memberId"), m_userId);
        parameters.insert(QStringLiteral("type"), cellType());
        // Only the one-day list sends its time.
        if (m_type == QLatin1String("other"))
            parameters.insert(QStringLiteral("time"), m_time);
    }
    // When no address can be made, the request goes back without address, method or parameters.
    if (!address.isValid())
        return request;
    request.address = address.url;
    request.method = QStringLiteral("POST");
    request.parameters = parameters;
    return request;
}

std::optional<int> DeatilUserCentetViewController::applyPage(const QJsonValue &data, PagedLoader::Source source)
{
    // A reply that is not an array changes nothing: rows, m_loaded and the table stay as they
    // were.
    if (!data.isArray())
        return std::nullopt;
    const bool adding = source == PagedLoader::Source::NextPage;
    m_loaded = true;
    loadState().clear();
    m_table->setHidden(false);
    QList<helpData> aboutMe;
    QList<userCenterData> entries;
    int added = 0;
    // Within one reply an entry with the createTime of the one before leaves its date blank.
    QString lastTime;
    for (const QJsonValue &element : data.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // Only object elements are counted and kept; any other element is skipped.
        ++added;
        if (isAboutMe()) {
            helpData entry;
            entry.readRelatedToMeEntry(object);
            aboutMe.append(entry);
            continue;
        }
        userCenterData entry;
        entry.pareseCheckMoreDataWithDict(object, cellType());
        const QString createTime = platform::json::textOrEmpty(object.value(QStringLiteral("createTime")));
        // For example, entries with createTime A, A, B give dates to the first and third and leave
        // the second blank; lastTime starts empty, so a first entry without a time also stays
        // blank.
        if (createTime != lastTime) {
            lastTime = createTime;
            std::tie(entry.ucMonthStr, entry.ucDayStr) = monthAndDay(createTime);
        } else {
            entry.ucMonthStr.clear();
            entry.ucDayStr.clear();
        }
        entries.append(entry);
    }
    // A next page appends; a first page or refresh replaces both lists.
    if (adding) {
        m_aboutMe.append(aboutMe);
        m_entries.append(entries);
    } else {
        m_aboutMe.replace(aboutMe);
        m_entries.replace(entries);
    }
    // The number of object elements read, whichever list they went to.
    return added;
}

// Clears the state view and reloads from the first page.
void DeatilUserCentetViewController::reloadLocalViewData()
{
    loadState().clear();
    m_list.refresh();
}

// Clearing the related-to-me list

void DeatilUserCentetViewController::didTopRightButtonTouched(ui::Button *)
{
    if (!isAboutMe())
        return;
    // Nothing is sent when the clear address cannot be made.
    const CommunityAddress::Result address = CommunityAddress::relateMeClear();
    if (!address.isValid())
        return;
    if (m_loadingHUD) {
        m_loadingHUD->setLabelText(QStringLiteral("正在清空数据"));
        m_loadingHUD->show(true);
    }
    // The request is kept in m_clearRequest; its answer goes to clearAnswered.
    m_clearRequest = KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("POST"), QJsonObject { { QStringLiteral("accessToken"), memberToken() } },
        ReplyRule::CodeRequired,
        [this](const ReplyEnvelope &reply, const HttpError &error) { clearAnswered(reply, error); });
}

void DeatilUserCentetViewController::clearAnswered(const ReplyEnvelope &reply, const HttpError &error)
{
    // A transport error logs, hides the HUD and shows "清空消息失败".
    if (error.isError()) {
        platform::Log::line(QStringLiteral("请求失败"));
        if (m_loadingHUD)
            m_loadingHUD->hide(true);
        notice().show(QStringLiteral("清空消息失败"), QString());
        return;
    }
    // An absent reply is only logged here; isSuccess below still decides what happens.
    if (reply.kind == ReplyEnvelope::Kind::Absent)
        platform::Log::line(QStringLiteral("返回空数据"));
    if (!reply.isSuccess()) {
        if (m_loadingHUD)
            m_loadingHUD->hide(true);
        // A server error shows the server's msg; any other failure only hides the HUD.
        if (reply.isServerError())
            notice().show(reply.msg, QString());
        return;
    }
    // A page asked before the clear would bring the entries back.
    m_list.loader().cancel();
    // Both pulls are finished, so neither stays in its loading state after the clear.
    m_list.finishPull(true);
    m_list.finishPull(false);
    // Only the related-to-me rows are emptied, so entryCount falls to 0 and the next page starts
    // from 0.
    m_aboutMe.clear();
    if (m_loadingHUD) {
        m_loadingHUD->setLabelText(QStringLiteral("成功清空数据"));
        // The HUD switches to "成功清空数据" and hides after kClearMessageSeconds.
        m_loadingHUD->hide(true, kClearMessageSeconds);
    }
}

// The table

int DeatilUserCentetViewController::numberOfSections(ui::TableView &)
{
    // An empty list has no section at all.
    return entryCount() > 0 ? 1 : 0;
}

int DeatilUserCentetViewController::numberOfRows(ui::TableView &, int)
{
    return entryCount();
}

ui::TableViewCell *DeatilUserCentetViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (isAboutMe()) {
        // A reused cell is taken when the table has one; otherwise a new one is made, and the
        // delegate is set either way.
        auto *cell = qobject_cast<aboutMeTableViewCell *>(tableView.dequeueReusableCell(aboutMeTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = new aboutMeTableViewCell(ui::TableViewCellStyle::Subtitle, aboutMeTableViewCell::kReuseIdentifier);
        cell->setDelegate(this);
        cell->loadDataWithModel(m_aboutMe.at(row), indexPath);
        return cell;
    }
    static const QHash<QString, QString> identifiers { { QStringLiteral("text"), QStringLiteral("dCell") },
                                                       { QStringLiteral("comment"), QStringLiteral("cCell") },
                                                       { QStringLiteral("zan"), QStringLiteral("zCell") } };
    // Types outside the three named ones share the "detailCell" identifier.
    const QString identifier = identifiers.value(m_type, QStringLiteral("detailCell"));
    auto *cell = qobject_cast<checkMoreTableViewCell *>(tableView.dequeueReusableCell(identifier));
    if (!cell)
        cell = new checkMoreTableViewCell(ui::TableViewCellStyle::Subtitle, identifier);
    const bool oneDay = m_type == QLatin1String("other");
    // Only the one-day list passes a month and day, taken from m_time; the others pass two empty
    // texts.
    const auto [month, day] = oneDay ? monthAndDay(m_time) : std::pair<QString, QString>();
    cell->loadUserCenterCellDataWithModel(m_entries.at(row), month, day, cellType());
    // One day's list shows its date once, at the top.
    if (oneDay && row > 0)
        cell->timeLabel()->setHidden(true);
    return cell;
}

double DeatilUserCentetViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (isAboutMe())
        return aboutMeTableViewCell::kRowHeight;
    return checkMoreTableViewCell::heightForUserCenterCellWithModel(m_entries.at(indexPath.row), cellType());
}

double DeatilUserCentetViewController::heightForHeader(ui::TableView &, int)
{
    // The header matches the table's top cover, and is 0 before the table exists.
    return m_table ? m_table->topCoverHeight() : 0;
}

ui::View *DeatilUserCentetViewController::viewForHeader(ui::TableView &, int)
{
    return new ui::View();
}

ui::View *DeatilUserCentetViewController::viewForFooter(ui::TableView &, int)
{
    return new ui::View();
}

void DeatilUserCentetViewController::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // The post id comes from whichever list is bound.
    const QString postId = isAboutMe() ? m_aboutMe.at(row).sqTextId : m_entries.at(row).ucId;
    // A name that no screen bears (the user centre's) opens the community's post detail.
    const QString name = ScreenRegistry::shared().contains(m_detailClassString) ? m_detailClassString
                                                                                : HelpEachDetaileViewController::kScreenName;
    Navigator::open(ScreenRoute(name).withModule(idString()).withItem(postId).withParameters(PostDetailScreen {}), this);
}

void DeatilUserCentetViewController::aboutMeCellGotoUserCenter(const ui::IndexPath &indexPath)
{
    // The cell's row may be of rows the table no longer shows.
    const helpData *shown = m_aboutMe.value(indexPath.row);
    if (!shown)
        return;
    const helpData &entry = *shown;
    // The member page gets the entry's author, name and avatar, with this screen's module and
    // detail screen name.
    const MemberPageScreen page = MemberPageScreen()
                                      .setUserId(entry.sqUserIdString)
                                      .setIdString(idString())
                                      .setOtherName(entry.sqUserNameString)
                                      .setOtherImage(entry.sqUserImage)
                                      .setDetailClassString(m_detailClassString);
    Navigator::open(ScreenRoute(SqUserCenterViewController::kScreenName).withModule(idString()).withParameters(page), this);
}
