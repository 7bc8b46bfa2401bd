/*
 * Declares the large-picture row, its fixed height and accessors for its card, picture, play mark
 * and title views.
 */
#pragma once

#include "platform/tables/TableViewCell.h"

#include <QtCore/QPointer>

class NewsListModel;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// A large-picture row, 185 high: a card with the picture, a play mark (hidden) and the title.
class CellForNews2 : public ui::TableViewCell {
    Q_OBJECT
public:
    // 10 of top inset plus the 175-high card.
    static constexpr double kHeight = 185;

    explicit CellForNews2(const QString &reuseIdentifier);
    ~CellForNews2() override;

    // Ignores its argument and always returns kHeight.
    static double heightWithCell2With(const void * = nullptr) { return kHeight; }
    void loadNews2Data(const NewsListModel &item);

    ui::ImageView *bgPic() const { return m_bgPic.data(); }
    ui::ImageView *headPic() const { return m_headPic.data(); }
    ui::ImageView *headPlayPic() const { return m_headPlayPic.data(); }
    ui::Label *titleLab() const { return m_titleLab.data(); }

private:
    QPointer<ui::ImageView> m_bgPic;
    QPointer<ui::ImageView> m_headPic;
    QPointer<ui::ImageView> m_headPlayPic;
    QPointer<ui::Label> m_titleLab;
};
