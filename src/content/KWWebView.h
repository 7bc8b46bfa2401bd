#pragma once

#include "content/ContentPageBuilder.h"
#include "content/ContextModel.h"

#include "platform/web/WebView.h"

#include <QtCore/QPointer>

#include <memory>

class KWImageDownloader;

// The web view that shows an article: it builds one page from a packaged template and the
// article's page body (content/ContentPageBuilder), loads it, then fetches the pictures through
// the app's image downloader and hands each to the page's setImage 0.3 s after it is at hand.
class KWWebView : public ui::WebView {
    Q_OBJECT
public:
    explicit KWWebView(const QRectF &frame);
    KWWebView(const QRectF &frame, std::unique_ptr<ui::WebPage> page);
    ~KWWebView() override;

    QString className() const override { return QStringLiteral("KWWebView"); }

    bool isRichText() const { return m_isRichText; }
    void setIsRichText(bool richText) { m_isRichText = richText; }
    QString webDetailGloabColor() const { return m_webDetailGloabColor; }
    void setWebDetailGloabColor(const QString &color) { m_webDetailGloabColor = color; }
    QString webMoudelId() const { return m_webMoudelId; }
    void setWebMoudelId(const QString &moduleId) { m_webMoudelId = moduleId; }
    double marginBottom() const { return m_marginBottom; }
    void setMarginBottom(double margin) { m_marginBottom = margin; }
    double marginTop() const { return m_marginTop; }
    void setMarginTop(double margin) { m_marginTop = margin; }

    std::shared_ptr<ContextModel> getMdl() const { return m_article; }
    // The page body and the template of the last build.
    QString htmlStr() const { return m_htmlStr; }
    QString localHtmlStr() const { return m_localHtmlStr; }

    // Builds and loads the page of the article.
    void loadHtmlContent(std::shared_ptr<ContextModel> article);
    // Fetches one picture (from the cache when it is there) and hands it to the page.
    void downloadImageAndRefreshWebView(const MediaModel &item, const QString &kind, const QString &key,
                                        const QString &width, const QString &height = QString());
    // 0.3 s later, and not before the page has loaded, runs setImage(file, address) in the page.
    void reloadWebViewImageWithNewImagePath(const QString &path, const QString &picUrl);

    // The downloader pictures come through (default: the application's).
    void setImageDownloader(KWImageDownloader *downloader) { m_downloader = downloader; }
    static constexpr double kImageDelay = 0.3;

private:
    void setUp();
    KWImageDownloader *downloader();
    void runWhenLoaded(const QString &script);

    bool m_isRichText { false };
    QString m_webDetailGloabColor;
    QString m_webMoudelId;
    double m_marginBottom { 0 };
    double m_marginTop { 0 };
    std::shared_ptr<ContextModel> m_article;
    QString m_htmlStr;
    QString m_localHtmlStr;
    KWImageDownloader *m_downloader { nullptr };
    std::unique_ptr<KWImageDownloader> m_ownDownloader;
    // Scripts due while the page was still loading, run when it has.
    QStringList m_waitingScripts;
    bool m_pageLoaded { false };
    int m_build { 0 };
};
