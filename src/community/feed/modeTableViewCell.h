#pragma once

#include "community/common/CommunityCellKit.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

class sectionModel;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// Where a section row's name and post count go: the name fitted at its place, the count fitted
// 7 points right of it (nothing limits a long name).
struct ModeRowLayout {
    QRectF name;
    QRectF count;

    static ModeRowLayout forSection(const sectionModel &section);
};

// A row of the feeds' sections list: the section's round picture, its name and its number of
// posts, over a rule from the name's left edge.
class modeTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("modeCellId");
    static inline const QString kPlaceholder = QStringLiteral("sq_section.png");

    // When the packaged picture stands in: from the start (the home feed), or only once the
    // download brought nothing (the section feed, whose circle stays empty meanwhile).
    enum class Placeholder { WhileLoading, WhenNoPicture };

    modeTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                      const QString &reuseIdentifier = kReuseIdentifier);

    QString className() const override { return QStringLiteral("modeTableViewCell"); }

    void loadSectionData(const sectionModel &section, Placeholder placeholder = Placeholder::WhileLoading);

    ui::ImageView *modeImageView() const { return m_modeImageView; }
    ui::Label *modeNameLabel() const { return m_modeNameLabel; }
    ui::Label *modeCountLabel() const { return m_modeCountLabel; }
    ui::ImageView *separator() const { return m_separator; }
    // The picture's address asked for now; empty when none.
    QString pictureAddress() const;

private:
    community::cells::CellPictures m_pictures { this };
    ui::ImageView *m_modeImageView { nullptr };
    ui::Label *m_modeNameLabel { nullptr };
    ui::Label *m_modeCountLabel { nullptr };
    ui::ImageView *m_separator { nullptr };
};
