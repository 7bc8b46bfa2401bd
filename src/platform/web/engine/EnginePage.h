#pragma once

#include "platform/web/WebPage.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWebEngineCore/QWebEnginePage>

#include <memory>

class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;

namespace web {

class PackageSchemeHandler;

// The object the page's bridge script talks to over the web channel. A page that writes the
// channel's messages itself reaches only its public slot (the channel invokes no signal and
// deletes no object it did not make), so receive() is the one way in.
class BridgeTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ui::WebPageClient *client { nullptr };

public slots:
    void receive(const QJsonObject &message);

signals:
    void deliver(const QJsonObject &message);
};

class EngineWebPage;

// A QWebEnginePage whose navigation veto asks the view's client. A page's alert, confirm and
// prompt show nothing and answer at once (the engine's own would be native dialogs outside the
// window's scene, holding the program in their loop): confirm says yes, which lets every page
// be left whatever its beforeunload asks, and prompt gives nothing. Windows a page opens are not
// made, and a file field chooses no file (no file of the device reaches a page).
class VetoPage : public QWebEnginePage {
    Q_OBJECT
public:
    VetoPage(QWebEngineProfile *profile, EngineWebPage *owner);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    EngineWebPage *m_owner;
};

// ui::WebPage on Qt WebEngine: a QWebEngineView (shown through a proxy in the view's scene) over
// the one profile.
class EngineWebPage : public QObject, public ui::WebPage {
    Q_OBJECT
public:
    EngineWebPage(QWebEngineProfile *profile, PackageSchemeHandler *packages);
    ~EngineWebPage() override;

    void setClient(ui::WebPageClient *client) override;
    QWidget *widget() override;
    void setSize(const QSizeF &size) override;
    void load(const QUrl &url) override;
    QUrl loadHtml(const QString &html, const QUrl &baseUrl) override;
    void reload() override;
    void stop() override;
    void goBack() override;
    bool canGoBack() const override;
    bool isLoading() const override { return m_loading; }
    QUrl url() const override;
    void setScriptsEnabled(bool enabled) override;
    bool scriptsEnabled() const override;
    void evaluateScript(const QString &script, ScriptResult done) override;
    void scrollTo(QPointF position) override;
    void enableBridge(const QString &library) override;
    void postBridgeMessage(const QJsonObject &message) override;

    // From the veto page.
    bool decideNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);

protected:
    // Refuses the dialogs the engine's view makes for a page (a colour chooser): they would be
    // windows of their own outside the window's scene.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onLoadFinished(bool ok);
    void onUrlChanged(const QUrl &url);
    void onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    ui::WebPageClient *m_client { nullptr };
    PackageSchemeHandler *m_packages;
    QPointer<QWebEngineView> m_view;
    VetoPage *m_page { nullptr };
    BridgeTransport *m_transport { nullptr };
    QWebChannel *m_channel { nullptr };
    QString m_builtPage;
    QUrl m_lastUrl;
    bool m_loading { false };
    // Main-frame navigations accepted and not yet finished; a refused one still makes the
    // engine report a start and a failed finish, which are not passed on.
    int m_acceptedLoads { 0 };
};

} // namespace web
