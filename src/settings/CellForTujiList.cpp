/*
 * Lays out a 120-high image-set row that can be deleted in editing mode. It shows a title, three
 * equal thumbnails, a time line and a picture count. setThumbImgeCount shows only as many
 * thumbnails as there are pictures.
 */
#include "settings/CellForTujiList.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

namespace {

const QColor kMinorText { 0x88, 0x88, 0x88 }; // the time and the picture count
const QColor kRowRule { 0xd8, 0xd8, 0xd8 };

// Frames 14 or more high get a 14-point font and shorter ones 12, so the title gets 14 and the
// time and count get 12. An invalid colour keeps the label's default text colour.
ui::Label *label(const QRectF &frame, const QColor &color)
{
    auto *made = new ui::Label(frame);
    made->setBackgroundColor(Qt::transparent);
    made->setFont(ui::Font::systemFont(frame.height() >= 14 ? 14 : 12));
    if (color.isValid())
        made->setTextColor(color);
    return made;
}

} // namespace

CellForTujiList::CellForTujiList(const QString &reuseIdentifier)
    : DeleteEditCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    const double W = platform::Device::current().screenSize().width();
    ui::View *content = contentView();
    m_titleLabel = label(QRectF(10, 10, W - 30, 14), QColor());
    content->addSubview(m_titleLabel);
    // Three equal thumbnails with four gaps of 10: 10 + w + 10 + w + 10 + w + 10 = W, so on a
    // 320-wide screen w is about 93.3.
    const double w = (W - 40) / 3;
    m_firstImage = new ui::ImageView(QRectF(10, 32, w, 58));
    m_secondImage = new ui::ImageView(QRectF(w + 20, 32, w, 58));
    m_thirdImage = new ui::ImageView(QRectF(2 * w + 30, 32, w, 58));
    for (ui::ImageView *thumb : { m_firstImage.data(), m_secondImage.data(), m_thirdImage.data() })
        content->addSubview(thumb);
    m_timeLabel = label(QRectF(10, 100, 250, 12), kMinorText);
    content->addSubview(m_timeLabel);
    m_picCountLabel = label(QRectF(W - 50, 100, 40, 12), kMinorText);
    m_picCountLabel->setTextAlignment(ui::TextAlignment::Right);
    content->addSubview(m_picCountLabel);
    // Placed at y 119.5 and 0.5 high, the rule ends at the row height of 120.
    auto *line = new ui::View(QRectF(10, 119.5, W - 20, 0.5));
    line->setBackgroundColor(kRowRule);
    content->addSubview(line);
}

CellForTujiList::~CellForTujiList() = default;

void CellForTujiList::setThumbImgeCount(int count)
{
    m_thumbImgeCount = count;
    const QList<ui::ImageView *> thumbs { m_firstImage.data(), m_secondImage.data(), m_thirdImage.data() };
    for (int i = 0; i < thumbs.size(); ++i) {
        // A count of 0 or less hides all three thumbnails, and 3 or more shows all of them.
        if (thumbs.at(i))
            thumbs.at(i)->setHidden(i >= count);
    }
}
