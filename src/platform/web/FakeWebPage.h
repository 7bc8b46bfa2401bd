#pragma once

#include "platform/web/WebPage.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <map>

namespace ui {

// A page without an engine, for unit tests: it records what the view asks of it, and the test
// plays the engine's part (navigations, finished loads, bridge calls, script results).
class FakeWebPage : public WebPage {
public:
    FakeWebPage() = default;

    void setClient(WebPageClient *client) override { m_client = client; }
    QWidget *widget() override { return nullptr; }
    void setSize(const QSizeF &size) override { m_size = size; }
    void load(const QUrl &url) override;
    QUrl loadHtml(const QString &html, const QUrl &baseUrl) override;
    void reload() override { ++m_reloads; }
    void stop() override;
    void goBack() override;
    bool canGoBack() const override { return m_history.size() > 1; }
    bool isLoading() const override { return m_loading; }
    QUrl url() const override { return m_url; }
    void setScriptsEnabled(bool enabled) override { m_scriptsEnabled = enabled; }
    bool scriptsEnabled() const override { return m_scriptsEnabled; }
    void evaluateScript(const QString &script, ScriptResult done) override;
    void scrollTo(QPointF position) override { m_scrollPosition = position; }
    void enableBridge(const QString &library) override
    {
        m_bridgeEnabled = true;
        m_bridgeLibrary = library;
    }
    void postBridgeMessage(const QJsonObject &message) override { m_bridgeMessages.append(message); }

    // What the view asked.
    QString loadedHtml() const { return m_html; }
    QUrl loadedBaseUrl() const { return m_baseUrl; }
    int htmlLoadCount() const { return m_htmlLoads; }
    QList<QUrl> requestedUrls() const { return m_requested; }
    QStringList evaluatedScripts() const { return m_scripts; }
    QPointF scrollPosition() const { return m_scrollPosition; }
    bool bridgeEnabled() const { return m_bridgeEnabled; }
    QString bridgeLibrary() const { return m_bridgeLibrary; }
    int stopCount() const { return m_stops; }
    int reloadCount() const { return m_reloads; }
    // Messages posted to the page's bridge script.
    QList<QJsonObject> bridgeMessages() const { return m_bridgeMessages; }

    // The engine's part. A navigation asks the client; an accepted main-frame one becomes the
    // page's address and starts a load. Returns the client's answer.
    bool navigate(const QString &urlText, WebNavigationType type = WebNavigationType::LinkClicked,
                  bool mainFrame = true);
    void finishLoad(bool ok = true);
    // The page's process ends: what it showed or was loading fails.
    void endProcess();
    void setProgress(double progress);
    void scrollPage(QPointF position, QSizeF contentSize);
    // A new document says hello to the bridge; returns its id.
    QString openDocument();
    // The current document calls a native handler; `callback` 0 asks for no answer.
    void callHandler(const QString &name, const QJsonValue &data, int callback = 0);
    // Whatever a page's scripts put on the bridge's way, as it reaches the application.
    void sendBridgeMessage(const QJsonObject &message);
    // The id of the current document ("" before the first one).
    QString document() const { return m_document; }
    // What evaluateScript answers for a script (default: an invalid value, i.e. no result).
    void setScriptResult(const QString &script, std::optional<QVariant> result) { m_results[script] = std::move(result); }

private:
    void startLoad(const QUrl &url);

    WebPageClient *m_client { nullptr };
    QSizeF m_size;
    QUrl m_url;
    QString m_html;
    QUrl m_baseUrl;
    int m_htmlLoads { 0 };
    QList<QUrl> m_requested;
    QList<QUrl> m_history;
    QStringList m_scripts;
    std::map<QString, std::optional<QVariant>> m_results;
    QPointF m_scrollPosition;
    QList<QJsonObject> m_bridgeMessages;
    QString m_document;
    int m_documents { 0 };
    bool m_loading { false };
    bool m_scriptsEnabled { true };
    bool m_bridgeEnabled { false };
    QString m_bridgeLibrary;
    int m_stops { 0 };
    int m_reloads { 0 };
};

} // namespace ui
