#pragma once

#include "content/KWTextView.h"

#include "shell/DetailCommonViewController.h"

#include "core/net/RequestHandle.h"

#include <QtCore/QPointer>

#include <memory>

// What the text-detail styles show until their screens are built: the module's top bar and the
// article from the detail request in a KWTextView below it. Taps are written to the console.
class ArticleStandInScreen : public DetailCommonViewController, public KWTextViewDelegate {
    Q_OBJECT
public:
    explicit ArticleStandInScreen(const QString &caption) : m_caption(caption) {}

    void viewDidLoad() override;
    QString caption() const { return m_caption; }
    KWTextView *textView() const { return m_textView.data(); }
    std::shared_ptr<ContextModel> article() const { return m_article; }

    void kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info) override;
    void reloadLocalViewData() override;

private:
    void requestArticle();

    QString m_caption;
    QPointer<KWTextView> m_textView;
    RequestHandle m_request;
    std::shared_ptr<ContextModel> m_article { std::make_shared<ContextModel>() };
};
