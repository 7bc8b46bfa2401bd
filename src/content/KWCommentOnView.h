#pragma once

#include "shell/CommentSheet.h"
#include "shell/KWCommentOnViewDelegate.h"


#include "platform/runtime/WeakSlot.h"
#include "platform/text/TextView.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>

struct ReplyEnvelope;

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The sheet in which the reader writes a comment: a bar with a title, cancel and submit and a
// text box rides up on the keyboard over a dimmed screen while the screens behind shrink a
// little. It posts on one of two roads: a comment on a content item (no comment type), or a
// comment or reply on a community post (type "seekHelp2", sent to the community address), and
// tells its host the outcome.
//
// The host makes it, sets its fields, adds it to the window (or lets the keyboard do that),
// calls keyboardshow() and forwards the keyboard notifications; the keyboard drives the rest.
// The sheet deletes itself once it is off the window and no post of it is waiting for a reply;
// the host holds it through a QPointer.
class KWCommentOnView : public CommentSheet, public ui::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 155;
    static constexpr double kMoveSeconds = 0.3;
    static constexpr double kShrunkScale = 0.95;
    static constexpr int kWordCount = 84;
    static inline const QString kCommunityType = QStringLiteral("seekHelp2");
    static inline const QString kMainComment = QStringLiteral("main");
    static inline const QString kDetailCommentNotification = QStringLiteral("refreshDetailTextComment");
    static inline const QString kReplyCommentNotification = QStringLiteral("refreshReplyDetailTextComment");

    KWCommentOnView();
    ~KWCommentOnView() override;

    QString className() const override { return QStringLiteral("KWCommentOnView"); }

    // Held weakly: a result after the host is gone tells no one.
    void setCommentDelegate(KWCommentOnViewDelegate *delegate) override { m_delegate = delegate; }
    KWCommentOnViewDelegate *commentDelegate() const { return m_delegate; }
    void set_cIdStr(const QString &contentId) override { m_cIdStr = contentId; }
    void set_commentHostUrl(const QString &url) override { m_commentHostUrl = url; }
    void set_commentViewTitle(const QString &title) override;
    void set_commentType(const QString &type) override { m_commentType = type; }
    void set_sqCommentType(const QString &type) override { m_sqCommentType = type; }
    void set_replyCommentId(const QString &commentId) override { m_replyCommentId = commentId; }
    QString cIdStr() const { return m_cIdStr; }
    QString commentHostUrl() const { return m_commentHostUrl; }
    QString commentType() const { return m_commentType; }
    QString sqCommentType() const { return m_sqCommentType; }
    QString replyCommentId() const { return m_replyCommentId; }
    int wordCount() const { return kWordCount; }

    void keyboardshow() override;
    void hiddenKeyborad();
    void ckeyboardWillShow(const platform::Notification &notification) override;
    void cshowkeyboardWillHide(const platform::Notification &notification) override;
    void showView();
    void hideView();
    // Off the window at once (its host is going): the keyboard closes and the screens behind
    // get their size back without waiting for the animation.
    void removeFromWindow();
    // The submit button.
    void didOnBtnTouch();
    void cShowNoticeWithTitle(const QString &title, const QString &subTitle);
    void cInitData();

    // ui::TextViewDelegate
    bool textViewShouldChange(ui::TextView &textView, ui::TextRange range, const QString &replacement) override;
    void textViewDidChange(ui::TextView &textView) override;

    ui::ImageView *touchViewHiddenText() const { return m_touchViewHiddenText; }
    ui::View *keybarView() const { return m_keybarView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::TextView *commentTextView() const { return m_commentTextView; }
    ui::Button *offBtn() const { return m_offBtn; }
    ui::Button *onBtn() const { return m_onBtn; }
    ui::Label *wordCountLabel() const { return m_wordCountLabel; }

private:
    void sendQueueRequest();
    void sendQueueRequestWithType(const QString &type);
    void handleArticleReply(const ReplyEnvelope &envelope);
    void handleCommunityReply(const ReplyEnvelope &envelope);
    void requestEnded();
    void deleteWhenDone();
    ui::View *rootScreenView() const;
    ui::Window *hostWindow() const;

    platform::WeakSlot<KWCommentOnViewDelegate> m_delegate;
    QString m_cIdStr;
    QString m_commentHostUrl;
    QString m_commentType;
    QString m_sqCommentType;
    QString m_replyCommentId;
    ui::ImageView *m_touchViewHiddenText { nullptr };
    ui::View *m_keybarView { nullptr };
    ui::Label *m_titleLabel { nullptr };
    ui::TextView *m_commentTextView { nullptr };
    ui::Button *m_offBtn { nullptr };
    ui::Button *m_onBtn { nullptr };
    ui::Label *m_wordCountLabel { nullptr };
    QPointer<ui::View> m_shrunkView;
    // A post waits for its reply; the sheet stays until it is answered.
    bool m_posting { false };
    bool m_hiding { false };
};
