#pragma once

#include "core/store/CollectModel.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QPointer>

#include "widgets/KWHighlightedLabel.h"
class NewsListModel;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// An article row, 80 high: the picture with its type badge, the title and a brief line. It shows
// a stored favourite or a content-list item.
class CellForNews : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 80;

    explicit CellForNews(const QString &reuseIdentifier);
    ~CellForNews() override;

    static double heightWithCellWith(const void * = nullptr) { return kHeight; }

    void loadNewsData(const CollectModel &record);
    void loadNewsData(const NewsListModel &item);

    ui::ImageView *headPic() const { return m_headPic.data(); }
    KWHighlightedLabel *typeBg() const { return m_typeBg.data(); }
    ui::Label *typeLab() const { return m_typeLab.data(); }
    ui::Label *titleLab() const { return m_titleLab.data(); }
    ui::Label *briefLab() const { return m_briefLab.data(); }

private:
    void setBadge(const QString &text);

    QPointer<ui::ImageView> m_headPic;
    QPointer<KWHighlightedLabel> m_typeBg;
    QPointer<ui::Label> m_typeLab;
    QPointer<ui::Label> m_titleLab;
    QPointer<ui::Label> m_briefLab;
};
