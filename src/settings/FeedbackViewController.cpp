/*
 * Runs the feedback chat screen. viewDidLoad builds a table under the top bar and a 45-point input
 * bar at the bottom, then loads the list. requestMessageData GETs this install's feedback, and
 * pareserData rebuilds every row from the reply. endPull then clears the pull-to-refresh state on
 * a later scheduler turn. feedBackClick POSTs the field's text, and on success reloads the list
 * from the server instead of adding the row itself. Keyboard observers are registered in
 * viewWillAppear and cleared in viewWillDisappear; while set, they slide the table and bar
 * together by a transform.
 */
#include "settings/FeedbackViewController.h"

#include "core/Theme.h"
#include "settings/MessageCell.h"
#include "settings/SettingsKit.h"
#include "shell/ScreenKit.h"
#include "widgets/CoveredTablePull.h"

#include "shell/DeviceRegistration.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/session/MemberSession.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/views/Animation.h"

#include <QtCore/QDateTime>
#include <QtCore/QUrl>

namespace {

namespace json = platform::json;

const QColor kBarRule { 0xf8, 0xf9, 0xf8 }; // the top edge of the input bar

} // namespace

FeedbackViewController::FeedbackViewController() = default;

FeedbackViewController::~FeedbackViewController() = default;

// The system app id as text; it forms part of both request paths and is sent as the POST's appId
// field.
QString FeedbackViewController::appIdText() const
{
    return json::textOrEmpty(Json_Decoder::get_systemAppId());
}

QString FeedbackViewController::getDeviceName()
{
    return settingskit::deviceModelName();
}

void FeedbackViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    topBar().setTitle(QStringLiteral("意见反馈"));
    if (ui::Button *right = topBar().rightButton())
        right->removeFromSuperview();
    // The table fills everything above the input bar. With H = 667, the table spans y 0 to 622 and
    // the bar starts at y = 622.
    const double W = view()->width();
    const double H = view()->height();

    m_messageTableView = new KWCoveredTableView(QRectF(0, 0, W, H - kBarHeight));
    m_messageTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_messageTableView->setAllowsSelection(false);
    ui::View *top = topBar().view();
    // The cover over the table's top matches the top bar's bottom edge; with no top-bar view it is
    // 0.
    m_messageTableView->setTopCoverHeight(top ? top->frame().bottom() : 0);
    m_messageTableView->setTopCoverColor(view()->backgroundColor());
    m_messageTableView->setShowTop(true);
    m_messageTableView->setShowBottom(false);
    // The top refresh header reports to this controller, whose refreshTableHeaderDidTriggerRefresh
    // starts a reload.
    if (m_messageTableView->viewTopRefresh())
        m_messageTableView->viewTopRefresh()->setDelegate(this);
    m_messageTableView->setRefreshCircleColor(topBar().navColor());
    m_messageTableView->setDataSource(this);
    m_messageTableView->setDelegate(this);
    m_messages.bind(m_messageTableView);
    // A tap anywhere on the table ends editing, which dismisses the keyboard; it is set not to
    // cancel the table's own touches.
    auto *tap = new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer &) { view()->endEditing(); });
    tap->setCancelsTouchesInView(false);
    m_messageTableView->addGestureRecognizer(tap);
    // Placed below the top bar so the bar draws over scrolled content.
    if (top)
        view()->insertSubviewBelow(m_messageTableView, top);
    else
        view()->addSubview(m_messageTableView);

    m_textBgLabel = new ui::View(QRectF(0, H - kBarHeight, W, kBarHeight));
    m_textBgLabel->setBackgroundColor(theme::border());
    m_textBgLabel->setUserInteractionEnabled(true);
    auto *line = new ui::View(QRectF(0, 0, W, 1));
    line->setBackgroundColor(kBarRule);
    m_textBgLabel->addSubview(line);
    view()->addSubview(m_textBgLabel);

    // Field and button share the bar's width. The field runs from x = 10 to W - 75, then an
    // 8-point gap, then the 57-wide button from W - 67 to W - 10.
    m_messageField = new ui::TextField(QRectF(10, 8, W - 85, 30));
    m_messageField->setBackgroundColor(Qt::white);
    m_messageField->setCornerRadius(2);
    m_messageField->setClipsToBounds(true);
    m_messageField->setTextInsets(ui::EdgeInsets { 0, 10, 0, 4 });
    m_messageField->setPlaceholder(QStringLiteral("在此输入"));
    m_messageField->setFont(ui::Font::systemFont(15));
    m_messageField->setDelegate(this);
    m_textBgLabel->addSubview(m_messageField);

    m_sendButton = new ui::Button(QRectF(W - 67, 8, 57, 30));
    m_sendButton->setTitle(QStringLiteral("发送"));
    m_sendButton->setTitleColor(Qt::white);
    m_sendButton->setBackgroundColor(topBar().navColor());
    m_sendButton->setCornerRadius(1.5);
    m_sendButton->setClipsToBounds(true);
    m_sendButton->onTouchUpInside = [this] { feedBackClick(); };
    m_textBgLabel->addSubview(m_sendButton);

    // The list is first loaded here, without a pull.
    requestMessageData();
}

void FeedbackViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Keyboard tracking is registered on each appearance; viewWillDisappear clears both tokens.
    m_showObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillShowNotification,
        platform::guard(this, [this](const platform::Notification &note) { followKeyboard(note, true); }));
    m_hideObserver = platform::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillHideNotification,
        platform::guard(this, [this](const platform::Notification &note) { followKeyboard(note, false); }));
}

void FeedbackViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    m_showObserver = {};
    m_hideObserver = {};
}

void FeedbackViewController::followKeyboard(const platform::Notification &notification, bool shown)
{
    const double duration = notification.userInfo.value(ui::Keyboard::AnimationDurationKey).toDouble();
    // Showing lifts by the keyboard's final height, for example 260 points; hiding uses 0, which
    // returns both views to an identity translation.
    const double lift = shown ? notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF().height() : 0;
    // Weak pointers let the animation skip a view destroyed before it runs.
    QPointer<ui::View> table = m_messageTableView.data();
    QPointer<ui::View> bar = m_textBgLabel;
    ui::animate(duration, [table, bar, lift] {
        // Table and bar get the same shift, so the bar stays directly under the table's visible
        // bottom.
        const QTransform moved = QTransform::fromTranslate(0, -lift);
        if (table)
            table->setTransform(moved);
        if (bar)
            bar->setTransform(moved);
    });
}

void FeedbackViewController::requestMessageData()
{
    // Path: app base URL + app id + /feedbacks?deviceToken= + the per-install identifier. The
    // identifier is percent-encoded so its characters cannot break the query.
    const QString address = QStringLiteral("%1%2/feedbacks?deviceToken=%3")
                                .arg(BVHttp::getHttpAppkUrl(), appIdText(),
                                     QString::fromUtf8(QUrl::toPercentEncoding(DeviceRegistration::perInstallIdentifier())));
    m_listRequest = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // A transport error shows the network notice, and a server error shows the server's
            // msg. Any non-success reply only ends the pull, leaving the current rows unchanged.
            if (error.isError())
                notice().showNetworkError();
            else if (reply.isServerError())
                notice().show(reply.msg, QString());
            if (!reply.isSuccess()) {
                endPull();
                return;
            }
            pareserData(reply.data);
        });
}

// The frame holds the message and supplies cellHeight, which heightForRow reads.
MessageFrame FeedbackViewController::frameOf(const Message &message)
{
    MessageFrame frame;
    frame.setMessage(message);
    return frame;
}

void FeedbackViewController::pareserData(const QJsonValue &data)
{
    // Only an array rebuilds the list. Anything else is logged and passed as an object to the
    // failure alert, and the old rows stay.
    if (data.isArray()) {
        QList<MessageFrame> rows;
        // The greeting is always the first row, on the operators' side, with no time or icon.
        Message greeting;
        greeting.type = Message::Theirs;
        greeting.content = kGreeting;
        rows << frameOf(greeting);
        // Each object entry gives the user's own row, then its replies in order; non-object
        // entries are skipped. [{content:"A", reply:[{content:"B"}]}] gives rows greeting, A, B.
        for (const QJsonValue &entry : data.toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonObject feedback = entry.toObject();
            Message mine;
            mine.type = Message::Mine;
            mine.content = json::textOrEmpty(feedback.value(QStringLiteral("content")));
            mine.time = json::textOrEmpty(feedback.value(QStringLiteral("create_time")));
            rows << frameOf(mine);
            const QJsonValue replies = feedback.value(QStringLiteral("reply"));
            // A feedback with no reply array adds only its own row.
            if (!replies.isArray())
                continue;
            for (const QJsonValue &replyEntry : replies.toArray()) {
                if (!replyEntry.isObject())
                    continue;
                const QJsonObject reply = replyEntry.toObject();
                Message theirs;
                theirs.type = Message::Theirs;
                theirs.content = json::textOrEmpty(reply.value(QStringLiteral("content")));
                theirs.time = json::textOrEmpty(reply.value(QStringLiteral("replyTime")));
                theirs.icon = QStringLiteral("Icon.png");
                rows << frameOf(theirs);
            }
        }
        // The whole list is replaced rather than appended to, so repeated refreshes do not
        // duplicate rows.
        m_messages.replace(rows);
    } else {
        platform::log(QStringLiteral("fail"));
        settingskit::alertReplyFailure(*this, data.toObject());
    }
    // Reached after both branches, so the refresh indicator stops even when parsing fails.
    endPull();
}

void FeedbackViewController::endPull()
{
    // The header is captured weakly and handled on a zero-delay scheduler call, not inside the
    // reply callback. The guard ties the call to this controller.
    QPointer<KWRefreshTableHeaderView> head = m_messageTableView ? m_messageTableView->viewTopRefresh() : nullptr;
    platform::Scheduler::instance().after(0, platform::guard(this, [this, head] {
                                              if (head)
                                                  doneLoadingTableViewData(head);
                                          }));
}

void FeedbackViewController::doneLoadingTableViewData(KWRefreshTableHeaderView *view)
{
    // Does nothing once the table or header is gone.
    if (!m_messageTableView || !view)
        return;
    // The table's top header clears the top reloading flag, and any other header clears the bottom
    // one. The header is then told loading finished.
    if (view == m_messageTableView->viewTopRefresh())
        m_messageTableView->setTopReloading(false);
    else
        m_messageTableView->setBottomReloading(false);
    view->refreshScrollViewDataSourceDidFinishedLoading(m_messageTableView);
}

// Appends one of the user's rows locally, with the given time and the icon01.png icon, without
// contacting the server.
void FeedbackViewController::addMessageWithContent(const QString &content, const QString &time)
{
    Message message;
    message.type = Message::Mine;
    message.content = content;
    message.time = time;
    message.icon = QStringLiteral("icon01.png");
    m_messages.append(frameOf(message));
}

void FeedbackViewController::feedBackClick()
{
    // Only one send runs at a time: the flag blocks taps and return-key presses until the reply
    // arrives.
    if (m_isCommitting)
        return;
    const QString content = m_messageField ? m_messageField->text() : QString();
    // The text is checked as it stands; only a fully empty field shows the prompt.
    if (content.isEmpty()) {
        notice().show(QStringLiteral("请输入内容"), QString());
        return;
    }
    m_isCommitting = true;
    const platform::Device &device = platform::Device::current();
    // The device's system is sent as "name version", and contact is always an empty string.
    QJsonObject parameters {
        { QStringLiteral("clientType"), QStringLiteral("2") },
        { QStringLiteral("appVersion"), platform::AppInfo::current().buildVersion() },
        { QStringLiteral("content"), content },
        { QStringLiteral("appId"), appIdText() },
        { QStringLiteral("system"), QStringLiteral("%1 %2").arg(device.systemName(), device.systemVersion()) },
        { QStringLiteral("model"), getDeviceName() },
        { QStringLiteral("contact"), QStringLiteral("") },
        { QStringLiteral("deviceToken"), DeviceRegistration::perInstallIdentifier() },
    };
    m_sendRequest = KWRequest::sharedRequestInstance().request(
        QStringLiteral("%1%2/feedback").arg(BVHttp::getHttpAppkUrl(), appIdText()), QStringLiteral("POST"), parameters,
        ReplyRule::CodeOptional, [this](const ReplyEnvelope &reply, const HttpError &error) {
            // The flag is cleared before any return, so a failed send can be retried. A transport
            // error returns silently, keeping the text and the keyboard.
            m_isCommitting = false;
            if (error.isError())
                return;
            if (m_messageField)
                m_messageField->resignFirstResponder();
            // A non-object reply or a server error shows a notice and keeps the typed text for
            // another try.
            if (!reply.isObject()) {
                notice().show(QStringLiteral("发送失败"), QString());
                return;
            }
            if (reply.isServerError()) {
                notice().show(reply.msg, QString());
                return;
            }
            // Only a successful send clears the field. The list is then refetched so the new
            // message appears with the server's time.
            if (m_messageField)
                m_messageField->setText(QString());
            requestMessageData();
        });
}

// Pressing return sends, exactly as the button does.
bool FeedbackViewController::textFieldShouldReturn(ui::TextField &)
{
    feedBackClick();
    return true;
}

// The row count ignores the section; every row comes from the one message list.
int FeedbackViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_messages.size());
}

double FeedbackViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return m_messages.at(indexPath.row).cellHeight();
}

// An empty header as tall as the top bar keeps the first message below the bar when scrolled to
// the top.
double FeedbackViewController::heightForHeader(ui::TableView &, int)
{
    ui::View *top = topBar().view();
    return top ? top->frame().height() : 0;
}

ui::View *FeedbackViewController::viewForHeader(ui::TableView &, int)
{
    return new ui::View(QRectF());
}

ui::TableViewCell *FeedbackViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // A reused cell is refilled; a new one is created only when the table has none to reuse.
    auto *cell = qobject_cast<MessageCell *>(tableView.dequeueReusableCell(MessageCell::kIdentifier));
    if (!cell)
        cell = new MessageCell;
    const MessageFrame &frame = m_messages.at(indexPath.row);
    cell->setMessageFrame(frame);
    ui::ImageView *picture = cell->iconView();
    // Operators' rows always show the app icon and skip any download.
    if (frame.message().type == Message::Theirs) {
        picture->setImage(TopBar::packagedImage(QStringLiteral("Icon-60.png")));
        return cell;
    }
    // The user's rows show the default avatar at once. The stored header_url replaces it only for
    // a logged-in member with a non-empty URL.
    picture->setImage(TopBar::packagedImage(QStringLiteral("avatar_80.png")));
    const QString avatar = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    if (!MemberSession::shared().hasLogined() || avatar.isEmpty())
        return cell;
    QPointer<ui::TableView> table = &tableView;
    QPointer<MessageCell> holder = cell;
    // The image is dropped if the cell is gone, the image is null, or the table now places the
    // cell at another index path after reuse. When the table reports no index path, the image is
    // still set. A downloaded, uncached image fades in over 0.5 s.
    screenkit::imageDownloader().downloadImage(avatar, [table, holder, indexPath](const QImage &image, HttpError *, bool fromCache) {
        if (!holder || image.isNull())
            return;
        const std::optional<ui::IndexPath> now = table ? table->indexPathForCell(holder) : std::nullopt;
        if (now && *now != indexPath)
            return;
        ui::ImageView *view = holder->iconView();
        view->setImage(ui::Image(image));
        if (!fromCache) {
            view->setAlpha(0);
            QPointer<ui::ImageView> fading = view;
            ui::animate(0.5, [fading] {
                if (fading)
                    fading->setAlpha(1);
            });
        }
    });
    return cell;
}

// Starting to drag the list dismisses the keyboard.
void FeedbackViewController::scrollViewWillBeginDragging(ui::ScrollView &)
{
    view()->endEditing();
}

void FeedbackViewController::scrollViewDidScroll(ui::ScrollView &)
{
    if (m_messageTableView)
        followTopPull(*m_messageTableView);
}

// The top header hears about the end of a drag only when the list was pulled past its top, that is
// with a negative y offset.
void FeedbackViewController::scrollViewDidEndDragging(ui::ScrollView &, bool)
{
    KWCoveredTableView *table = m_messageTableView;
    if (table && table->contentOffset().y() < 0 && table->viewTopRefresh())
        table->viewTopRefresh()->refreshScrollViewDidEndDragging(table);
}

void FeedbackViewController::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *)
{
    // The top reloading flag is set before the request, so refreshTableHeaderDataSourceIsLoading
    // reports true until doneLoadingTableViewData clears it.
    if (m_messageTableView)
        m_messageTableView->setTopReloading(true);
    requestMessageData();
}

// When the table is gone, or the header is neither of its own, the answer is "loading" (true).
std::optional<bool> FeedbackViewController::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    if (!m_messageTableView)
        return true;
    if (view == m_messageTableView->viewTopRefresh())
        return m_messageTableView->topReloading();
    if (view == m_messageTableView->viewBottomRefresh())
        return m_messageTableView->bottomReloading();
    return true;
}

// Reports the scheduler's current time, read as whole seconds since the epoch, rather than the
// time of the last load.
std::optional<QDateTime> FeedbackViewController::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    return QDateTime::fromSecsSinceEpoch(qint64(platform::Scheduler::instance().now()));
}
