#pragma once

#include "content/ContextModel.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"
#include "platform/web/WebView.h"

#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

class KWWebView;

namespace ui {
class ScriptBridge;
}

// The keys of the information dictionaries of page taps.
inline const QString MediaImageArrayKey = QStringLiteral("MediaImageArrayKey");
inline const QString MediaImageIndexKey = QStringLiteral("MediaImageIndexKey");
inline const QString MediaAlbumArrayKey = QStringLiteral("MediaAlbumArrayKey");
inline const QString MediaVideoUrlKey = QStringLiteral("MediaVideoUrlKey");
inline const QString MediaVideoTitleKey = QStringLiteral("MediaVideoTitleKey");
inline const QString MediaVoteIdKey = QStringLiteral("MediaVoteIdKey");
inline const QString MediaOutlinkUrlKey = QStringLiteral("MediaOutlinkUrlKey");
inline const QString MediaEditorKey = QStringLiteral("MediaEditorKey");

// What a tap on the article page opens: 1 picture, 2 image set, 3 video, 4 vote, 5 vote
// results, 6 outside link, 7 comment list, 8 rich text, 9 related content.
class KWTextViewDelegate : public platform::WeakAnchor {
public:
    virtual ~KWTextViewDelegate() = default;
    // `info` is none for types 7 and 9. Values: QStringList for the picture lists, QUrl for the
    // video address, QJsonValue for the rich-text data, QString otherwise.
    virtual void kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info) = 0;
};

// The view every text-article screen puts on its page: the article's web view, its settings,
// and the page's taps turned into one delegate call. It shows only its own page: "testapp"
// taps and main-frame web links raise their types and load nothing; other addresses are
// refused; subframes load in place. Its bridge hears only the package's pages; as the page's
// body is the server's HTML, "goToLink" raises only for a web address given as text and
// "goToRichText" only for a text key.
class KWTextView : public ui::View, public ui::WebViewDelegate {
    Q_OBJECT
public:
    explicit KWTextView(const QRectF &frame);
    ~KWTextView() override;

    QString className() const override { return QStringLiteral("KWTextView"); }

    KWWebView *contentWeb() const { return m_contentWeb; }
    ui::ScriptBridge *bridge() const { return m_bridge; }

    // Not owned; held weakly.
    void setKwTextViewDelegate(KWTextViewDelegate *delegate);
    KWTextViewDelegate *kwTextViewDelegate() const;

    void setDetailGloabColor(const QString &color) { m_detailGloabColor = color; }
    QString detailGloabColor() const { return m_detailGloabColor; }
    void setMoudelId(const QString &moduleId) { m_moudelId = moduleId; }
    QString moudelId() const { return m_moudelId; }
    void setMarginTop(double margin) { m_marginTop = margin; }
    double marginTop() const { return m_marginTop; }
    void setMarginBottom(double margin) { m_marginBottom = margin; }
    double marginBottom() const { return m_marginBottom; }
    void setIsRichText(bool richText) { m_isRichText = richText; }
    bool isRichText() const { return m_isRichText; }

    void loadTextData(std::shared_ptr<ContextModel> model);
    // Stops the page; from now on its navigations and bridge calls reach nothing.
    void stopLoad();
    std::shared_ptr<ContextModel> contextMdl() const { return m_contextMdl; }

    // ui::WebViewDelegate
    bool webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType type,
                                bool mainFrame) override;
    void webViewDidFinishLoad(ui::WebView &webView) override;
    void webViewDidFailLoad(ui::WebView &webView, const QString &error) override;

protected:
    void layoutSubviews() override;

private:
    void registerAllBridgeHandlers();
    void raise(int type, const std::optional<QVariantMap> &info);
    void handleAppAddress(const QStringList &fields);
    static bool isWebAddress(const QString &text);

    KWWebView *m_contentWeb { nullptr };
    ui::ScriptBridge *m_bridge { nullptr };
    platform::WeakSlot<KWTextViewDelegate> m_delegate;
    std::shared_ptr<ContextModel> m_contextMdl;
    QString m_detailGloabColor;
    QString m_moudelId;
    double m_marginTop { 0 };
    double m_marginBottom { 0 };
    bool m_isRichText { false };
    bool m_stopped { false };
};
