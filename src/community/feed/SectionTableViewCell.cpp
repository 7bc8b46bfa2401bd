/*
 * Builds a 45-point section row at screen width: an icon and a name in the content view, a
 * half-point rule along the bottom, and a selected-state background carrying a check mark at the
 * right edge, whose tint comes from setColor.
 */
#include "community/feed/SectionTableViewCell.h"

#include "community/common/CommunityCellKit.h"
#include "core/config/UIColorExtend.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

using namespace community::cells;

SectionTableViewCell::SectionTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Device::current().screenSize().width();

    // The selected background runs from 0.5 to 44, so it ends above the rule drawn at 44.5.
    m_selectView = new ui::View(QRectF(0, 0.5, W, 43.5));
    // The 24-wide check starts 39 in from the right edge, so it ends 15 short of it.
    auto *check = new ui::ImageView(QRectF(W - 39, 14, 24, 17));
    check->setImage(packaged(QStringLiteral("sq_choose.png")));
    m_selectView->addSubview(check);
    setSelectedBackgroundView(m_selectView);

    m_sectionImageView = new ui::ImageView(QRectF(20, 10, 25, 25));
    contentView()->addSubview(m_sectionImageView);

    m_sectionNameLabel = new ui::Label(QRectF(55, 14, 200, 15));
    m_sectionNameLabel->setFont(ui::Font::systemFont(15));
    m_sectionNameLabel->setTextColor(colour::kBodyText);
    m_sectionNameLabel->setTextAlignment(ui::TextAlignment::Left);
    m_sectionNameLabel->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_sectionNameLabel);

    auto *separator = new ui::View(QRectF(0, 44.5, W, 0.5));
    separator->setBackgroundColor(colour::kSectionRule);
    contentView()->addSubview(separator);
}

void SectionTableViewCell::setColor(const QString &color)
{
    m_color = color;
    // The stored string is only what color() returns; the visible tint is built from it at alpha
    // 0.2 and replaces any earlier one.
    m_selectView->setBackgroundColor(UIColorExtend::hexChangeFloat(color, 0.2));
}
