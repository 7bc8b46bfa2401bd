#include "content/KWCommentOnView.h"

#include "core/config/UIColorExtend.h"

#include "platform/Animation.h"
#include "platform/GestureRecognizer.h"
#include "platform/Keyboard.h"
#include "platform/TextView.h"
#include "platform/Window.h"

KWCommentOnView::KWCommentOnView() : CommentSheet(QRectF(QPointF(0, 0), ui::Window::defaultScreenSize()))
{
    m_overlay = new ui::View(bounds());
    m_overlay->setBackgroundColor(Qt::black);
    m_overlay->setAlpha(0);
    m_overlay->setHidden(true);
    m_overlay->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) {
        if (m_textView)
            m_textView->resignFirstResponder();
    }));
    addSubview(m_overlay);
    m_bar = new ui::View(QRectF(0, height(), width(), kBarHeight));
    m_bar->setBackgroundColor(UIColorExtend::hexChangeFloat(QStringLiteral("fafafa")));
    addSubview(m_bar);
    m_textView = new ui::TextView(QRectF(10, 7, width() - 20, kBarHeight - 14));
    m_bar->addSubview(m_textView);
}

void KWCommentOnView::keyboardshow()
{
    if (m_textView)
        m_textView->becomeFirstResponder();
}

void KWCommentOnView::ckeyboardWillShow(const platform::Notification &notification)
{
    const double keyboardHeight = notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF().height();
    setHidden(false);
    m_overlay->setHidden(false);
    const double y = height() - keyboardHeight - kBarHeight;
    ui::animate(kMoveSeconds, [this, y] {
        m_bar->setFrame(QRectF(0, y, width(), kBarHeight));
        m_overlay->setAlpha(0.5);
    });
    m_bar->setBackgroundColor(UIColorExtend::hexChangeFloat(QStringLiteral("f1f1f1")));
}

void KWCommentOnView::cshowkeyboardWillHide(const platform::Notification &notification)
{
    Q_UNUSED(notification);
    ui::animate(kMoveSeconds, [this] {
        m_overlay->setAlpha(0);
        m_bar->setFrame(QRectF(0, height(), width(), kBarHeight));
    });
    m_bar->setBackgroundColor(UIColorExtend::hexChangeFloat(QStringLiteral("fafafa")));
    setHidden(true);
}
