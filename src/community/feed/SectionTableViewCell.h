#pragma once

#include "platform/tables/TableViewCell.h"

#include <QtCore/QString>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// A section choice row with a check mark while selected. No screen of the system shows it.
class SectionTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    SectionTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         const QString &reuseIdentifier = QString());

    QString className() const override { return QStringLiteral("SectionTableViewCell"); }

    ui::ImageView *sectionImageView() const { return m_sectionImageView; }
    ui::Label *sectionNameLabel() const { return m_sectionNameLabel; }
    // A six-digit hex colour: the selected look's tint, at alpha 0.2.
    QString color() const { return m_color; }
    void setColor(const QString &color);

private:
    ui::ImageView *m_sectionImageView { nullptr };
    ui::Label *m_sectionNameLabel { nullptr };
    ui::View *m_selectView { nullptr };
    QString m_color;
};
