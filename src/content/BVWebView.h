#pragma once

#include "content/H5Authorization.h"

#include "shell/QBCommonViewController.h"

#include "core/net/RequestSet.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <optional>

namespace ui {
class ViewController;
}

// What a page asks of the screen that shows it. Each receives the page's whole message; the
// screen reads `params` from it.
class BridgeControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~BridgeControllerDelegate() = default;
    virtual void enableNavBar(const QJsonObject &message) = 0;
    virtual void setNavTitle(const QJsonObject &message) = 0;
    virtual void enableNavMenu(const QJsonObject &message) = 0;
    virtual void exit(const QJsonObject &message) = 0;
};

// The web view of the outlink screens. It carries the H5 script interface: the page posts
// {api: {method, debug}, params} to the bridge handler "webviewBridge"; the view has the page's
// address authorised (a check per address, its record kept in the reply cache), runs the method
// when the record lists it and answers the page with a JSON text. Only the main frame of an http
// or https page is heard; other pages and frames get no answer and cause no check. Events go to
// the page's default handler as {eventName, data}.
class BVWebView : public ui::WebView {
    Q_OBJECT
public:
    using Callback = ui::Responder;
    using Method = void (BVWebView::*)(const QJsonObject &message, const Callback &callback);

    static constexpr int kParameterError = 14;
    // Longest message text a page may post; longer ones are answered as malformed.
    static constexpr qsizetype kMaxMessageBytes = 1024 * 1024;

    explicit BVWebView(const QRectF &frame = QRectF());
    ~BVWebView() override;

    QString className() const override { return QStringLiteral("BVWebView"); }

    // Attaches the bridge (once), forwarding the view's delegate calls to `delegate`, registers
    // the handlers and observes the location notifications.
    void registerBridge(ui::WebViewDelegate *delegate);
    void registerHandler();
    ui::ScriptBridge *bridge() const { return m_bridge.data(); }

    // The authorisation step and the dispatch step of one message.
    void parseMethod(const QJsonValue &message, const Callback &callback);
    void doMethod(const QJsonObject &record, const QJsonObject &message, const Callback &callback);
    // Runs `run` once the page's record grants `method` (checking first when needed); `refused`
    // hears the failure code and text. Used by the old-style requests of the pushed page.
    void authorize(const QString &method, bool debug, std::function<void(const QJsonObject &record)> run,
                   std::function<void(int code, const QString &msg)> refused);

    static QString toJSON(const QJsonObject &dictionary);
    // An event to the page; dropped before registerBridge().
    void sendMessage(const QString &eventName, const QJsonValue &data);

    // The member dictionary of getUserInfo (an empty object when signed out).
    static QJsonObject memberDictionary();
    // The "UserLoginState" data for the current page: the member dictionary, with every value
    // emptied unless the page's current record grants getUserInfo.
    QJsonObject loginStateData() const;
    // Whether the current page's stored record grants the method now.
    bool currentPageGrants(const QString &method) const;
    // The page's current check address ("" when the page may not be scripted or no endpoint).
    QString currentCheckAddress() const;

    void didLocateCompleted();
    void didLocateFailed();
    void alertViewClickedButtonAtIndex(int index, int cancelIndex);

    // The script methods, in the order of the table.
    void test(const QJsonObject &message, const Callback &callback);
    void checkJsApi(const QJsonObject &message, const Callback &callback);
    void enableNavBar(const QJsonObject &message, const Callback &callback);
    void enableNavMenu(const QJsonObject &message, const Callback &callback);
    void setNavTitle(const QJsonObject &message, const Callback &callback);
    void goBack(const QJsonObject &message, const Callback &callback);
    using ui::WebView::goBack;
    void exit(const QJsonObject &message, const Callback &callback);
    void loadUrl(const QJsonObject &message, const Callback &callback);
    void alert(const QJsonObject &message, const Callback &callback);
    void getUserInfo(const QJsonObject &message, const Callback &callback);
    void getAppInfo(const QJsonObject &message, const Callback &callback);
    void getLocation(const QJsonObject &message, const Callback &callback);
    void getDevice(const QJsonObject &message, const Callback &callback);
    void previewPic(const QJsonObject &message, const Callback &callback);
    void share(const QJsonObject &message, const Callback &callback);
    void toast(const QJsonObject &message, const Callback &callback);
    void getNetwork(const QJsonObject &message, const Callback &callback);
    void copy(const QJsonObject &message, const Callback &callback);
    void paste(const QJsonObject &message, const Callback &callback);

    // The name -> member table of the script methods.
    static const std::map<QString, Method> &methodTable();

    // The device dictionary of getDevice.
    static QJsonObject deviceDictionary();

    BridgeControllerDelegate *bridgeControllerDelegate() const { return m_bridgeControllerDelegate; }
    void setBridgeControllerDelegate(BridgeControllerDelegate *delegate) { m_bridgeControllerDelegate = delegate; }
    QBCommonViewController *controller() const { return m_controller.data(); }
    void setController(QBCommonViewController *controller);

    // The toast panel shown last (tests read it).
    ui::View *toastPanel() const { return m_toast.data(); }

private:
    void answer(const Callback &callback, const QJsonObject &dictionary, bool logged = true);
    void answerCode(const Callback &callback, int code, const QString &msg);
    void check(const QString &checkAddress, const QString &method, bool debug,
               std::function<void(const QJsonObject &record)> run,
               std::function<void(int code, const QString &msg)> refused);
    QString checkAddressOf(const QUrl &page) const;
    QJsonObject locationDictionary() const;

    QPointer<ui::ScriptBridge> m_bridge;
    std::optional<Callback> m_localtionCallback;
    std::optional<Callback> m_alertCallback;
    platform::WeakSlot<BridgeControllerDelegate> m_bridgeControllerDelegate;
    QPointer<QBCommonViewController> m_controller;
    QPointer<ui::View> m_toast;
    // The record of the call being dispatched.
    QJsonObject m_dispatchRecord;
    // The check address of the last page asked about, and the records read or written here.
    mutable QUrl m_checkPage;
    mutable std::optional<QString> m_checkAddress;
    mutable H5RecordCache m_records;
    // The address checks on their way, one per call that waits for one.
    RequestSet m_checks;
    platform::ObserverToken m_locatedObserver;
    platform::ObserverToken m_locateFailedObserver;
};
