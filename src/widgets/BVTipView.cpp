#include "widgets/BVTipView.h"

#include "core/config/UIColorExtend.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Paths.h"

namespace {

struct TipKind {
    const char *text;
    const char *image;
    const char *button;
};

const TipKind &tipKind(qint64 type)
{
    static const TipKind kinds[] = {
        { "登录后才能使用", "Images/bv_sh_lock.png", "登录" },
        { "暂时没有数据,请稍候重试", "Images/bv_loading_empty.png", "刷新看看" },
        { "未连接到网络,请稍候重试", "Images/bv_loading_fail.png", "刷新看看" },
        { "你已被禁用此功能", "Images/black_tip_pander.png", "" },
    };
    return kinds[type];
}

constexpr double Spacing = 10;
constexpr double ButtonHeight = 40;

} // namespace

BVTipView::BVTipView(const QRectF &frame, qint64 type, const QColor &themeColor, Callback callback)
    : ui::View(frame)
    , m_themeColor(themeColor.isValid() ? themeColor : QColor(Qt::black))
    , m_btnClick(std::move(callback))
{
    m_ivTip = new ui::ImageView;
    m_laTip = new ui::Label;
    m_btnOperation = new ui::Button;
    addSubview(m_ivTip);
    addSubview(m_laTip);
    addSubview(m_btnOperation);

    m_laTip->setFont(ui::Font::systemFont(20));
    m_laTip->setTextAlignment(ui::TextAlignment::Center);
    m_laTip->setBackgroundColor(Qt::transparent);
    m_laTip->setTextColor(UIColorExtend::hexChangeFloat(QStringLiteral("878787")));

    QColor pressed = m_themeColor;
    pressed.setAlphaF(0.8f);
    m_btnOperation->setBackgroundImage(ui::Image::fromColor(m_themeColor), ui::ControlStateNormal);
    m_btnOperation->setBackgroundImage(ui::Image::fromColor(pressed), ui::ControlStateHighlighted);
    m_btnOperation->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_btnOperation->titleLabel()->setFont(ui::Font::systemFont(16));
    m_btnOperation->setCornerRadius(10);
    m_btnOperation->setClipsToBounds(true);
    m_btnOperation->onTouchUpInside = [this] { btnClick(); };

    showByType(type);
}

void BVTipView::showByType(qint64 type)
{
    setHidden(false);
    m_btnOperation->setHidden(false);
    m_type = type;
    if (type >= LoginNeeded && type <= Forbidden) {
        const TipKind &kind = tipKind(type);
        m_laTip->setText(QString::fromUtf8(kind.text));
        m_ivTip->setImage(ui::Image::fromFile(platform::Paths::packageFile(QString::fromUtf8(kind.image))));
        if (type == Forbidden)
            m_btnOperation->setHidden(true);
        else
            m_btnOperation->setTitle(QString::fromUtf8(kind.button), ui::ControlStateNormal);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void BVTipView::btnClick()
{
    if (!m_btnClick)
        return;
    setHidden(true);
    m_btnClick(this, m_type);
}

// The label sits in the centre and sizes to its text; the picture stands on it and the button,
// as wide as the label, hangs under it.
void BVTipView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const QSizeF area = bounds().size();
    const QSizeF labelSize = m_laTip->sizeThatFits(QSizeF(area.width(), 1e6));
    const QRectF labelFrame((area.width() - labelSize.width()) / 2, (area.height() - labelSize.height()) / 2,
                            labelSize.width(), labelSize.height());
    m_laTip->setFrame(labelFrame);
    const QSizeF imageSize = m_ivTip->image().size();
    m_ivTip->setFrame(QRectF((area.width() - imageSize.width()) / 2, labelFrame.top() - Spacing - imageSize.height(),
                             imageSize.width(), imageSize.height()));
    m_btnOperation->setFrame(QRectF(labelFrame.left(), labelFrame.bottom() + Spacing, labelFrame.width(), ButtonHeight));
}
