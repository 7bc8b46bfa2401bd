/*
 * Lays out a vote option row that can still be chosen: a multi-line option label at x 47 and a
 * 27-point marker image at x 10, on a transparent cell with no selection highlight. fill() takes
 * every frame and the marker image name from VoteRows::votingRow, so the label's height comes from
 * the same measurement rule used elsewhere.
 */
#include "media/VoteCell.h"

#include "media/VoteRows.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"

VoteCell::VoteCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Height 0 until fill sets the measured frame.
    m_optionLB = new ui::Label(QRectF(47, 24, VoteRows::kVotingLabelWidth, 0));
    m_optionLB->setBackgroundColor(Qt::transparent);
    m_optionLB->setFont(VoteRows::optionFont());
    m_optionLB->setTextColor(Qt::black);
    m_optionLB->setNumberOfLines(0);
    m_optionLB->setLineSpacing(VoteRows::kVotingLeading);
    contentView()->addSubview(m_optionLB);
    m_selectImgView = new ui::ImageView(QRectF(10, 17, 27, 27));
    contentView()->addSubview(m_selectImgView);
}

void VoteCell::fill(const QString &text, bool lastRow, bool chosen)
{
    const VoteRows::VotingRow row = VoteRows::votingRow(text, lastRow, chosen);
    m_optionLB->setText(text);
    m_optionLB->setFrame(row.label);
    m_selectImgView->setFrame(row.marker);
    m_selectImgView->setImage(TopBar::packagedImage(row.markerImage));
    // The image name is kept as the object name, so the shown marker can be read back from the
    // view.
    m_selectImgView->setObjectName(row.markerImage);
}
