/*
 * Lays out and fills one row of the sections list. ModeRowLayout fits the name at (55, 14) and the
 * count 7 points past the name's right edge, so the frames made in the constructor are replaced on
 * every load. loadSectionData also builds the picture address from the section's four image parts
 * and hands it to CellPictures, whose callbacks set the round image view.
 */
#include "community/feed/modeTableViewCell.h"

#include "community/feed/sectionModel.h"
#include "core/common/CommonFun.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

using namespace community::cells;

namespace {

// The separator sits at this height less its own 0.5 points, on the row's bottom edge.
constexpr double kRowHeight = 44;

QFont nameFont() { return ui::Font::systemFont(15); }
QFont countFont() { return ui::Font::systemFont(10); }

// Measured as a single line that truncates at its tail.
QSizeF fitted(const QString &text, const QFont &font)
{
    return measure(text, textStyle(font, 1, 0, ui::LineBreakMode::TruncatingTail), 0);
}

} // namespace

ModeRowLayout ModeRowLayout::forSection(const sectionModel &section)
{
    ModeRowLayout layout;
    layout.name = QRectF(QPointF(55, 14), fitted(section.mdlSectionName, nameFont()));
    // For example, a name fitted 80 points wide at x 55 puts the count at x 55 + 80 + 7 = 142.
    layout.count = QRectF(QPointF(layout.name.right() + 7, 18), fitted(section.mdlSectionNum, countFont()));
    return layout;
}

modeTableViewCell::modeTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double W = platform::Device::current().screenSize().width();

    // A 25-point square with a 12.5-point corner radius, clipped, shows as a circle.
    m_modeImageView = new ui::ImageView(QRectF(20, 10, 25, 25));
    m_modeImageView->setClipsToBounds(true);
    m_modeImageView->setCornerRadius(12.5);
    contentView()->addSubview(m_modeImageView);

    auto label = [this](const QRectF &frame, const QFont &font, const QColor &colour) {
        auto *made = new ui::Label(frame);
        made->setFont(font);
        made->setTextColor(colour);
        made->setTextAlignment(ui::TextAlignment::Left);
        made->setBackgroundColor(Qt::transparent);
        contentView()->addSubview(made);
        return made;
    };
    m_modeNameLabel = label(QRectF(55, 14, 100, 15), nameFont(), colour::kBodyText);
    m_modeCountLabel = label(QRectF(162, 18, 100, 10), countFont(), colour::kMinorText);

    m_separator = new ui::ImageView(QRectF(55, kRowHeight - 0.5, W - 30, 0.5));
    m_separator->setBackgroundColor(colour::kFeedRule);
    contentView()->addSubview(m_separator);
}

void modeTableViewCell::loadSectionData(const sectionModel &section, Placeholder placeholder)
{
    const ModeRowLayout layout = ModeRowLayout::forSection(section);
    // No dir means no address at all; otherwise CommonFun sizes the address to the image view.
    const QString address = section.mdlImageDir.isEmpty()
        ? QString()
        : CommonFun::setImageUrl(section.mdlImageHost, section.mdlImageDir, section.mdlImageFilePath,
                                 section.mdlImageFileName, m_modeImageView->size());
    // WhileLoading, or no address, shows the packaged picture at once; WhenNoPicture with an
    // address clears the image until the download answers.
    const bool early = placeholder == Placeholder::WhileLoading || address.isEmpty();
    m_modeImageView->setImage(early ? packaged(kPlaceholder) : ui::Image());
    ui::ImageView *picture = m_modeImageView;
    // A loaded image replaces whatever is shown; a failed request puts the packaged picture in.
    m_pictures.request(
        picture, address, [picture](const QImage &image, bool) { picture->setImage(ui::Image(image)); },
        [picture] { picture->setImage(packaged(kPlaceholder)); });

    m_modeNameLabel->setText(section.mdlSectionName);
    m_modeNameLabel->setFrame(layout.name);
    m_modeCountLabel->setText(section.mdlSectionNum);
    m_modeCountLabel->setFrame(layout.count);
}

// Whatever address CellPictures holds for the image view now.
QString modeTableViewCell::pictureAddress() const
{
    return m_pictures.address(m_modeImageView);
}
