/*
 * Builds the empty, failure and offline tips in two presentations, plus the loading logo. A card
 * is laid out by hand: the constructor places a fixed 160 x 190 block, and setDetail and setAction
 * call relayoutCard, which widens and lengthens it around its centre. A cover sizes itself from
 * its content, so its setters only mark it for layout and layoutSubviews runs layoutCover. Every
 * button touch goes through m_action, and placeOn puts either kind on a host.
 */
#include "shell/LoadStateView.h"

#include "core/Theme.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/text/Font.h"

namespace {

const QColor kMessageText { 0x87, 0x87, 0x87 };

// A card: its width, its height and its width with a detail.
constexpr double kWidth = 160;
constexpr double kHeight = 190;
constexpr double kDetailWidth = 280;
// A cover: the room between the text and the picture or the button, and the button's height.
constexpr double kCoverSpacing = 10;
constexpr double kCoverButtonHeight = 40;

// Keeps the image's device pixel ratio so that its size is in points; an image that fails to load
// gives a default ui::Image.
ui::Image packaged(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

// An invalid colour, such as the constructors' default QColor(), becomes black, so m_themeColor is
// always valid.
QColor orBlack(const QColor &colour)
{
    return colour.isValid() ? colour : QColor(Qt::black);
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

QString LoadStateView::actionTitleOf(Look look)
{
    return look == Look::Empty ? QStringLiteral("刷新看看") : QStringLiteral("点击重试");
}

LoadStateView::LoadStateView(Look look, const QColor &themeColor)
    : ui::View(QRectF(0, 0, kWidth, kHeight))
    , m_presentation(Presentation::Card)
    , m_look(look)
    , m_themeColor(orBlack(themeColor))
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(true);
    // The frames fit the 160 x 190 block: the picture takes 0–115, the text 125–141, and the
    // 134-wide button starts at 166 with 13 points on each side. relayoutCard moves all three when
    // a detail is shown.
    m_picture = new ui::ImageView(QRectF(0, 0, kWidth, 115));
    m_picture->setImage(packaged(pictureOf(look)));
    addSubview(m_picture);
    m_message = new ui::Label(QRectF(0, 125, kWidth, 16));
    m_message->setFont(ui::Font::systemFont(14));
    m_message->setTextColor(theme::lightText());
    m_message->setBackgroundColor(Qt::transparent);
    m_message->setTextAlignment(ui::TextAlignment::Center);
    m_message->setText(messageOf(look));
    addSubview(m_message);
    m_button = new ui::Button(QRectF(13, 166, 134, 30));
    m_button->setFont(ui::Font::systemFont(15));
    m_button->setTitleColor(Qt::white);
    m_button->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(m_themeColor)));
    m_button->setClipsToBounds(true);
    m_button->setCornerRadius(15);
    m_button->setHidden(true);
    // The action is read at touch time, so setAction can replace it later without rewiring the
    // button; while it is empty, a touch does nothing.
    m_button->onTouchUpInside = [this] {
        if (m_action)
            m_action();
    };
    addSubview(m_button);
}

LoadStateView::LoadStateView(const QRectF &frame, const QColor &themeColor)
    : ui::View(frame), m_presentation(Presentation::Cover), m_themeColor(orBlack(themeColor))
{
    // No frames yet: layoutCover places all three views on each layout pass from the label's text
    // and the picture's size.
    m_picture = new ui::ImageView;
    m_message = new ui::Label;
    m_button = new ui::Button;
    addSubview(m_picture);
    addSubview(m_message);
    addSubview(m_button);

    m_message->setFont(ui::Font::systemFont(20));
    m_message->setTextAlignment(ui::TextAlignment::Center);
    m_message->setBackgroundColor(Qt::transparent);
    m_message->setTextColor(kMessageText);

    QColor pressed = m_themeColor;
    pressed.setAlphaF(0.8f);
    m_button->setBackgroundImage(ui::Image::fromColor(m_themeColor), ui::ControlStateNormal);
    m_button->setBackgroundImage(ui::Image::fromColor(pressed), ui::ControlStateHighlighted);
    m_button->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_button->titleLabel()->setFont(ui::Font::systemFont(16));
    m_button->setCornerRadius(10);
    m_button->setClipsToBounds(true);
    m_button->onTouchUpInside = [this] {
        if (m_action)
            m_action();
    };
}

void LoadStateView::setPicture(const ui::Image &picture)
{
    m_picture->setImage(picture);
    // A card's frames do not depend on the picture or the text, so only a cover needs a new
    // layout.
    if (m_presentation == Presentation::Cover)
        setNeedsLayout();
}

QString LoadStateView::message() const
{
    return m_message->text();
}

void LoadStateView::setMessage(const QString &message)
{
    m_message->setText(message);
    if (m_presentation == Presentation::Cover)
        setNeedsLayout();
}

QString LoadStateView::detail() const
{
    return (m_detail && !m_detail->isHidden()) ? m_detail->text() : QString();
}

void LoadStateView::setDetail(const QString &detail)
{
    if (m_presentation != Presentation::Card)
        return;
    if (!m_detail) {
        if (detail.isEmpty())
            return;
        // relayoutCard replaces this frame straight after. The label goes under the button so the
        // button stays on top where the two meet.
        m_detail = new ui::Label(QRectF(0, 145, kDetailWidth, 0));
        m_detail->setFont(ui::Font::systemFont(12));
        m_detail->setTextColor(theme::secondaryText());
        m_detail->setBackgroundColor(Qt::transparent);
        m_detail->setTextAlignment(ui::TextAlignment::Center);
        m_detail->setNumberOfLines(0);
        insertSubviewBelow(m_detail, m_button);
    }
    m_detail->setText(detail);
    m_detail->setHidden(detail.isEmpty());
    relayoutCard();
}

void LoadStateView::setAction(const QString &title, std::function<void()> action)
{
    m_button->setTitle(title);
    m_button->setHidden(title.isEmpty());
    m_action = std::move(action);
    // With a detail shown, the button's visibility changes a card's height, so a card is laid out
    // again at once.
    if (m_presentation == Presentation::Card)
        relayoutCard();
    else
        setNeedsLayout();
}

// A card keeps its 160 x 190 block; a detail widens it to 280 and lengthens it as the detail
// needs, with the button under the detail.
void LoadStateView::relayoutCard()
{
    // Example: a 30-point detail gives width 280 and side 60, so the 160-wide picture stays
    // centred. The detail spans 149–179, the button moves to y = max(166, 191) = 191, and the
    // height becomes max(190, 221) = 221. Without a detail, the block stays 160 wide and 190 high.
    const bool withDetail = m_detail && !m_detail->isHidden();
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
    double height = kHeight;
    if (withDetail)
        height = m_button->isHidden() ? std::max(kHeight, bottom) : std::max(kHeight, m_button->frame().bottom());
    // The centre is kept across the frame change, so the block grows evenly around the point
    // placeOn centred it on.
    const QPointF centre = center();
    setFrame(QRectF(0, 0, width, height));
    setCenter(centre);
}

void LoadStateView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (m_presentation == Presentation::Cover)
        layoutCover();
}

// The text sits in the middle and sizes to itself; the picture stands on it and the button, as
// wide as the text, hangs under it.
void LoadStateView::layoutCover()
{
    // Example: on a 320 x 480 cover with 200 x 24 text, the label sits at (60, 228). A 100 x 80
    // picture goes to (110, 138), ending 10 points above the text, and the button is (60, 262,
    // 200, 40).
    const QSizeF area = bounds().size();
    const QSizeF labelSize = m_message->sizeThatFits(QSizeF(area.width(), 1e6));
    const QRectF labelFrame((area.width() - labelSize.width()) / 2, (area.height() - labelSize.height()) / 2,
                            labelSize.width(), labelSize.height());
    m_message->setFrame(labelFrame);
    const QSizeF imageSize = m_picture->image().size();
    m_picture->setFrame(QRectF((area.width() - imageSize.width()) / 2,
                               labelFrame.top() - kCoverSpacing - imageSize.height(), imageSize.width(),
                               imageSize.height()));
    m_button->setFrame(QRectF(labelFrame.left(), labelFrame.bottom() + kCoverSpacing, labelFrame.width(),
                              kCoverButtonHeight));
}

void LoadStateView::placeOn(ui::View *host, ui::View *below)
{
    if (!host)
        return;
    // A cover takes the host's whole bounds; a card keeps its size and only moves its centre to
    // the host's middle.
    if (m_presentation == Presentation::Cover)
        setFrame(host->bounds());
    else
        setCenter(QPointF(host->width() / 2, host->height() / 2));
    // A `below` that is not the host's child, or is this view itself, is ignored. A view that is
    // already on the host keeps its place in the stacking order instead of being brought to the
    // top.
    if (below && below->superview() == host && below != this)
        host->insertSubviewBelow(this, below);
    else if (superview() != host)
        host->addSubview(this);
}

LoadStateView::LoadingLogo LoadStateView::makeLoadingLogo()
{
    // The caller takes both views: the indicator is a subview of the logo, and the logo is added
    // to no host here. The logo's frame is the image's point size, and the 40 x 40 indicator sits
    // at its centre.
    LoadingLogo made;
    const ui::Image logo = packaged(QStringLiteral("quorbel_loading.png"));
    made.logo = new ui::ImageView(QRectF(QPointF(0, 0), logo.size()));
    made.logo->setImage(logo);
    made.logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    made.logo->setBackgroundColor(Qt::transparent);
    made.activity = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    made.activity->setFrame(QRectF(0, 0, 40, 40));
    made.activity->setHidesWhenStopped(true);
    made.activity->setCenter(QPointF(made.logo->width() / 2, made.logo->height() / 2));
    made.logo->addSubview(made.activity);
    return made;
}
