/*
 * Builds the row for one vote in a list: a fixed 80x60 picture on the left and a wrapping black
 * title to its right, with a hairline rule closing the 80-point row. loadVoteListData accepts
 * either a plain VoteModel pointer or a std::any that holds one, and only the title changes.
 */
#include "media/CellForVote.h"

#include "core/Theme.h"
#include "media/VoteModel.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

#include <memory>

CellForVote::CellForVote(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // Frames are laid out from the screen width, not from the cell's own bounds.
    const double width = platform::Device::current().screenSize().width();
    m_headImageView = new ui::ImageView(QRectF(15, 10, 80, 60));
    m_headImageView->setBackgroundColor(Qt::transparent);
    m_headImageView->setImage(TopBar::packagedImage(QStringLiteral("160x120.png")));
    contentView()->addSubview(m_headImageView);
    // x 106 with width screen−121 leaves a 15-point right margin, matching the image's 15-point
    // left inset.
    m_titleLab = new ui::Label(QRectF(106, 10, width - 121, 60));
    m_titleLab->setBackgroundColor(Qt::transparent);
    m_titleLab->setTextColor(Qt::black);
    m_titleLab->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    m_titleLab->setNumberOfLines(0);
    m_titleLab->setLineSpacing(7);
    m_titleLab->setFont(ui::Font::systemFont(16));
    contentView()->addSubview(m_titleLab);
    // Placed at y 79.5 with a height of 0.5, so it ends exactly at the 80-point row height
    // returned by heightWithCellWith.
    auto *separator = new ui::ImageView(QRectF(10, 79.5, width - 20, 0.5));
    separator->setBackgroundColor(theme::rule());
    contentView()->addSubview(separator);
}

void CellForVote::loadVoteListData(const VoteModel *vote)
{
    if (vote)
        m_titleLab->setText(vote->titleStr());
}

void CellForVote::loadVoteListData(const std::any &object)
{
    // The pointer form of any_cast returns null on a type mismatch rather than throwing; a
    // shared_ptr is tried first, then a raw VoteModel*, and a null raw pointer is rejected by the
    // overload above.
    if (const auto *vote = std::any_cast<std::shared_ptr<VoteModel>>(&object); vote && *vote)
        loadVoteListData(vote->get());
    else if (const auto *plain = std::any_cast<VoteModel *>(&object))
        loadVoteListData(*plain);
}

double CellForVote::heightWithCellWith(const std::any &)
{
    // Fixed height; the object is ignored because the title is clipped to its 60-point frame
    // rather than growing the row.
    return 80;
}
