/*
 * A table cell that ends the alternative settings screen, with a centred version line and an
 * attribution button. Once setData has run, taps on the button go to the delegate with showReport
 * set to true.
 */
#include "settings/BVSettingFooterView.h"

#include "core/Theme.h"
#include "settings/SettingViewController.h"


#include "platform/device/Device.h"
#include "platform/text/Font.h"

BVSettingFooterView::BVSettingFooterView() : BVBaseTableViewCell(QStringLiteral("footer"))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(theme::groupedBackground());
    contentView()->setBackgroundColor(theme::groupedBackground());
    // Both rows span 80% of the screen width from the left edge, for example 300 points on a
    // 375-point screen.
    const double width = platform::Device::current().screenSize().width() * 0.8;
    m_versionLabel = new ui::Label(QRectF(0, 10, width, 20));
    m_versionLabel->setFont(ui::Font::systemFont(12));
    m_versionLabel->setTextAlignment(ui::TextAlignment::Center);
    m_versionLabel->setBackgroundColor(Qt::transparent);
    m_versionLabel->setText(SettingViewController::versionText());
    contentView()->addSubview(m_versionLabel);
    m_btnBrimvale = new ui::Button(QRectF(0, 34, width, 24));
    m_btnBrimvale->setTitle(SettingViewController::kAttribution);
    m_btnBrimvale->setTitleColor(theme::secondaryText());
    m_btnBrimvale->setFont(ui::Font::systemFont(12));
    contentView()->addSubview(m_btnBrimvale);
}

BVSettingFooterView::~BVSettingFooterView() = default;

void BVSettingFooterView::setData(const QVariant &)
{
    // Each setData call replaces the handler, so reusing the cell does not stack handlers; before
    // the first call the button does nothing.
    if (m_btnBrimvale)
        m_btnBrimvale->onTouchUpInside = [this] { settingFooterView(this, true); };
}

void BVSettingFooterView::settingFooterView(BVSettingFooterView *footer, bool showReport)
{
    // The tap reaches the delegate only while m_delegate yields a non-null pointer.
    if (BVSettingFooterViewDelegate *target = m_delegate)
        target->settingFooterView(footer, showReport);
}
