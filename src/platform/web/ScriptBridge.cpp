/*
 * Carries messages between a web view's page scripts and named native handlers. receive accepts
 * only hello and call messages, and only from an allowed origin. A hello sets the current document
 * id, and a call for that document goes to its handler along with a Responder that can answer
 * once. Answers and send() go out through deliver, which posts to the page only while the document
 * they were made for is still current, so replies meant for a replaced page are dropped.
 */
#include "platform/web/ScriptBridge.h"

#include "platform/web/WebView.h"

#include <cmath>
#include <limits>

namespace ui {

bool Responder::canAnswer() const
{
    // A responder can answer only once, only when the call asked for a positive callback, and only
    // while its bridge exists and still shows the same document.
    return m_state && !m_state->answered && m_state->callback > 0 && m_state->bridge
        && m_state->bridge->m_document == m_state->document;
}

bool Responder::answer(const QJsonValue &data) const
{
    if (!canAnswer())
        return false;
    // The responder is marked answered before delivery, so even a failed delivery uses up its one
    // answer.
    m_state->answered = true;
    return m_state->bridge->deliver(m_state->document, m_state->callback, data);
}

ScriptBridge::ScriptBridge(WebView *webView, WebViewDelegate *delegate) : QObject(webView), m_webView(webView)
{
    // Without a view there is nothing to attach to; the bridge then has no parent, and
    // originAllowed always returns false.
    if (!webView)
        return;
    webView->attachBridge(this);
    if (delegate)
        webView->setDelegate(delegate);
}

ScriptBridge::~ScriptBridge()
{
    // Undoes the constructor's attachBridge when the bridge is destroyed.
    if (m_webView)
        m_webView->attachBridge(nullptr);
}

QString ScriptBridge::originOf(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower();
    if (url.port() != -1)
        origin += QLatin1Char(':') + QString::number(url.port());
    return origin;
}

bool ScriptBridge::originAllowed() const
{
    if (!m_webView)
        return false;
    // A filter, once set, replaces the origin list entirely and is given the full URL.
    if (m_originFilter)
        return m_originFilter(m_webView->url());
    const QString origin = originOf(m_webView->url());
    return !origin.isEmpty() && m_origins.contains(origin);
}

void ScriptBridge::registerHandler(const QString &name, Handler handler)
{
    m_handlers[name] = std::move(handler);
}

void ScriptBridge::send(const QJsonValue &data)
{
    // Unsolicited messages carry callback 0 and need both a prior hello and an allowed origin.
    if (!m_document.isEmpty() && originAllowed())
        deliver(m_document, 0, data);
}

bool ScriptBridge::deliver(const QString &document, int callback, const QJsonValue &data)
{
    if (!m_webView || document != m_document)
        return false;
    m_webView->page().postBridgeMessage({ { "doc", document }, { "callback", callback }, { "data", data } });
    return true;
}

namespace {

// A document names itself with a short random id.
constexpr qsizetype kMaxDocumentId = 64;
// Handler names are short words; anything longer names no handler.
constexpr qsizetype kMaxHandlerName = 128;

} // namespace

void ScriptBridge::receive(const QJsonObject &message)
{
    // Whatever the page sends arrives here: anything that is not one of the bootstrap's two
    // messages, well formed, is dropped.
    if (!originAllowed())
        return;
    const QJsonValue kind = message.value(QStringLiteral("kind"));
    const QJsonValue documentValue = message.value(QStringLiteral("doc"));
    if (!kind.isString() || !documentValue.isString())
        return;
    const QString document = documentValue.toString();
    // Ids that are empty or longer than 64 characters are dropped before any state changes.
    if (document.isEmpty() || document.size() > kMaxDocumentId)
        return;
    if (kind.toString() == QLatin1String("hello")) {
        // Each hello replaces the current document, so calls and answers tied to an earlier
        // document stop matching.
        m_document = document;
        return;
    }
    if (kind.toString() != QLatin1String("call") || document != m_document)
        return;
    const QJsonValue nameValue = message.value(QStringLiteral("name"));
    if (!nameValue.isString() || nameValue.toString().size() > kMaxHandlerName)
        return;
    const QString name = nameValue.toString();
    // Only a positive whole number names an answer; any other value asks for none.
    const double callback = message.value(QStringLiteral("callback")).toDouble(0);
    Responder responder;
    responder.m_state = std::make_shared<Responder::State>();
    responder.m_state->bridge = this;
    responder.m_state->document = document;
    // Only values from 1 to INT_MAX with no fractional part keep their number: 3 gives 3, while
    // 2.5, 0, -1 or a missing value all give 0.
    const bool wholeNumber = callback >= 1 && callback <= std::numeric_limits<int>::max() && callback == std::floor(callback);
    responder.m_state->callback = wholeNumber ? int(callback) : 0;
    auto it = m_handlers.find(name);
    // An unknown name falls back to the default handler; if neither handler is set, the call is
    // ignored.
    const Handler handler = it != m_handlers.end() ? it->second : m_defaultHandler;
    if (handler)
        handler(message.value(QStringLiteral("data")), responder);
}

} // namespace ui
