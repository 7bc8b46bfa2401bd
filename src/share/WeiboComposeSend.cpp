/*
 * Runs one compose sheet's post and its location switch. send picks the Sina Weibo status or the
 * QZone share by the post's platform name. The status goes through the shared SinaWeibo client,
 * and the share through a lazily built QZone client; this object is the delegate of both. Either
 * answer clears m_posting, hides the progress and shows a notice through the Sheet callbacks, and
 * a finished reply closes the sheet a second later. The location switch drives the ShareLocator,
 * and its coordinate reaches a status only through place().
 */
#include "share/WeiboComposeSend.h"

#include "share/ShareLocationView.h"
#include "share/SinaWeibo.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"

namespace {

// A missing packaged icon gives an empty ui::Image.
ui::Image locationIcon(bool on)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(on ? QStringLiteral("submit-icon-location-on.png")
                                                                         : QStringLiteral("submit-icon-location-off.png"));
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

} // namespace

WeiboComposeSend::WeiboComposeSend(QObject *owner, Sheet sheet) : m_owner(owner), m_sheet(std::move(sheet))
{
}

WeiboComposeSend::~WeiboComposeSend() = default;

bool WeiboComposeSend::takeTap()
{
    // The pending 2-second timer is the re-send guard: its callback does nothing, and only whether
    // it is still pending matters. A tap is also refused while a post is in flight.
    if (m_touchTimer.isPending() || m_posting)
        return false;
    m_touchTimer = platform::Scheduler::instance().after(2.0, [] {});
    return true;
}

SinaWeibo *WeiboComposeSend::sinaWeibo(bool fullScreen)
{
    SinaWeibo *client = SinaWeibo::shared();
    // SinaWeibo::shared() may return null, which sendStatus treats as a failed share.
    if (client)
        client->setIsFullScreen(fullScreen);
    return client;
}

TencentZoneOAuth *WeiboComposeSend::tencentOAuth()
{
    // Built on first use and kept, so every QZone share reuses one client with this object as its
    // delegate.
    if (!m_tencentOAuth)
        m_tencentOAuth = WeiboComposeRules::makeQZoneClient(this);
    return m_tencentOAuth.get();
}

void WeiboComposeSend::send(const Post &post, const std::function<void()> &beforeSend)
{
    // An empty platform name stops here, before beforeSend runs.
    if (post.platInfo.isEmpty()) {
        platform::Log::line(QStringLiteral("没有选择分享平台"));
        m_sheet.hideProgress();
        return;
    }
    // beforeSend runs for any non-empty name, including one that is turned away just below.
    if (beforeSend)
        beforeSend();
    if (post.platInfo == QStringLiteral("QQ空间")) {
        sendQZoneShare(post);
        return;
    }
    if (post.platInfo != QStringLiteral("新浪微博")) {
        platform::Log::line(QStringLiteral("%1 无法发送").arg(post.platInfo));
        m_sheet.hideProgress();
        return;
    }
    sendStatus(post);
}

void WeiboComposeSend::sendStatus(const Post &post)
{
    SinaWeibo *client = sinaWeibo(post.fullScreen);
    if (!client) {
        m_sheet.hideProgress();
        m_sheet.notice(QStringLiteral("新浪微博分享失败"));
        return;
    }
    // The status text is asked for only here; a Post without a status function sends an empty
    // text.
    const QString status = post.status ? post.status() : QString();
    const bool withPicture = !post.picture.isNull();
    QVariantMap params = WeiboComposeRules::statusParams(status, post.picture, place());
    m_posting = true;
    // Read before the request: a refused request counts as a failure here only when the client was
    // already authorised.
    const bool authorised = client->isAuthValid();
    if (!client->requestWithURL(withPicture ? QStringLiteral("statuses/upload.json") : QStringLiteral("statuses/update.json"),
                                &params, QStringLiteral("POST"), this)
        && authorised) {
        // No address to post to: no callback follows.
        statusFailed();
    }
}

void WeiboComposeSend::requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                                         const QByteArray &)
{
    const QString path = request.url().path();
    // The delegate may see other requests of the client; only the two status paths end the post.
    if (!path.endsWith(QLatin1String("statuses/update.json")) && !path.endsWith(QLatin1String("statuses/upload.json")))
        return;
    m_posting = false;
    m_sheet.hideProgress();
    m_sheet.notice(WeiboComposeRules::isSinaSuccess(result) ? QStringLiteral("新浪微博分享成功")
                                                            : QStringLiteral("新浪微博分享失败"));
    closeSoon();
}

void WeiboComposeSend::requestDidFailWithError(SinaWeiboRequest *, const HttpError &)
{
    statusFailed();
}

// A failure hides the progress and shows the notice but, unlike a reply, does not schedule the
// close, so the sheet stays open.
void WeiboComposeSend::statusFailed()
{
    m_posting = false;
    m_sheet.hideProgress();
    m_sheet.notice(QStringLiteral("新浪微博分享失败"));
}

void WeiboComposeSend::sendQZoneShare(const Post &post)
{
    // Set before the call, because a refused share answers at once through addShareResponse, which
    // clears it again.
    m_posting = true;
    // Without a live stored authorisation the client sends nothing and never answers.
    if (!tencentOAuth()->addShareWithParams(WeiboComposeRules::qzoneShareParams(post.brief, post.shareUrl))) {
        // A local response with a non-zero code makes finishQZoneShare treat the refusal like any
        // other failed share.
        TencentApiCallResponse refused;
        refused.retCode = 1;
        refused.errorMsg = QStringLiteral("QQ空间未授权");
        addShareResponse(refused);
    }
}

void WeiboComposeSend::addShareResponse(const TencentApiCallResponse &response)
{
    m_posting = false;
    // finishQZoneShare logs the outcome, and on failure drops the stored authorisation, before the
    // notice is shown.
    const bool done = WeiboComposeRules::finishQZoneShare(response);
    m_sheet.hideProgress();
    m_sheet.notice(done ? QStringLiteral("QQ空间分享成功") : QStringLiteral("QQ空间分享失败"));
    closeSoon();
}

void WeiboComposeSend::closeSoon()
{
    // guard ties the close to m_owner, so a sheet destroyed within the second is not touched.
    platform::Scheduler::instance().after(1.0, platform::guard(m_owner.data(), [this] { m_sheet.close(); }));
}

std::optional<platform::Coordinate> WeiboComposeSend::place() const
{
    // Both conditions are needed: the switch can be on before a fix arrives, and an invalid
    // coordinate is never sent.
    if (m_hasLocation && m_coordinate.isValid())
        return m_coordinate;
    return std::nullopt;
}

void WeiboComposeSend::locateCompleted()
{
    // The coordinate is copied at once; the row is redrawn a second later, and only while the
    // owner lives.
    m_coordinate = m_locator.locationCoordinate();
    platform::Scheduler::instance().after(1.0, platform::guard(m_owner.data(), [this] { m_sheet.refreshLocation(); }));
}

void WeiboComposeSend::locateFailed()
{
    // A failed fix clears the coordinate, so the delayed refresh finds no place and
    // refreshLocationRow turns the switch off.
    m_coordinate = platform::Coordinate();
    platform::Scheduler::instance().after(1.0, platform::guard(m_owner.data(), [this] { m_sheet.refreshLocation(); }));
}

void WeiboComposeSend::toggleLocation(ShareLocationView &row)
{
    m_hasLocation = !m_hasLocation;
    row.locationBtn()->setImage(locationIcon(m_hasLocation));
    if (m_hasLocation) {
        m_locator.startLocating();
    } else {
        // Turning the switch off also clears the coordinate, so place() stays empty until a new
        // fix arrives.
        m_coordinate = platform::Coordinate();
        row.locationLabel()->setText(QString());
        m_locator.stopLocating();
    }
}

bool WeiboComposeSend::refreshLocationRow(ShareLocationView &row)
{
    // The icon and the switch are one state: a row without a place is off.
    if (place()) {
        row.locationBtn()->setImage(locationIcon(true));
        row.locationLabel()->setText(m_locator.locationName());
        return true;
    }
    m_hasLocation = false;
    row.locationBtn()->setImage(locationIcon(false));
    row.locationLabel()->setText(QString());
    return false;
}
