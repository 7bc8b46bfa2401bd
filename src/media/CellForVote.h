#pragma once

#include "platform/tables/TableViewCell.h"

#include <any>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class VoteModel;

// A vote in a list: its picture and title, 80 points high.
class CellForVote : public ui::TableViewCell {
    Q_OBJECT
public:
    CellForVote(ui::TableViewCellStyle style, const QString &reuseIdentifier);
    QString className() const override { return QStringLiteral("CellForVote"); }

    ui::ImageView *headImageView() const { return m_headImageView; }
    ui::Label *titleLab() const { return m_titleLab; }

    // Shows the title of a vote; anything else leaves the row as it is.
    void loadVoteListData(const VoteModel *vote);
    void loadVoteListData(const std::any &object);
    static double heightWithCellWith(const std::any &object);

private:
    ui::ImageView *m_headImageView { nullptr };
    ui::Label *m_titleLab { nullptr };
};
