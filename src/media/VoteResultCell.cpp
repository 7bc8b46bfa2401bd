/*
 * Lays out a vote option row after voting: the option label, a marker near the right edge, a
 * coloured bar for the option's share and a percentage label beside it. fill() applies a ResultRow
 * already computed by VoteRows::resultRow; the bar is first put at its start frame with no
 * animation and, only when start and end differ, animated to its end over kBarSeconds.
 */
#include "media/VoteResultCell.h"

#include "core/Theme.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QPointer>

VoteResultCell::VoteResultCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_optionLB = new ui::Label(QRectF(15, 13, VoteRows::kResultLabelWidth, 0));
    m_optionLB->setBackgroundColor(Qt::transparent);
    m_optionLB->setFont(VoteRows::optionFont());
    m_optionLB->setTextColor(Qt::black);
    m_optionLB->setNumberOfLines(0);
    m_optionLB->setLineSpacing(VoteRows::kResultLeading);
    contentView()->addSubview(m_optionLB);
    // A placeholder frame; fill replaces it with the row's marker frame.
    m_selectImgView = new ui::ImageView(QRectF(0, 0, 27, 27));
    contentView()->addSubview(m_selectImgView);
    // The bar and the result label get no frame here; fill gives them one.
    m_colorImgView = new ui::ImageView;
    contentView()->addSubview(m_colorImgView);
    m_resultLB = new ui::Label;
    m_resultLB->setBackgroundColor(Qt::transparent);
    m_resultLB->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 12));
    m_resultLB->setTextColor(theme::secondaryText());
    contentView()->addSubview(m_resultLB);
}

void VoteResultCell::fill(const QString &text, const VoteRows::ResultRow &row)
{
    m_optionLB->setText(text);
    m_optionLB->setFrame(row.label);
    m_selectImgView->setFrame(row.marker);
    // An empty image name (markers hidden, or option not chosen) hides the marker and clears its
    // image.
    m_selectImgView->setHidden(row.markerImage.isEmpty());
    m_selectImgView->setImage(row.markerImage.isEmpty() ? ui::Image()
                                                        : TopBar::packagedImage(row.markerImage));
    m_selectImgView->setObjectName(row.markerImage);
    m_colorImgView->setBackgroundColor(row.barColour);
    // Set without animation so a reused cell's old bar jumps to the start instead of sliding
    // there.
    ui::performWithoutAnimation([&] { m_colorImgView->setFrame(row.barStart); });
    if (row.barStart != row.barEnd) {
        // The block holds a guarded pointer and a copy of the end frame, so it sets nothing if the
        // bar view is gone by the time it runs.
        QPointer<ui::ImageView> bar = m_colorImgView;
        const QRectF end = row.barEnd;
        ui::animate(VoteRows::kBarSeconds, [bar, end] {
            if (bar)
                bar->setFrame(end);
        });
    }
    m_resultLB->setText(row.resultText);
    m_resultLB->setFrame(row.result);
}
