/*
 * Shows an article in a KWTextView under the module's top bar. viewDidLoad sets up the chrome,
 * builds the text view and makes the first request. Each successful reply is parsed into the
 * shared m_article and handed to the text view. reloadLocalViewData repeats the request, and media
 * taps are only logged with the screen's caption.
 */
#include "content/ArticleStandInScreen.h"

#include "core/Theme.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"

#include "platform/runtime/Log.h"

#include <QtCore/QJsonDocument>

void ArticleStandInScreen::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    ui::View *root = view();
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(moduleId()));
    topBar().setTitle(TopBar::moduleTitle(moduleId()));
    applyChromeButtons(ModuleChrome::forModule(moduleId()));
    // The text view fills everything below the 64-point top bar and resizes with the root view.
    const qreal top = 64;
    auto *textView = new KWTextView(QRectF(0, top, root->width(), root->height() - top));
    textView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    textView->setMoudelId(moduleId());
    // This follows the same rule as ArticleMediaTaps::pageColour: the theme colour when the bar
    // has none, with "#" prefixed.
    QString colour = topBar().navColorString().isEmpty() ? theme::defaultPageColourText() : topBar().navColorString();
    if (!colour.startsWith(QLatin1Char('#')))
        colour.prepend(QLatin1Char('#'));
    textView->setDetailGloabColor(colour);
    textView->setKwTextViewDelegate(this);
    // Below the top bar, so the tips the screen places under the top bar show over the page.
    if (ui::View *top = topBar().view(); top && top->superview() == root)
        root->insertSubviewBelow(textView, top);
    else
        root->addSubview(textView);
    m_textView = textView;
    requestArticle();
}

void ArticleStandInScreen::reloadLocalViewData()
{
    requestArticle();
}

void ArticleStandInScreen::requestArticle()
{
    // Without a detail id, no request is made and no loading state is shown.
    if (detailIdStr().isEmpty())
        return;
    loadState().showLoading(view());
    m_request = KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpDetailUrl() + detailIdStr(), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // When replyFailedInTransport reports a failure, the callback returns here without the
            // failed state or notice below.
            if (replyFailedInTransport(error))
                return;
            // A reply that is not a success, or whose data is not an object, shows the server's
            // message and the failed state.
            if (!reply.isSuccess() || !reply.data.isObject()) {
                notice().show(reply.msg, QString());
                loadState().showFailed(view());
                return;
            }
            m_article->modelWithDict(reply.data);
            // m_textView is a QPointer, so the reply is dropped if the text view has been
            // destroyed in the meantime.
            if (m_textView)
                m_textView->loadTextData(m_article);
        });
}

void ArticleStandInScreen::kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info)
{
    QString detail;
    // A tap without info logs an empty detail.
    if (info)
        detail = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*info)).toJson(QJsonDocument::Compact));
    platform::Log::line(QStringLiteral("%1 page tap %2 %3").arg(m_caption).arg(type).arg(detail));
}
