/*
 * Builds a full-screen KWTextView under the top bar. It fills the copied article's page body
 * through replacePageContent and hands the article to the view. Media taps go to ArticleMediaTaps.
 */
#include "content/RichTextDetailViewController.h"

#include "content/ArticleMediaTaps.h"


#include "core/Theme.h"
#include "platform/storage/Json.h"

RichTextDetailViewController::RichTextDetailViewController() = default;

RichTextDetailViewController::~RichTextDetailViewController() = default;

void RichTextDetailViewController::setContextModel(const std::shared_ptr<ContextModel> &model)
{
    // The article is copied, so body changes stay here; a null model stays null and nothing loads.
    m_contextModel = model ? std::make_shared<ContextModel>(*model) : nullptr;
}

void RichTextDetailViewController::viewDidLoad()
{
    DetailCommonViewController::viewDidLoad();
    ui::View *root = view();
    root->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(moduleId()));
    ui::View *top = topBar().view();

    auto *textView = new KWTextView(QRectF(0, 0, root->width(), root->height()));
    textView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    textView->setKwTextViewDelegate(this);
    textView->setDetailGloabColor(ArticleMediaTaps::pageColour(topBar().navColorString()));
    textView->setIsRichText(true);
    // Text starts under the bar's bottom, or at 64 without a bar, and keeps 70 clear at the
    // bottom.
    textView->setMarginTop(top ? top->frame().bottom() : 64);
    textView->setMarginBottom(70);
    m_textView = textView;

    // The body is chosen before loading, and the view loads only a non-empty body.
    replacePageContent();
    if (m_contextModel && !m_contextModel->htmlPageContent.isEmpty())
        textView->loadTextData(m_contextModel);
    if (top && top->superview() == root)
        root->insertSubviewBelow(textView, top);
    else
        root->addSubview(textView);
}

void RichTextDetailViewController::replacePageContent()
{
    if (!m_contextModel)
        return;
    ContextModel &article = *m_contextModel;
    if (m_isShowDetail) {
        article.htmlPageContent = article.htmlContent;
        return;
    }
    if (!article.dataDic)
        return;
    const QJsonValue content = article.dataDic->value(QStringLiteral("contentExt"));
    const QJsonValue editor = content.toObject().value(QStringLiteral("editor"));
    // The block is read at contentExt.editor.<content type>.content. With type "intro", a
    // non-empty string there becomes the body, while a missing or empty one leaves the body as it
    // was.
    const QJsonValue block = editor.toObject().value(m_contentType);
    const QJsonValue text = block.toObject().value(QStringLiteral("content"));
    if (!platform::json::hasValue(text))
        return;
    const QString html = platform::json::text(text);
    if (!html.isEmpty())
        article.htmlPageContent = html;
}

void RichTextDetailViewController::kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info)
{
    // Links open outside any module here.
    ArticleMediaTaps::handleCommonTap(*this, type, info.value_or(QVariantMap()), moduleId(), QString());
}
