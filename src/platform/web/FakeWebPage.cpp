/*
 * Stands in for a browser engine in tests. load and loadHtml record the request and start a load
 * at once, while navigate, finishLoad, endProcess and the bridge methods let a test play the
 * engine's replies to the client. Every load and every accepted main-frame navigation pushes onto
 * a history that goBack pops without telling the client. Each new load clears the current document
 * id until openDocument makes a new one.
 */
#include "platform/web/FakeWebPage.h"

namespace ui {

void FakeWebPage::load(const QUrl &url)
{
    // Only direct loads are recorded as requested; loadHtml and navigate change the address
    // without adding to this list.
    m_requested.append(url);
    startLoad(url);
}

void FakeWebPage::startLoad(const QUrl &url)
{
    // The view's own loads: the engine asks the veto only later, once the address is known to
    // the view; a test plays that part with navigate() when it matters.
    m_url = url;
    m_history.append(m_url);
    m_loading = true;
    m_document.clear();
    if (m_client)
        m_client->pageDidStartLoad();
}

QUrl FakeWebPage::loadHtml(const QString &html, const QUrl &baseUrl)
{
    m_html = html;
    m_baseUrl = baseUrl;
    ++m_htmlLoads;
    // An empty base, or one in the bvpkg scheme, gets a made-up address numbered by the load
    // count, so the third HTML load becomes page3.html. Any other base is used as the address.
    const QUrl url = baseUrl.isEmpty() || baseUrl.scheme() == QLatin1String("bvpkg")
        ? QUrl(QStringLiteral("bvpkg://package/Pages/page%1.html").arg(m_htmlLoads))
        : baseUrl;
    startLoad(url);
    return url;
}

void FakeWebPage::stop()
{
    ++m_stops;
    // Every stop is counted, even when idle, but the client hears of a failure only when a load
    // was running.
    if (m_loading) {
        m_loading = false;
        if (m_client)
            m_client->pageDidFailLoad(QStringLiteral("stopped"));
    }
}

void FakeWebPage::goBack()
{
    // At least the current entry is kept, so with one entry or none nothing changes.
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    m_url = m_history.last();
}

void FakeWebPage::evaluateScript(const QString &script, ScriptResult done)
{
    m_scripts.append(script);
    auto it = m_results.find(script);
    // A script with no set result answers an optional holding an invalid QVariant, while a result
    // set to nullopt answers an empty optional. The callback runs synchronously.
    std::optional<QVariant> result = it == m_results.end() ? std::optional<QVariant>(QVariant()) : it->second;
    if (done)
        done(result);
}

bool FakeWebPage::navigate(const QString &urlText, WebNavigationType type, bool mainFrame)
{
    // With no client, every navigation is accepted. A sub-frame navigation is answered but changes
    // neither the address nor the load state.
    const bool accepted = !m_client || m_client->pageShouldStartLoad(urlText, type, mainFrame);
    if (accepted && mainFrame) {
        m_url = QUrl(urlText);
        m_history.append(m_url);
        m_loading = true;
        m_document.clear();
        if (m_client)
            m_client->pageDidStartLoad();
    }
    return accepted;
}

void FakeWebPage::finishLoad(bool ok)
{
    // Only a running load can finish, so a second finishLoad, or one after stop, reports nothing.
    if (!m_loading)
        return;
    m_loading = false;
    if (!m_client)
        return;
    if (ok) {
        m_client->pageProgressChanged(1);
        m_client->pageDidFinishLoad();
    } else {
        m_client->pageDidFailLoad(QStringLiteral("The page could not be loaded: %1").arg(m_url.toString()));
    }
}

void FakeWebPage::endProcess()
{
    m_loading = false;
    m_document.clear();
    if (m_client)
        m_client->pageDidFailLoad(QStringLiteral("The page's process ended"));
}

void FakeWebPage::setProgress(double progress)
{
    if (m_client)
        m_client->pageProgressChanged(progress);
}

void FakeWebPage::scrollPage(QPointF position, QSizeF contentSize)
{
    m_scrollPosition = position;
    if (m_client)
        m_client->pageScrolled(position, contentSize);
}

QString FakeWebPage::openDocument()
{
    // Ids count up from doc1 and are never reused.
    m_document = QStringLiteral("doc%1").arg(++m_documents);
    if (m_client && m_bridgeEnabled)
        m_client->pageBridgeMessage({ { "kind", "hello" }, { "doc", m_document } });
    return m_document;
}

void FakeWebPage::callHandler(const QString &name, const QJsonValue &data, int callback)
{
    // A call made before any hello opens a document first, so the client sees the hello before the
    // call.
    if (m_document.isEmpty())
        openDocument();
    if (m_client && m_bridgeEnabled)
        m_client->pageBridgeMessage(
            { { "kind", "call" }, { "doc", m_document }, { "name", name }, { "data", data }, { "callback", callback } });
}

void FakeWebPage::sendBridgeMessage(const QJsonObject &message)
{
    if (m_client && m_bridgeEnabled)
        m_client->pageBridgeMessage(message);
}

} // namespace ui
