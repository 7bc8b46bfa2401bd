#include "share/ShareView.h"

#include "platform/Animation.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/GestureRecognizer.h"
#include "platform/Guard.h"
#include "platform/NavigationController.h"
#include "platform/Window.h"

namespace {

const char *const kPlatformTitles[] = { "新浪微博", "腾讯微博", "微信好友", "微信朋友圈", "QQ空间", "QQ分享", "邮件分享", "短信分享" };
constexpr double kButtonHeight = 70;
constexpr double kCancelHeight = 50;

} // namespace

ShareView::ShareView(QObject *shareDelegate, ui::NavigationController *controller)
    : SharePanel(QRectF(QPointF(0, 0), ui::Window::defaultScreenSize())),
      m_delegate(shareDelegate),
      m_controller(controller)
{
    configureUI();
}

void ShareView::configureUI()
{
    for (ui::View *child : subviews()) {
        child->removeFromSuperview();
        child->deleteLater();
    }
    m_titles.clear();
    m_backdrop = new ui::View(bounds());
    m_backdrop->setBackgroundColor(QColor(0, 0, 0, 100));
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hideView(); });
    m_backdrop->addGestureRecognizer(tap);
    addSubview(m_backdrop);

    QList<int> bits;
    for (int bit = 0; bit < 8; ++bit) {
        if (m_mask & (1 << bit))
            bits << bit;
    }
    const int rows = (int(bits.size()) + m_perRow - 1) / m_perRow;
    const double sheetHeight = rows * kButtonHeight + kCancelHeight + 20;
    m_sheet = new ui::View(QRectF(0, height() - sheetHeight, width(), sheetHeight));
    m_sheet->setBackgroundColor(QColor(0xf5, 0xf5, 0xf5));
    addSubview(m_sheet);
    const double cell = width() / m_perRow;
    for (int i = 0; i < bits.size(); ++i) {
        const QString title = QString::fromUtf8(kPlatformTitles[bits[i]]);
        m_titles << title;
        auto *button = new ui::Button(QRectF((i % m_perRow) * cell, 10 + (i / m_perRow) * kButtonHeight, cell, kButtonHeight));
        button->setTitle(title);
        button->setFont(ui::Font::systemFont(12));
        button->setTitleColor(QColor(0x33, 0x33, 0x33));
        button->setTag(bits[i] + 1);
        m_sheet->addSubview(button);
    }
    auto *cancel = new ui::Button(QRectF(0, sheetHeight - kCancelHeight, width(), kCancelHeight));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(QColor(0x33, 0x33, 0x33));
    cancel->setBackgroundColor(Qt::white);
    cancel->onTouchUpInside = [this] { hideView(); };
    m_sheet->addSubview(cancel);
}

void ShareView::showView()
{
    m_shown = true;
    if (!superview()) {
        if (ui::Window *window = ui::Window::keyWindow())
            window->overlay(QStringLiteral("share"))->addSubview(this);
    }
    setAlpha(0);
    ui::animate(0.3, [this] { setAlpha(1); });
}

void ShareView::hideView()
{
    if (!m_shown)
        return;
    m_shown = false;
    ui::animate(
        kHideSeconds,
        [this] {
            setAlpha(0);
            if (m_sheet)
                m_sheet->setFrame(m_sheet->frame().translated(0, m_sheet->height()));
        },
        platform::guard(this, [this](bool) {
            if (!m_shown)
                removeFromSuperview();
        }));
}
