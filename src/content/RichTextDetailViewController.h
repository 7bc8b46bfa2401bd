#pragma once

#include "content/ContextModel.h"
#include "content/KWTextView.h"

#include "shell/DetailCommonViewController.h"

#include <QtCore/QPointer>

#include <memory>

// A page opened from inside an article: the whole article text, or one named block of extra
// rich text the article carries, in the rich-text template. It makes no request. It works on
// its own copy of the opener's article, so the opener's model never changes.
class RichTextDetailViewController : public DetailCommonViewController, public KWTextViewDelegate {
    Q_OBJECT
public:
    RichTextDetailViewController();
    ~RichTextDetailViewController() override;

    void viewDidLoad() override;

    bool isShowDetail() const { return m_isShowDetail; }
    void setIsShowDetail(bool showDetail) { m_isShowDetail = showDetail; }
    std::shared_ptr<ContextModel> contextModel() const { return m_contextModel; }
    // Takes a copy of the article.
    void setContextModel(const std::shared_ptr<ContextModel> &model);
    QString contentType() const { return m_contentType; }
    void setContentType(const QString &key) { m_contentType = key; }
    KWTextView *textView() const { return m_textView.data(); }

    // Puts the wanted text into the page body: the whole text, or the named block when the
    // article has a non-empty one; otherwise the body stays.
    void replacePageContent();
    void kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info) override;

private:
    QPointer<KWTextView> m_textView;
    bool m_isShowDetail { false };
    std::shared_ptr<ContextModel> m_contextModel;
    QString m_contentType;
};
