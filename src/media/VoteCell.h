#pragma once

#include "platform/tables/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
} // namespace ui

// A vote option that can still be chosen: its text and the choice marker.
class VoteCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VoteCell1");

    VoteCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);
    QString className() const override { return QStringLiteral("VoteCell"); }

    ui::Label *optionLB() const { return m_optionLB; }
    ui::ImageView *selectImgView() const { return m_selectImgView; }

    // Shows the row text and the marker by the voting row rule.
    void fill(const QString &text, bool lastRow, bool chosen);

private:
    ui::Label *m_optionLB { nullptr };
    ui::ImageView *m_selectImgView { nullptr };
};
