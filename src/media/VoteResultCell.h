#pragma once

#include "platform/tables/TableViewCell.h"

#include "media/VoteRows.h"

namespace ui {
class ImageView;
class Label;
} // namespace ui

// A vote option after voting: its text, the bar of its share, the percentage and the marker of
// a chosen option.
class VoteResultCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VoteResultCell");

    VoteResultCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);
    QString className() const override { return QStringLiteral("VoteResultCell"); }

    ui::Label *optionLB() const { return m_optionLB; }
    ui::ImageView *selectImgView() const { return m_selectImgView; }
    ui::ImageView *colorImgView() const { return m_colorImgView; }
    ui::Label *resultLB() const { return m_resultLB; }

    // Shows the row by the result row rule; a bar that starts short grows over one second.
    void fill(const QString &text, const VoteRows::ResultRow &row);

private:
    ui::Label *m_optionLB { nullptr };
    ui::ImageView *m_selectImgView { nullptr };
    ui::ImageView *m_colorImgView { nullptr };
    ui::Label *m_resultLB { nullptr };
};
