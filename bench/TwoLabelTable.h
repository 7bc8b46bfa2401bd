/*
 * Builds the bare list for comparison. TwoLabelRows answers the table's data-source and delegate
 * questions with a fixed row count and height. It fills reused TwoLabelCell rows with text made
 * from the row number, making a new cell only when the table has none to give back.
 */
#pragma once

// The bare table the list benchmarks compare against: rows of two labels (a headline and a
// grey line under it), 66 points high, reused as they scroll.

#include "platform/controls/Label.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace benchtable {

class TwoLabelCell : public ui::TableViewCell {
public:
    explicit TwoLabelCell(const QString &identifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier)
    {
        // Both frames fit inside the 66-point row: the title runs from 10 to 32 and the subtitle
        // from 38 to 56.
        title = new ui::Label(QRectF(15, 10, 300, 22));
        title->setFont(QFont(QString(), 16));
        subtitle = new ui::Label(QRectF(15, 38, 300, 18));
        subtitle->setFont(QFont(QString(), 12));
        subtitle->setTextColor(QColor(0x99, 0x99, 0x99));
        contentView()->addSubview(title);
        contentView()->addSubview(subtitle);
    }
    ui::Label *title;
    ui::Label *subtitle;
};

class TwoLabelRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit TwoLabelRows(int rows) : m_rows(rows) {}
    // The section is ignored, so every section asked for gets m_rows rows.
    int numberOfRows(ui::TableView &, int) override { return m_rows; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &path) override
    {
        // The static_cast holds only while every cell queued under "Row" is a TwoLabelCell, and
        // cellForRow is where those cells are made.
        auto *cell = static_cast<TwoLabelCell *>(table.dequeueReusableCell(QStringLiteral("Row")));
        if (!cell)
            cell = new TwoLabelCell(QStringLiteral("Row"));
        // Both texts depend on the row, e.g. row 3 shows headline 3 and 21 comments, so a reused
        // cell is refilled on every call.
        cell->title->setText(QStringLiteral("第 %1 条新闻标题 News headline %1").arg(path.row));
        cell->subtitle->setText(QStringLiteral("2026-01-01 来源 · %1 评论").arg(path.row * 7));
        return cell;
    }
    double heightForRow(ui::TableView &, const ui::IndexPath &) override { return 66; }

private:
    int m_rows;
};

} // namespace benchtable
