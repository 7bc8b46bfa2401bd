#pragma once

#include "community/detail/DetailViewTabelViewCell.h"
#include "community/detail/HelpEachDetailSlideView.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

namespace ui {
class Button;
class Label;
} // namespace ui

// Where the strip variant of the body puts its parts: a square picture strip on top when the
// text has markers, the header below it and the text's pieces stacked without pictures.
struct DetailStripLayout {
    double stripHeight { 0 };
    DetailHeaderLayout header;
    QList<std::pair<QString, QRectF>> labels;
    double height { 0 };

    static DetailStripLayout forPost(const helpDetailData &post, double width, bool withHeader = true);
};

// The body cell's variant with a paged picture strip above the header. No screen shows it.
class DetailViewTabelViewCell4 : public ui::TableViewCell, public HelpEachDetailSlideViewDelegate {
    Q_OBJECT
public:
    DetailViewTabelViewCell4(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                             const QString &reuseIdentifier = QString());

    QString className() const override { return QStringLiteral("DetailViewTabelViewCell4"); }

    void loadDataForDetailViewCellWithModel(const helpDetailData &post);
    static double cellHeightForDetailCellWithModel(const helpDetailData &post);

    // The strip's picture taps, passed on to the delegate unchanged.
    void showFullImage(int index) override;
    void goUserCenter(ui::Button *button);

    DetailViewTabelViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(DetailViewTabelViewCellDelegate *delegate) { m_delegate = delegate; }
    ui::Button *userImageView() const { return m_userImageView; }
    HelpEachDetailSlideView *slide() const { return m_slide; }
    QList<ui::Label *> bodyLabels() const { return m_bodyLabels; }

private:
    platform::WeakSlot<DetailViewTabelViewCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
    HelpEachDetailSlideView *m_slide { nullptr };
    ui::Button *m_userImageView { nullptr };
    community::cells::DetailHeaderViews m_header;
    QList<ui::Label *> m_bodyLabels;
};
