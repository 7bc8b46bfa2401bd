/*
 * Builds a 185-high card row: a background image inset 14 on each side, with the picture, a
 * centred play mark and a title strip inside it. Only the title is filled by the loader.
 */
#include "settings/CellForNews2.h"

#include "lists/NewsListModel.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

namespace {

const QColor kTitleText { 0x00, 0x00, 0x00 };

} // namespace

CellForNews2::CellForNews2(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    const double W = platform::Device::current().screenSize().width();
    m_bgPic = new ui::ImageView(QRectF(14, 10, W - 28, 175));
    m_bgPic->setImage(TopBar::packagedImage(QStringLiteral("card_bg.png")));
    contentView()->addSubview(m_bgPic);
    m_headPic = new ui::ImageView(QRectF(1, 0, W - 30, 140));
    m_headPic->setBackgroundColor(Qt::transparent);
    m_bgPic->addSubview(m_headPic);
    // Centres the 44-square mark in the picture, which is W - 30 wide and 140 high.
    m_headPlayPic = new ui::ImageView(QRectF((W - 30) / 2 - 22, 70 - 22, 44, 44));
    m_headPlayPic->setImage(TopBar::packagedImage(QStringLiteral("bv_item_playicon.png")));
    // The mark starts hidden, and nothing here shows it.
    m_headPlayPic->setHidden(true);
    m_headPic->addSubview(m_headPlayPic);
    m_titleLab = new ui::Label(QRectF(0.5, 140, W - 29, 35));
    m_titleLab->setBackgroundColor(Qt::transparent);
    m_titleLab->setFont(ui::Font::systemFont(16));
    m_titleLab->setTextColor(kTitleText);
    m_bgPic->addSubview(m_titleLab);
}

CellForNews2::~CellForNews2() = default;

void CellForNews2::loadNews2Data(const NewsListModel &item)
{
    // The two leading spaces pad the title away from the card's left edge.
    m_titleLab->setText(QStringLiteral("  %1").arg(item.titleStr));
}
