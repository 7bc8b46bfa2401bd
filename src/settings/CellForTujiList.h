#pragma once

#include "settings/DeleteEditCell.h"

#include <QtCore/QPointer>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// An image-set row, 120 high: the title, up to three thumbnails, the time and the picture count.
class CellForTujiList : public DeleteEditCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 120;

    explicit CellForTujiList(const QString &reuseIdentifier);
    ~CellForTujiList() override;

    int thumbImgeCount() const { return m_thumbImgeCount; }
    // Shows the first min(count, 3) thumbnails.
    void setThumbImgeCount(int count);

    ui::ImageView *firstImage() const { return m_firstImage.data(); }
    ui::ImageView *secondImage() const { return m_secondImage.data(); }
    ui::ImageView *thirdImage() const { return m_thirdImage.data(); }
    ui::Label *picCountLabel() const { return m_picCountLabel.data(); }
    ui::Label *timeLabel() const { return m_timeLabel.data(); }
    ui::Label *titleLabel() const { return m_titleLabel.data(); }

private:
    int m_thumbImgeCount { 0 };
    QPointer<ui::ImageView> m_firstImage;
    QPointer<ui::ImageView> m_secondImage;
    QPointer<ui::ImageView> m_thirdImage;
    QPointer<ui::Label> m_picCountLabel;
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::Label> m_titleLabel;
};
