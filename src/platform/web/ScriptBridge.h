#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <map>
#include <memory>

namespace ui {

class ScriptBridge;
class WebView;
class WebViewDelegate;

// The answer to one call of the page. It answers at most once, now, later or never, and never
// after the calling document is gone (the page moved on, or the bridge or view was destroyed).
class Responder {
public:
    Responder() = default;
    // Returns whether the answer went to the page.
    bool answer(const QJsonValue &data = QJsonValue()) const;
    bool canAnswer() const;

private:
    friend class ScriptBridge;
    struct State {
        QPointer<ScriptBridge> bridge;
        QString document;
        int callback { 0 };
        bool answered { false };
    };
    std::shared_ptr<State> m_state;
};

// Named handlers the page calls as BVBridge.callHandler(name, data, answer), a default handler for
// names without one, and events to the page's BVBridge.setDefaultHandler(fn). Data travels as
// channel arguments, never as script text. The bridge hears only the main frame of pages whose
// origin its owner allows (none until setAllowedOrigins()).
class ScriptBridge : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonValue &data, Responder responder)>;

    // Attaches to the web view (which owns the bridge) and makes `delegate` the view's delegate.
    explicit ScriptBridge(WebView *webView, WebViewDelegate *delegate = nullptr);
    ~ScriptBridge() override;

    // Origins as "scheme://host" or "scheme://host:port".
    void setAllowedOrigins(const QStringList &origins) { m_origins = origins; }
    // In place of the list: the main frame's address is heard when the filter accepts it.
    void setOriginFilter(std::function<bool(const QUrl &)> filter) { m_originFilter = std::move(filter); }
    QStringList allowedOrigins() const { return m_origins; }
    static QString originOf(const QUrl &url);

    void registerHandler(const QString &name, Handler handler);
    void setDefaultHandler(Handler handler) { m_defaultHandler = std::move(handler); }
    // An event for the current document's default handler.
    void send(const QJsonValue &data);

    WebView *webView() const { return m_webView.data(); }

    // A message of the page's bridge script, from the web view.
    void receive(const QJsonObject &message);
    // The view's main frame is leaving its document: nothing answers it any more.
    void documentWillChange() { m_document.clear(); }

private:
    friend class Responder;
    bool deliver(const QString &document, int callback, const QJsonValue &data);
    bool originAllowed() const;

    QPointer<WebView> m_webView;
    std::map<QString, Handler> m_handlers;
    Handler m_defaultHandler;
    QStringList m_origins;
    std::function<bool(const QUrl &)> m_originFilter;
    QString m_document;
};

} // namespace ui
