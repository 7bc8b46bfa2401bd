#include "shell/LoadStateView.h"

#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

namespace {

constexpr double kWidth = 160;
constexpr double kDetailWidth = 280;

ui::Image packaged(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

} // namespace

QString LoadStateView::pictureOf(Look look)
{
    return look == Look::Empty ? QStringLiteral("bv_loading_empty.png") : QStringLiteral("bv_loading_fail.png");
}

QString LoadStateView::messageOf(Look look)
{
    switch (look) {
    case Look::Empty:
        return QStringLiteral("暂时没内容,稍后重试!");
    case Look::Failed:
        return QStringLiteral("网络不给力,稍后重试!");
    case Look::Offline:
        return QStringLiteral("未连接到网络,稍后重试!");
    }
    return QString();
}

LoadStateView::LoadStateView(Look look, const QColor &themeColor) : ui::View(QRectF(0, 0, kWidth, 190)), m_look(look)
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(true);
    m_picture = new ui::ImageView(QRectF(0, 0, kWidth, 115));
    m_picture->setImage(packaged(pictureOf(look)));
    addSubview(m_picture);
    m_message = new ui::Label(QRectF(0, 125, kWidth, 16));
    m_message->setFont(ui::Font::systemFont(14));
    m_message->setTextColor(UIColorExtend::hexChangeFloat(QStringLiteral("cccccc")));
    m_message->setBackgroundColor(Qt::transparent);
    m_message->setTextAlignment(ui::TextAlignment::Center);
    m_message->setText(messageOf(look));
    addSubview(m_message);
    m_detail = new ui::Label(QRectF(0, 145, kDetailWidth, 0));
    m_detail->setFont(ui::Font::systemFont(12));
    m_detail->setTextColor(UIColorExtend::hexChangeFloat(QStringLiteral("999999")));
    m_detail->setBackgroundColor(Qt::transparent);
    m_detail->setTextAlignment(ui::TextAlignment::Center);
    m_detail->setNumberOfLines(0);
    m_detail->setHidden(true);
    addSubview(m_detail);
    m_button = new ui::Button(QRectF(13, 166, 134, 30));
    m_button->setFont(ui::Font::systemFont(15));
    m_button->setTitleColor(Qt::white);
    m_button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(themeColor.isValid() ? themeColor : QColor(Qt::black))));
    m_button->setClipsToBounds(true);
    m_button->setCornerRadius(15);
    m_button->setHidden(true);
    m_button->onTouchUpInside = [this] {
        if (m_action)
            m_action();
    };
    addSubview(m_button);
}

QString LoadStateView::message() const
{
    return m_message->text();
}

void LoadStateView::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString LoadStateView::detail() const
{
    return m_detail->isHidden() ? QString() : m_detail->text();
}

void LoadStateView::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setHidden(detail.isEmpty());
    relayout();
}

void LoadStateView::setAction(const QString &title, std::function<void()> action)
{
    m_button->setTitle(title);
    m_button->setHidden(title.isEmpty());
    m_action = std::move(action);
    relayout();
}

void LoadStateView::relayout()
{
    const bool withDetail = !m_detail->isHidden();
    const double width = withDetail ? kDetailWidth : kWidth;
    const double side = (width - kWidth) / 2;
    m_picture->setFrame(QRectF(side, 0, kWidth, 115));
    m_message->setFrame(QRectF(0, 125, width, 16));
    double bottom = 141;
    if (withDetail) {
        const QSizeF size = ui::Label::measure(m_detail->text(), m_detail->font(), width, 0);
        m_detail->setFrame(QRectF(0, 149, width, size.height()));
        bottom = 149 + size.height();
    }
    m_button->setFrame(QRectF(side + 13, std::max(166.0, bottom + 12), 134, 30));
    const double height = m_button->isHidden() ? std::max(190.0, bottom) : m_button->frame().bottom();
    const QPointF centre = center();
    setFrame(QRectF(0, 0, width, height));
    setCenter(centre);
}

void LoadStateView::placeOn(ui::View *host)
{
    if (!host)
        return;
    setCenter(QPointF(host->width() / 2, host->height() / 2));
    if (superview() != host)
        host->addSubview(this);
}
