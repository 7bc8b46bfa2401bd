#pragma once

#include "content/ContextModel.h"
#include "content/KWTextView.h"

#include "shell/DetailCommonViewController.h"

#include "widgets/DetailBottomBar.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/Button.h"

#include <QtCore/QPointer>

#include <memory>

// The default screen of a text article, and what every text-detail style shares: the article
// request with its template id, the reply handling and tips, the page taps, the comment list and
// sheet, the favourite and the share. Style 1 puts the page under the module's top bar with a
// bottom bar (comment box, favourite, share) and, when comments are open, a comment-count button
// in the top bar; the other styles change only the views.
class NEWSUI1 : public DetailCommonViewController, public KWTextViewDelegate, public DetailBarTags {
    Q_OBJECT
public:
    static constexpr double kPageMarginBottom = 70;

    NEWSUI1();
    ~NEWSUI1() override;

    void viewDidLoad() override;
    void reloadLocalViewData() override;
    void didTopLeftButtonTouched(ui::Button *sender) override;

    // The template id of the module ("Tpl1" without a module); a module without one has none.
    static std::optional<QString> templateIdForModule(const QString &moduleId);
    // The detail address: the id as one escaped path segment, "?tplId=" only with a template.
    static QString articleAddress(const QString &detailId, const std::optional<QString> &tplId);
    // "<title> 分享自 <display name> 客户端".
    static QString shareBrief(const QString &title);

    virtual void configureNavButtonView();
    void requestNewsContent();
    void kwTextViewMediaTapped(int type, const std::optional<QVariantMap> &info) override;
    virtual void showNewDipView();
    void dipButttonClick(ui::Button *sender);
    void shareClick();
    void commentClick();
    void collectClick(ui::Button *sender);
    virtual void refreshCollectButtonState();

    bool isFullScreen() const { return m_isFullScreen; }
    KWTextView *textView() const { return m_textView.data(); }
    std::shared_ptr<ContextModel> contextModel() const { return m_contextModel; }
    ui::Button *commentButton() const { return m_commentButton.data(); }
    int commentNumValue() const { return m_commentNumValue; }
    // The template id sent; empty when the module names none.
    QString tplId() const { return m_tplId.value_or(QString()); }

protected:
    // The favourite button of this style (tag 903), or nullptr.
    virtual ui::Button *favouriteButton();
    // Builds the page view with this style's margins; the styles place it as they need.
    KWTextView *makeTextView(double marginTop, double marginBottom);
    // Whether comments are open on the arrived article.
    bool commentsOpen() const;
    void openCommentList();
    // The more-actions sheet's settings for this article: "BtnColor", then "IsCommect",
    // "HasCollect" and "canCollect", ending at the first absent value.
    QVariantMap sheetSettings() const;
    // The sheet's favourite: adds or removes the article as the store says, reporting the result.
    void toggleFavouriteFromSheet();
    // A tapped button of the more-actions sheet: 0 the comments, 1 the favourite, 2 sharing.
    void runSheetAction(int index);
    // Whether the store holds the article as a favourite.
    bool isFavourite() const;
    // Removes the arrived article from the favourites when `held`, else adds it.
    void toggleFavourite(bool held, CommonFun::ResultBlock result);

private:
    bool m_isFullScreen { false };
    QPointer<KWTextView> m_textView;
    std::shared_ptr<ContextModel> m_contextModel;
    QPointer<ui::Button> m_commentButton;
    // The bottom bar's favourite button; none where the system keeps no favourites.
    QPointer<ui::Button> m_favouriteButton;
    DetailFavourite m_favourite { QStringLiteral("news") };
    int m_commentNumValue { 0 };
    std::optional<QString> m_tplId;
    RequestHandle m_contentRequest;
};
