/*
 * A web view with a JavaScript bridge. Pages post to one named handler, and parseMethod checks
 * each message's size and shape. authorize then takes the page's authorisation record from
 * m_records, or fetches a fresh one through check. doMethod requires the method to be in that
 * record's list and dispatches it through methodTable to a member function, which answers through
 * the callback. Alert and location answers are deferred: their callbacks wait in m_alertCallback
 * and m_localtionCallback until a button is tapped or a location notification arrives. sendMessage
 * pushes events the other way, to the page.
 */
#include "content/BVWebView.h"

#include "content/H5Authorization.h"

#include "core/DeviceExtend.h"
#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/session/MemberSession.h"

#include "shell/AppDelegate.h"
#include "shell/DeviceRegistration.h"
#include "shell/HomeWeatherService.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ShellServices.h"

#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/device/Pasteboard.h"
#include "platform/device/Reachability.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <cmath>

using platform::Log;

namespace {

// The one handler name that pages post their messages to.
const QString kHandlerName = QStringLiteral("webviewBridge");
const QString kUserLoginState = QStringLiteral("UserLoginState");

// Whole seconds, rounded down; 1999 ms gives 1.
qint64 nowSeconds()
{
    return qint64(std::floor(platform::Scheduler::instance().currentDateTime().toMSecsSinceEpoch() / 1000.0));
}

QString defaultsText(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

// A text argument: the value when it is a text, else nothing.
std::optional<QString> textArgument(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

// If the packaged script cannot be opened, the view is given an empty library.
QString bridgeLibrary()
{
    QFile file(platform::Paths::packageFile(QStringLiteral("Html/bvh5sdk.js")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QJsonObject codeAnswer(int code, const QString &msg)
{
    return { { "code", code }, { "msg", msg } };
}

} // namespace

BVWebView::BVWebView(const QRectF &frame) : ui::WebView(frame)
{
    setBridgeLibrary(bridgeLibrary());
}

BVWebView::~BVWebView() = default;

void BVWebView::setController(QBCommonViewController *controller)
{
    m_controller = controller;
}

// The first call creates the bridge with its origin filter and its handler. Later calls only
// replace the delegate, when one is given.
void BVWebView::registerBridge(ui::WebViewDelegate *delegate)
{
    if (!m_bridge) {
        m_bridge = new ui::ScriptBridge(this, delegate);
        // Article pages (the package scheme), data, about and error pages are never heard.
        m_bridge->setOriginFilter([](const QUrl &page) { return H5Authorization::isScriptablePage(page); });
        m_bridge->setDefaultHandler([](const QJsonValue &, const ui::Responder &) { Log::line(QStringLiteral("success")); });
        registerHandler();
    } else if (delegate) {
        setDelegate(delegate);
    }
    // The old observer tokens are dropped before new ones are taken. This happens on every call.
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    m_locatedObserver = {};
    m_locateFailedObserver = {};
    m_locatedObserver = center.addObserver(HomeWeatherService::kLocatingCompletedNotification,
                                           platform::guard(this, [this](const platform::Notification &) { didLocateCompleted(); }));
    m_locateFailedObserver = center.addObserver(HomeWeatherService::kLocatingFailedNotification,
                                                platform::guard(this, [this](const platform::Notification &) { didLocateFailed(); }));
}

void BVWebView::registerHandler()
{
    Log::line(QStringLiteral("register jssdk"));
    if (!m_bridge)
        return;
    // Every message to the handler goes to parseMethod with its responder.
    m_bridge->registerHandler(kHandlerName, platform::guard(this, [this](const QJsonValue &data, const ui::Responder &responder) {
        parseMethod(data, responder);
    }));
}

QString BVWebView::toJSON(const QJsonObject &dictionary)
{
    const QByteArray text = QJsonDocument(dictionary).toJson(QJsonDocument::Indented);
    if (text.isEmpty()) {
        Log::line(QStringLiteral("to json error : %1").arg(QStringLiteral("empty")));
        return {};
    }
    return QString::fromUtf8(text);
}

// The answer is logged unless logged is false; copy and paste pass false so clipboard text stays
// out of the log.
void BVWebView::answer(const Callback &callback, const QJsonObject &dictionary, bool logged)
{
    const QString text = toJSON(dictionary);
    if (logged)
        Log::line(QStringLiteral("res:\n") + text);
    callback.answer(text);
}

void BVWebView::answerCode(const Callback &callback, int code, const QString &msg)
{
    answer(callback, codeAnswer(code, msg));
}

void BVWebView::sendMessage(const QString &eventName, const QJsonValue &data)
{
    if (!m_bridge)
        return;
    m_bridge->send(toJSON({ { "eventName", eventName }, { "data", data } }));
}

QString BVWebView::currentCheckAddress() const
{
    return checkAddressOf(url());
}

// The address is recomputed only when the page address changes. Two calls for the same page read
// the endpoint once, while a new page triggers a new lookup.
QString BVWebView::checkAddressOf(const QUrl &page) const
{
    // The package's configuration does not change while the program runs: the endpoint is read
    // once per page address.
    if (!m_checkAddress || m_checkPage != page) {
        m_checkPage = page;
        m_checkAddress = H5Authorization::checkAddress(H5Authorization::endpoint(), page);
    }
    return *m_checkAddress;
}

bool BVWebView::currentPageGrants(const QString &method) const
{
    const QString address = currentCheckAddress();
    // An empty check address never grants. Otherwise the stored record for that address is asked
    // whether it covers the method at the current time.
    return !address.isEmpty() && H5Authorization::grants(m_records.read(address).record.toObject(), method, nowSeconds());
}

// An object is measured by its compact text, while a string is measured by its length before it is
// parsed. A string over kMaxMessageBytes is never parsed at all. Anything that fails is logged as
// "(malformed)" and answered with kParameterError.
void BVWebView::parseMethod(const QJsonValue &data, const Callback &callback)
{
    // A page may post anything: only an object (or the text of one) of a sane size is a message.
    QJsonObject message;
    QByteArray text;
    bool wellFormed = false;
    if (data.isObject()) {
        message = data.toObject();
        text = QJsonDocument(message).toJson(QJsonDocument::Compact);
        wellFormed = text.size() <= kMaxMessageBytes;
    } else if (data.isString() && data.toString().size() <= kMaxMessageBytes) {
        text = data.toString().toUtf8();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        wellFormed = error.error == QJsonParseError::NoError && document.isObject();
        message = document.object();
    }
    Log::line(QStringLiteral("sdk call:\n%1").arg(wellFormed ? QString::fromUtf8(text) : QStringLiteral("(malformed)")));
    const QJsonValue api = message.value(QStringLiteral("api"));
    const QJsonValue method = api.toObject().value(QStringLiteral("method"));
    // Besides a well-formed message, an "api" object with a text "method" of at most 64 characters
    // is required.
    if (!wellFormed || !api.isObject() || !method.isString() || method.toString().size() > 64) {
        answerCode(callback, kParameterError, QStringLiteral("参数错误"));
        return;
    }
    const bool debug = platform::json::boolValue(api.toObject().value(QStringLiteral("debug")));
    // On success the authorising record goes to doMethod; on refusal its code and message are
    // answered.
    authorize(method.toString(), debug,
              [this, message, callback](const QJsonObject &record) { doMethod(record, message, callback); },
              [this, callback](int code, const QString &msg) { answerCode(callback, code, msg); });
}

void BVWebView::authorize(const QString &method, bool debug, std::function<void(const QJsonObject &record)> run,
                          std::function<void(int code, const QString &msg)> refused)
{
    const QUrl page = url();
    Log::line(QStringLiteral("host:%1").arg(page.toString()));
    // A page that isn't scriptable gets no answer at all.
    if (!H5Authorization::isScriptablePage(page))
        return;
    const QString address = checkAddressOf(page);
    // Code 10 covers a missing endpoint, a transport error and a reply without a verdict.
    if (address.isEmpty()) {
        // No authorisation endpoint configured: nothing can be authorised.
        refused(10, QStringLiteral("数据异常"));
        return;
    }
    const H5RecordCache::Entry stored = m_records.read(address);
    Log::line(stored.text);
    const QJsonObject record = stored.record.toObject();
    // needsCheck decides from the record, whether it is an object, the method, the debug flag and
    // the time. A record that still holds is used at once, without a request.
    if (H5Authorization::needsCheck(record, stored.record.isObject(), method, debug, nowSeconds())) {
        check(address, method, debug, std::move(run), std::move(refused));
        return;
    }
    run(record);
}

void BVWebView::check(const QString &checkAddress, const QString &method, bool debug,
                      std::function<void(const QJsonObject &record)> run,
                      std::function<void(int code, const QString &msg)> refused)
{
    Q_UNUSED(method);
    Q_UNUSED(debug);
    Log::line(QStringLiteral("re-get auth"));
    // The page may have moved on when the reply comes: the answer then reaches nobody, but the
    // record is stored for the address it was asked for. Each call waits for its own check, so
    // every check is held until it is answered.
    m_checks.add(KWRequest::sharedRequestInstance().request(
        checkAddress, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this, checkAddress, run, refused](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError()) {
                refused(10, QStringLiteral("数据异常"));
                return;
            }
            Log::line(QStringLiteral("request result:\n%1").arg(QString::fromUtf8(QJsonDocument(reply.reply.toObject()).toJson())));
            if (!reply.hasVerdict()) {
                refused(10, QStringLiteral("数据异常"));
                return;
            }
            // A server refusal is also stored, with its time, so needsCheck can weigh it on later
            // calls. Code 11 goes back to the page.
            if (reply.isServerError()) {
                m_records.store(checkAddress, H5Authorization::refusedRecord(nowSeconds()));
                refused(11, QStringLiteral("URL校验失败"));
                return;
            }
            // An accepted record is stored before it runs the method, so later calls from the page
            // can reuse it.
            const QJsonObject record = H5Authorization::acceptedRecord(reply.data, nowSeconds());
            m_records.store(checkAddress, record);
            run(record);
        }));
}

// The table is built on first use and matched by exact method name.
const std::map<QString, BVWebView::Method> &BVWebView::methodTable()
{
    static const std::map<QString, Method> s_table {
        { QStringLiteral("test"), &BVWebView::test },
        { QStringLiteral("checkJsApi"), &BVWebView::checkJsApi },
        { QStringLiteral("enableNavBar"), &BVWebView::enableNavBar },
        { QStringLiteral("enableNavMenu"), &BVWebView::enableNavMenu },
        { QStringLiteral("setNavTitle"), &BVWebView::setNavTitle },
        { QStringLiteral("goBack"), &BVWebView::goBack },
        { QStringLiteral("exit"), &BVWebView::exit },
        { QStringLiteral("loadUrl"), &BVWebView::loadUrl },
        { QStringLiteral("alert"), &BVWebView::alert },
        { QStringLiteral("getUserInfo"), &BVWebView::getUserInfo },
        { QStringLiteral("getAppInfo"), &BVWebView::getAppInfo },
        { QStringLiteral("getLocation"), &BVWebView::getLocation },
        { QStringLiteral("getDevice"), &BVWebView::getDevice },
        { QStringLiteral("previewPic"), &BVWebView::previewPic },
        { QStringLiteral("share"), &BVWebView::share },
        { QStringLiteral("toast"), &BVWebView::toast },
        { QStringLiteral("getNetwork"), &BVWebView::getNetwork },
        { QStringLiteral("copy"), &BVWebView::copy },
        { QStringLiteral("paste"), &BVWebView::paste },
    };
    return s_table;
}

void BVWebView::doMethod(const QJsonObject &record, const QJsonObject &message, const Callback &callback)
{
    Log::line(QStringLiteral("do method"));
    const QString method = message.value(QStringLiteral("api")).toObject().value(QStringLiteral("method")).toString();
    // The list check comes before the lookup: a method that is not listed is answered 12 even if
    // it exists, and a listed but unknown one is answered 13.
    if (!H5Authorization::lists(record, method)) {
        Log::line(QStringLiteral("has no auth do:%1").arg(method));
        answerCode(callback, 12, QStringLiteral("数据异常"));
        return;
    }
    const auto &table = methodTable();
    const auto found = table.find(method);
    if (found == table.end()) {
        Log::line(QStringLiteral("unsupport method:%1").arg(method));
        answerCode(callback, 13, QStringLiteral("数据异常"));
        return;
    }
    Log::line(QStringLiteral("support method:%1").arg(method));
    // m_dispatchRecord holds the record only during the call, for checkJsApi; deferred answers
    // cannot read it.
    m_dispatchRecord = record;
    (this->*(found->second))(message, callback);
    m_dispatchRecord = {};
}

void BVWebView::test(const QJsonObject &, const Callback &callback)
{
    Log::line(QStringLiteral("method:test"));
    // The "data" value here is a JSON text, not an object.
    answer(callback, { { "code", 0 }, { "msg", "success" }, { "data", QStringLiteral("{\"msg\":\"This is Test Data\"}") } });
}

void BVWebView::checkJsApi(const QJsonObject &, const Callback &callback)
{
    // The record that authorised this call: the one just stored or read for the page.
    const QJsonArray list = m_dispatchRecord.value(H5Authorization::kApiList).toArray();
    answer(callback, { { "code", 0 }, { "msg", "success" }, { "data", QJsonObject { { "version", "1.0" }, { "apilist", list } } } });
}

// The navigation methods, exit and goBack forward or act without answering the callback.
void BVWebView::enableNavBar(const QJsonObject &message, const Callback &)
{
    if (BridgeControllerDelegate *delegate = m_bridgeControllerDelegate)
        delegate->enableNavBar(message);
}

void BVWebView::enableNavMenu(const QJsonObject &message, const Callback &)
{
    if (BridgeControllerDelegate *delegate = m_bridgeControllerDelegate)
        delegate->enableNavMenu(message);
}

void BVWebView::setNavTitle(const QJsonObject &message, const Callback &)
{
    if (BridgeControllerDelegate *delegate = m_bridgeControllerDelegate)
        delegate->setNavTitle(message);
}

void BVWebView::goBack(const QJsonObject &, const Callback &)
{
    if (canGoBack())
        ui::WebView::goBack();
}

void BVWebView::exit(const QJsonObject &message, const Callback &)
{
    if (BridgeControllerDelegate *delegate = m_bridgeControllerDelegate)
        delegate->exit(message);
}

void BVWebView::loadUrl(const QJsonObject &message, const Callback &callback)
{
    Log::line(QStringLiteral("url: %1").arg(QString::fromUtf8(QJsonDocument(message).toJson())));
    // "params.url" must be text; otherwise kParameterError is answered.
    const std::optional<QString> link = textArgument(message.value(QStringLiteral("params")).toObject().value(QStringLiteral("url")));
    if (!link) {
        answerCode(callback, kParameterError, QStringLiteral("参数错误"));
        return;
    }
    // Two marker links open the member login and the member centre; any other link goes through
    // the router.
    if (*link == QLatin1String("userLogin#"))
        Navigator::show(Navigator::navigateToVipLoginControlleWithBlock([] {}), m_controller.data());
    else if (*link == QLatin1String("userCenter#"))
        Navigator::show(Navigator::navigateToVipCenterControlle(), m_controller.data());
    else
        Navigator::show(Navigator::navigateToControllerWithOutLink(*link, QString(), QString(), QString()), m_controller.data());
    answerCode(callback, 0, QStringLiteral("success"));
}

void BVWebView::alert(const QJsonObject &message, const Callback &callback)
{
    const QJsonValue params = message.value(QStringLiteral("params"));
    if (!params.isObject()) {
        answerCode(callback, kParameterError, QStringLiteral("参数错误"));
        return;
    }
    const QJsonObject p = params.toObject();
    // A second alert before the first is closed replaces the stored callback, so only the newest
    // one is answered.
    m_alertCallback = callback;
    const QString title = textArgument(p.value(QStringLiteral("title"))).value_or(QString());
    const QString text = textArgument(p.value(QStringLiteral("msg"))).value_or(QString());
    const QString cancel = textArgument(p.value(QStringLiteral("btnCancel"))).value_or(QString());
    QStringList others;
    if (const std::optional<QString> ok = textArgument(p.value(QStringLiteral("btnOk")))) {
        if (!ok->isEmpty())
            others << *ok;
    }
    // An alert without buttons could never be closed.
    if (cancel.isEmpty() && others.isEmpty())
        others << QStringLiteral("确定");
    ui::AlertView::present(title, text, cancel, others, {}, [this](ui::AlertView &alertView) {
        // The cancel index is read once the alert is built and passed to every tap.
        const int cancelIndex = alertView.cancelButtonIndex();
        alertView.callback = platform::guard(this, [this, cancelIndex](int index) { alertViewClickedButtonAtIndex(index, cancelIndex); });
    });
}

void BVWebView::alertViewClickedButtonAtIndex(int index, int cancelIndex)
{
    if (!m_alertCallback)
        return;
    const Callback pending = *m_alertCallback;
    m_alertCallback.reset();
    // For example, with cancel at 0, a tap on 0 answers code 1 "Cancel", and a tap on any other
    // button answers code 0 "Ok". The callback is cleared before answering, so each alert answers
    // once.
    if (cancelIndex >= 0 && index == cancelIndex)
        answerCode(pending, 1, QStringLiteral("点击了%1按钮").arg(QStringLiteral("Cancel")));
    else
        answerCode(pending, 0, QStringLiteral("点击了%1按钮").arg(QStringLiteral("Ok")));
}

QJsonObject BVWebView::memberDictionary()
{
    // A member who has not logged in gets an empty object.
    if (!MemberSession::shared().hasLogined())
        return {};
    const QString token = defaultsText(QStringLiteral("userTokenKey"));
    // The token is registered as a secret with the log before it can appear in an answer.
    if (!token.isEmpty())
        Log::addSecretValue(token);
    const QString memberId = defaultsText(QStringLiteral("memberId"));
    const QString appId = platform::json::text(Json_Decoder::get_systemAppId());
    // "brimvaleUid" joins its prefix, the app id, "_" and the member id: app "7" and member "42"
    // give "brimvaleUid7_42". It is empty without a member id.
    return {
        { "accessToken", token },
        { "brimvaleUid", memberId.isEmpty() ? QString() : QStringLiteral("brimvaleUid") + appId + u'_' + memberId },
        { "userId", memberId },
        { "telephone", QString() },
        { "userName", defaultsText(QStringLiteral("name")) },
        { "avatarUrl", defaultsText(QStringLiteral("header_url")) },
    };
}

// A logged-out member gives an empty object. A page that the current record does not grant
// "getUserInfo" gets the same keys with empty values.
QJsonObject BVWebView::loginStateData() const
{
    QJsonObject data = memberDictionary();
    if (data.isEmpty() || currentPageGrants(QStringLiteral("getUserInfo")))
        return data;
    for (auto it = data.begin(); it != data.end(); ++it)
        it.value() = QString();
    return data;
}

void BVWebView::getUserInfo(const QJsonObject &, const Callback &callback)
{
    // A logged-out member is answered with code 3. A logged-in one is answered with the bare
    // member dictionary, without code or msg.
    if (!MemberSession::shared().hasLogined()) {
        answerCode(callback, 3, QStringLiteral("用户未登录"));
        return;
    }
    answer(callback, memberDictionary());
}

void BVWebView::getAppInfo(const QJsonObject &, const Callback &callback)
{
    const QJsonValue name = Json_Decoder::get_systemAppName();
    const QJsonValue copyright = Json_Decoder::get_systemCopyright();
    answer(callback, { { "name", name.isString() ? name.toString() : QString() },
                       { "copyright", copyright.isString() ? copyright.toString() : QString() } });
}

QJsonObject BVWebView::locationDictionary() const
{
    AppDelegate *app = AppDelegate::shared();
    if (!app)
        return {};
    // The latitude is taken from the coordinate's x and the longitude from its y.
    return { { "address", app->locationName() },
             { "city", app->locationCity() },
             { "latitude", app->locationCoordinate().x() },
             { "longitude", app->locationCoordinate().y() } };
}

void BVWebView::getLocation(const QJsonObject &, const Callback &callback)
{
    AppDelegate *app = AppDelegate::shared();
    if (!app) {
        answerCode(callback, 4, QStringLiteral("未能获取位置信息"));
        return;
    }
    app->startLocating();
    app->ios8StartLocatingRequest();
    // A known city is answered at once. Otherwise the callback waits for the located or the failed
    // notification.
    if (!app->locationCity().isEmpty()) {
        answer(callback, locationDictionary());
        return;
    }
    // A later call replaces the waiting callback, so only the newest one is answered.
    m_localtionCallback = callback;
    app->startLocating();
    app->ios8StartLocatingRequest();
}

void BVWebView::didLocateCompleted()
{
    if (!m_localtionCallback)
        return;
    // The callback is taken and cleared before answering, so each one is answered once, whichever
    // notification comes first.
    const Callback pending = *m_localtionCallback;
    m_localtionCallback.reset();
    answer(pending, locationDictionary());
}

void BVWebView::didLocateFailed()
{
    if (!m_localtionCallback)
        return;
    const Callback pending = *m_localtionCallback;
    m_localtionCallback.reset();
    answerCode(pending, 4, QStringLiteral("未能获取位置信息"));
}

QJsonObject BVWebView::deviceDictionary()
{
    platform::Device &device = platform::Device::current();
    platform::AppInfo &info = platform::AppInfo::current();
    return {
        { "system", device.systemName() + u' ' + device.systemVersion() },
        { "types", DeviceExtend::platform() },
        { "programVersion", info.shortVersion() },
        { "devicesToken", DeviceRegistration::perInstallIdentifier() },
        { "programName", info.displayName() },
        { "imei", QString() },
        { "iccid", QString() },
    };
}

void BVWebView::getDevice(const QJsonObject &, const Callback &callback)
{
    answer(callback, deviceDictionary());
}

void BVWebView::previewPic(const QJsonObject &message, const Callback &callback)
{
    const QJsonValue params = message.value(QStringLiteral("params"));
    const QJsonValue pics = params.toObject().value(QStringLiteral("pics"));
    QStringList urls;
    for (const QJsonValue &pic : pics.toArray()) {
        if (pic.isString())
            urls << pic.toString();
    }
    if (!params.isObject() || urls.isEmpty()) {
        answerCode(callback, kParameterError, QStringLiteral("参数错误"));
        return;
    }
    const QJsonValue indexValue = params.toObject().value(QStringLiteral("index"));
    // The index may be a number or a numeric text. It is truncated and clamped to the picture
    // range: 5.7 with three pictures gives 2, −1 gives 0, and a non-finite value also gives 0.
    const double wanted = indexValue.isDouble() || indexValue.isString() ? platform::json::doubleValue(indexValue) : 0;
    const int index = std::isfinite(wanted) ? int(std::clamp(std::trunc(wanted), 0.0, double(urls.size() - 1))) : 0;
    QBCommonViewController *controller = m_controller.data();
    const auto &show = ShellServices::shared().showFullImage;
    // Only parameter errors are answered; showing the viewer sends no reply.
    if (!controller || !show)
        return;
    show(controller->view(), urls, index, QColor());
}

void BVWebView::share(const QJsonObject &message, const Callback &callback)
{
    const QJsonValue params = message.value(QStringLiteral("params"));
    if (!params.isObject()) {
        answerCode(callback, kParameterError, QStringLiteral("参数错误"));
        return;
    }
    QBCommonViewController *controller = m_controller.data();
    if (!controller) {
        answerCode(callback, kParameterError, QStringLiteral("当前界面无法调用分享的功能"));
        return;
    }
    const QJsonObject p = params.toObject();
    const QString picurl = textArgument(p.value(QStringLiteral("picurl"))).value_or(QString());
    // Only a web picture is fetched for the share.
    const QVariant image = H5Authorization::isScriptablePage(QUrl(picurl)) ? QVariant(picurl) : QVariant();
    // A successful share sends no answer to the page.
    controller->sharing().show(textArgument(p.value(QStringLiteral("title"))).value_or(QString()),
                                           textArgument(p.value(QStringLiteral("content"))).value_or(QString()),
                                           textArgument(p.value(QStringLiteral("url"))).value_or(QString()), image);
}

void BVWebView::toast(const QJsonObject &message, const Callback &callback)
{
    const QJsonValue params = message.value(QStringLiteral("params"));
    if (!params.isObject()) {
        answerCode(callback, kParameterError, QStringLiteral("参数错误"));
        return;
    }
    const QJsonObject p = params.toObject();
    const QJsonValue durationValue = p.value(QStringLiteral("duration"));
    double seconds = 2;
    if (durationValue.isDouble() || durationValue.isString()) {
        const double given = std::trunc(platform::json::doubleValue(durationValue));
        // The duration is truncated, defaults to 2 and is capped at 4: "3.9" gives 3, 7 gives 4,
        // and −1 or a non-finite value gives 2.
        seconds = !std::isfinite(given) || given < 0 ? 2 : std::min(given, 4.0);
    }
    // Any earlier toast is removed, so only one shows at a time.
    if (m_toast)
        m_toast->removeFromSuperview();
    auto *hud = ui::HUD::showHUDAddedTo(this, true);
    hud->setMode(ui::HUD::Mode::Text);
    hud->setLabelText(textArgument(p.value(QStringLiteral("msg"))).value_or(QString()));
    hud->setRemoveFromSuperViewOnHide(true);
    m_toast = hud;
    hud->hide(seconds > 0, seconds);
}

void BVWebView::getNetwork(const QJsonObject &, const Callback &callback)
{
    const platform::Reachability::Status status = platform::Reachability::shared().status();
    // Any status other than WiFi or WWAN is reported as "NONE".
    QString network = QStringLiteral("NONE");
    if (status == platform::Reachability::Status::ViaWiFi)
        network = QStringLiteral("WIFI");
    else if (status == platform::Reachability::Status::ViaWWAN)
        network = QStringLiteral("MOBILE");
    answer(callback, { { "code", 0 }, { "msg", "success" }, { "data", QJsonObject { { "network", network } } } });
}

void BVWebView::copy(const QJsonObject &message, const Callback &callback)
{
    // A "copyData" that is not text leaves the pasteboard alone, but success is still answered.
    if (const std::optional<QString> text = textArgument(message.value(QStringLiteral("params")).toObject().value(QStringLiteral("copyData"))))
        platform::Pasteboard::generalPasteboard().setString(*text);
    answer(callback, codeAnswer(0, QStringLiteral("success")), false);
}

void BVWebView::paste(const QJsonObject &, const Callback &callback)
{
    QJsonObject reply = codeAnswer(0, QStringLiteral("success"));
    // "pasteData" is left out when the pasteboard holds no text.
    if (const std::optional<QString> text = platform::Pasteboard::generalPasteboard().string())
        reply.insert(QStringLiteral("pasteData"), *text);
    answer(callback, reply, false);
}
