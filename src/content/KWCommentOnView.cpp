/*
 * Builds and drives the comment sheet. It has a full-screen dimming layer that closes the keyboard
 * on tap, and a bar parked just below the screen holding a title, cancel and submit buttons, a
 * text box and a hidden counter. ckeyboardWillShow puts the sheet on the window's "sheet" overlay,
 * shrinks the root screen view and slides the bar above the keyboard; cshowkeyboardWillHide
 * reverses this and removes the sheet after the animation. Submit posts to the content-comment
 * address or the community address and keeps m_posting set until the reply. deleteWhenDone frees
 * the sheet only when it is off the window, hiding and not posting, so whichever of the two ends
 * last frees it.
 */
#include "content/KWCommentOnView.h"

#include "core/Theme.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestSet.h"
#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/Keyboard.h"
#include "platform/views/Animation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

ui::Image packaged(const QString &name)
{
    return TopBar::packagedImage(name);
}

QString counterText(qsizetype remaining)
{
    return QStringLiteral("还可以输入%1个字").arg(remaining);
}

// The comments on their way. A comment the member sent still goes out when its sheet goes
// meanwhile (its host closed); its answer then reaches nobody, as the sheets guard their part.
RequestSet &commentsOnTheirWay()
{
    // Made on first use and kept for the life of the process, so it outlives any sheet that adds a
    // request to it.
    static auto *s_comments = new RequestSet();
    return *s_comments;
}

} // namespace

KWCommentOnView::KWCommentOnView() : CommentSheet(QRectF(QPointF(0, 0), ui::Window::defaultScreenSize()))
{
    const double w = width();
    const double h = height();

    // The dimming layer starts hidden and fully transparent. ckeyboardWillShow shows it and fades
    // it to 0.5; a tap on it resigns the keyboard, which starts the hide path.
    m_touchViewHiddenText = new ui::ImageView(QRectF(0, 0, w, h));
    m_touchViewHiddenText->setUserInteractionEnabled(true);
    m_touchViewHiddenText->setBackgroundColor(Qt::black);
    m_touchViewHiddenText->setAlpha(0);
    m_touchViewHiddenText->setHidden(true);
    m_touchViewHiddenText->addGestureRecognizer(
        new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hiddenKeyborad(); }));
    addSubview(m_touchViewHiddenText);

    // The bar starts at y = h, just below the visible area, so it stays off screen until a
    // keyboard lifts it.
    m_keybarView = new ui::View(QRectF(0, h, w, kBarHeight));
    m_keybarView->setBackgroundColor(theme::pageBackground());
    m_keybarView->setAlpha(0.95);
    addSubview(m_keybarView);

    m_titleLabel = new ui::Label(QRectF(60, 0, w - 120, 44));
    m_titleLabel->setText(QStringLiteral("评论"));
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setFont(ui::Font::systemFont(18));
    m_keybarView->addSubview(m_titleLabel);

    // Sits under the 44-point title row. With the counter 8 below its bottom, the bar's content
    // reaches about 44 + 80 + 8 = 132 plus the counter height, within kBarHeight 155.
    m_commentTextView = new ui::TextView(QRectF(15, 44, w - 30, 80));
    m_commentTextView->setPlaceholder(QStringLiteral("我来说两句..."));
    m_commentTextView->setTextColor(Qt::black);
    m_commentTextView->setBackgroundColor(theme::lightFill());
    m_commentTextView->setBorderColor(theme::border());
    m_commentTextView->setBorderWidth(1);
    m_commentTextView->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 18));
    m_commentTextView->setTextContainerInset(ui::EdgeInsets());
    // The sheet is the text box's delegate, so it can cap the length and update the counter.
    m_commentTextView->setDelegate(this);
    m_keybarView->addSubview(m_commentTextView);

    m_offBtn = new ui::Button(QRectF(0, 0, 44, 44));
    m_offBtn->setImage(packaged(QStringLiteral("bv_nav_cancel_nor.png")));
    m_offBtn->setImage(packaged(QStringLiteral("bv_nav_cancel_pre.png")), ui::ControlStateHighlighted);
    // Cancel only resigns the keyboard; the sheet then leaves through the keyboard-hide
    // notification that the host forwards.
    m_offBtn->onTouchUpInside = [this] { hiddenKeyborad(); };
    m_keybarView->addSubview(m_offBtn);

    m_onBtn = new ui::Button(QRectF(w - 44, 0, 44, 44));
    m_onBtn->setImage(packaged(QStringLiteral("bv_nav_submit_nor.png")));
    m_onBtn->setImage(packaged(QStringLiteral("bv_nav_submit_pre.png")), ui::ControlStateHighlighted);
    m_onBtn->setCornerRadius(1.5);
    m_onBtn->setClipsToBounds(true);
    m_onBtn->onTouchUpInside = [this] { didOnBtnTouch(); };
    m_keybarView->addSubview(m_onBtn);

    m_wordCountLabel = new ui::Label;
    m_wordCountLabel->setFont(ui::Font::systemFont(12));
    m_wordCountLabel->setBackgroundColor(Qt::transparent);
    m_wordCountLabel->setTextAlignment(ui::TextAlignment::Right);
    m_wordCountLabel->setTextColor(theme::secondaryText());
    // The label is sized to the full-count text and right-aligned 15 points from the edge; later
    // counts keep that frame.
    m_wordCountLabel->setText(counterText(kWordCount));
    m_wordCountLabel->sizeToFit();
    const QSizeF counter = m_wordCountLabel->frame().size();
    m_wordCountLabel->setFrame(QRectF(QPointF(w - 15 - counter.width(), m_commentTextView->frame().bottom() + 8), counter));
    // The counter is shown only for the community type, in showView.
    m_wordCountLabel->setHidden(true);
    m_keybarView->addSubview(m_wordCountLabel);
}

KWCommentOnView::~KWCommentOnView()
{
    // A sheet that goes while shown gives the screens behind their size back.
    if (m_shrunkView)
        m_shrunkView->setTransform(QTransform());
}

void KWCommentOnView::set_commentViewTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

// Prefers the sheet's own window, then the app delegate's window, then the key window; it is null
// only when none of the three exists.
ui::Window *KWCommentOnView::hostWindow() const
{
    if (ui::Window *own = window())
        return own;
    AppDelegate *app = AppDelegate::shared();
    if (app && app->window())
        return app->window();
    return ui::Window::keyWindow();
}

ui::View *KWCommentOnView::rootScreenView() const
{
    ui::Window *host = hostWindow();
    return host ? host->rootView() : nullptr;
}

// Keyboard

void KWCommentOnView::keyboardshow()
{
    // Focusing the text box raises the keyboard. The will-show notification the host forwards then
    // does the showing.
    m_commentTextView->becomeFirstResponder();
}

void KWCommentOnView::hiddenKeyborad()
{
    m_commentTextView->resignFirstResponder();
}

void KWCommentOnView::ckeyboardWillShow(const platform::Notification &notification)
{
    // Clearing m_hiding makes the completion of a hide animation still running from an earlier
    // keyboard return early, so the sheet stays.
    m_hiding = false;
    setHidden(false);
    m_touchViewHiddenText->setHidden(false);
    // Only the keyboard's end height is used. Example: sheet height 800 and keyboard 300 put the
    // bar at 800 - 300 - 155 = 345.
    const double keyboardHeight = notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF().height();
    m_keybarView->setBackgroundColor(theme::pressedFill());
    showView();
    const double y = height() - keyboardHeight - kBarHeight;
    ui::animate(kMoveSeconds, [this, y] {
        m_keybarView->setFrame(QRectF(QPointF(0, y), m_keybarView->frame().size()));
        m_touchViewHiddenText->setAlpha(0.5);
    });
}

void KWCommentOnView::cshowkeyboardWillHide(const platform::Notification &)
{
    // hideView sets m_hiding and schedules removal after the root view's transform animates back.
    // Meanwhile the bar slides back to y = height(), where it started.
    hideView();
    ui::animate(kMoveSeconds, [this] {
        m_touchViewHiddenText->setAlpha(0);
        m_keybarView->setFrame(QRectF(0, height(), width(), m_keybarView->height()));
    });
    m_keybarView->setBackgroundColor(theme::pageBackground());
}

void KWCommentOnView::showView()
{
    // The sheet is added only when it is not yet in a view hierarchy, so repeated keyboard shows
    // do not re-add it. Without a host window it stays unattached, but the rest still runs.
    if (!superview()) {
        if (ui::Window *host = hostWindow())
            host->overlay(QStringLiteral("sheet"))->addSubview(this);
    }
    if (m_commentType == kCommunityType)
        m_wordCountLabel->setHidden(false);
    ui::View *root = rootScreenView();
    if (!root)
        return;
    // The view is remembered so that hideView, removeFromWindow and the destructor restore exactly
    // the view that was shrunk.
    m_shrunkView = root;
    ui::animate(kMoveSeconds, [root] { root->setTransform(QTransform::fromScale(kShrunkScale, kShrunkScale)); });
}

void KWCommentOnView::hideView()
{
    m_hiding = true;
    // When showView found no root, the current root is reset anyway.
    QPointer<ui::View> root = m_shrunkView ? m_shrunkView.data() : rootScreenView();
    ui::animate(
        kMoveSeconds,
        [root] {
            // root is a QPointer, so a root deleted during the animation is skipped.
            if (root)
                root->setTransform(QTransform());
        },
        platform::guard(this, [this](bool) {
            // A keyboard that came back meanwhile keeps the sheet.
            if (!m_hiding)
                return;
            m_shrunkView.clear();
            removeFromSuperview();
            // Deletes only when no post is waiting; otherwise requestEnded does it once the reply
            // comes.
            deleteWhenDone();
        }));
}

void KWCommentOnView::removeFromWindow()
{
    // Unlike hideView, this resets the transform without animation and leaves at once. m_hiding is
    // set so deleteWhenDone may delete.
    hiddenKeyborad();
    m_hiding = true;
    if (m_shrunkView)
        m_shrunkView->setTransform(QTransform());
    m_shrunkView.clear();
    removeFromSuperview();
    deleteWhenDone();
}

void KWCommentOnView::deleteWhenDone()
{
    // All three conditions must hold. deleteLater defers deletion to the event loop, so the
    // caller's remaining statements still run on a live object.
    if (!superview() && m_hiding && !m_posting)
        deleteLater();
}

// Text

bool KWCommentOnView::textViewShouldChange(ui::TextView &textView, ui::TextRange, const QString &replacement)
{
    // Deletions are always allowed, so text at the limit can still be shortened. Example: with 80
    // characters, replacing a 5-character selection with 6 gives 86 > 84 and is refused, though
    // the result would be 81. Sizes count UTF-16 units.
    if (replacement.isEmpty())
        return true;
    // The replaced selection still counts: an edit over a selection is judged as an insertion.
    return textView.text().size() + replacement.size() <= kWordCount;
}

void KWCommentOnView::textViewDidChange(ui::TextView &textView)
{
    m_wordCountLabel->setText(counterText(kWordCount - textView.text().size()));
}

// Posting

void KWCommentOnView::didOnBtnTouch()
{
    // Text that is empty or only whitespace sends nothing; the keyboard closes and a notice goes
    // to the delegate.
    if (m_commentTextView->text().trimmed().isEmpty()) {
        hiddenKeyborad();
        cShowNoticeWithTitle(QStringLiteral("无评论数据,请输入内容"), QString());
        return;
    }
    // A non-empty type takes the typed road, where any type other than kCommunityType sends
    // nothing. An empty type posts a comment on the content item.
    if (!m_commentType.isEmpty())
        sendQueueRequestWithType(m_commentType);
    else
        sendQueueRequest();
    // Closing the keyboard starts the hide path right after sending; m_posting keeps the sheet
    // alive until the reply comes.
    hiddenKeyborad();
}

namespace {

QJsonObject withToken(QJsonObject parameters)
{
    // The access token is added only for a logged-in member, read from the user defaults key
    // "userTokenKey".
    if (MemberSession::shared().hasLogined()) {
        parameters.insert(QStringLiteral("accessToken"),
                          platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    }
    return parameters;
}

} // namespace

void KWCommentOnView::sendQueueRequest()
{
    // The content id is percent-encoded as a single path segment between the comment base and
    // "/comment".
    const QString address = BVHttp::getHttpCommentUrl() + QString::fromUtf8(QUrl::toPercentEncoding(m_cIdStr))
        + QStringLiteral("/comment");
    const QJsonObject parameters = withToken({ { QStringLiteral("content"), m_commentTextView->text() } });
    // Set before the request, so a hide that finishes first does not delete the sheet.
    m_posting = true;
    commentsOnTheirWay().add(KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("POST"), parameters, ReplyRule::CodeRequired,
        platform::guard(this, [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError())
                cShowNoticeWithTitle(QStringLiteral("发布失败"), QString());
            else
                handleArticleReply(reply);
            // Runs after success and failure alike, so a failed post also lets the sheet be freed.
            requestEnded();
        })));
}

void KWCommentOnView::sendQueueRequestWithType(const QString &type)
{
    // Only the community road has a type of its own.
    if (type != kCommunityType || m_commentHostUrl.isEmpty())
        return;
    QJsonObject parameters {
        { QStringLiteral("content"), m_commentTextView->text() },
        { QStringLiteral("commentType"), m_sqCommentType },
        { QStringLiteral("contentId"), m_cIdStr },
    };
    // commentFid is sent only for replies, that is, for any sqCommentType other than "main".
    if (m_sqCommentType != kMainComment)
        parameters.insert(QStringLiteral("commentFid"), m_replyCommentId);
    m_posting = true;
    commentsOnTheirWay().add(KWRequest::sharedRequestInstance().request(
        m_commentHostUrl, QStringLiteral("POST"), withToken(parameters), ReplyRule::CodeRequired,
        platform::guard(this, [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError())
                cShowNoticeWithTitle(QStringLiteral("发布失败"), QString());
            else
                handleCommunityReply(reply);
            requestEnded();
        })));
}

void KWCommentOnView::handleArticleReply(const ReplyEnvelope &envelope)
{
    // A reply without a code is no success (the rule is CodeRequired).
    if (envelope.kind == ReplyEnvelope::Kind::NotObject)
        return;
    if (!envelope.hasVerdict()) {
        cShowNoticeWithTitle(QStringLiteral("数据有错误"), QString());
        return;
    }
    // On a server error the server's own msg is shown.
    if (envelope.isServerError()) {
        cShowNoticeWithTitle(envelope.msg, QString());
        return;
    }
    const QJsonValue state = envelope.data.toObject().value(QStringLiteral("state"));
    // state may be a number or a string. 1 shows the success notice and 0 the awaiting-review
    // notice; any other value shows nothing.
    if (!state.isDouble() && !state.isString())
        return;
    // toLongLong gives 0 for a non-numeric string, so such a state shows the awaiting-review
    // notice.
    const qint64 value = state.isDouble() ? qint64(state.toDouble()) : state.toString().toLongLong();
    if (value == 1)
        cShowNoticeWithTitle(QStringLiteral("评论成功"), QStringLiteral(""));
    else if (value == 0)
        cShowNoticeWithTitle(QStringLiteral("评论成功，等待审核"), QStringLiteral(""));
}

void KWCommentOnView::handleCommunityReply(const ReplyEnvelope &envelope)
{
    // No code is no success (the rule is CodeRequired): the post detail must not add an empty
    // comment.
    if (envelope.kind == ReplyEnvelope::Kind::NotObject)
        return;
    // An absent reply shows a data-error notice, while one that is not an object stays silent.
    if (envelope.kind == ReplyEnvelope::Kind::Absent) {
        cShowNoticeWithTitle(QStringLiteral("数据有错误"), QString());
        return;
    }
    if (envelope.isSuccess()) {
        cShowNoticeWithTitle(QStringLiteral("评论成功"), QStringLiteral(""));
        cInitData();
        // A main comment posts the detail notification and a reply posts the reply notification;
        // the reply's data object travels as the user info map.
        const QString name = m_sqCommentType == kMainComment ? kDetailCommentNotification : kReplyCommentNotification;
        platform::NotificationCenter::defaultCenter().post(name, nullptr, envelope.data.toObject().toVariantMap());
        return;
    }
    // The server's msg is shown only for code -1; every other failure shows the generic failure
    // notice.
    if (envelope.isServerError() && envelope.code == -1)
        cShowNoticeWithTitle(envelope.msg, QStringLiteral(""));
    else
        cShowNoticeWithTitle(QStringLiteral("评论失败"), QStringLiteral(""));
}

void KWCommentOnView::requestEnded()
{
    // Answered: the sheet no longer waits for it.
    m_posting = false;
    // If the sheet left the window while waiting, it is deleted now.
    deleteWhenDone();
}

void KWCommentOnView::cShowNoticeWithTitle(const QString &title, const QString &subTitle)
{
    // The delegate is held weakly, so notices are dropped once the host is gone.
    if (m_delegate)
        m_delegate->commentOnViewShowMessage(title, subTitle);
}

void KWCommentOnView::cInitData()
{
    if (m_delegate)
        m_delegate->commentOnViewInitData();
}
