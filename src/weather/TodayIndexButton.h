#pragma once

#include "weather/TodayData.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"

#include <QtCore/QPointer>

#include <optional>

// One life index of the grid: its icon, the index name and its level, and the index it shows.
// Taps go to whatever action the host attaches.
class TodayIndexButton : public ui::Button {
    Q_OBJECT
public:
    explicit TodayIndexButton(const QRectF &frame);

    QString className() const override { return QStringLiteral("TodayIndexButton"); }

    // Its own icon view, used instead of the button's image.
    ui::ImageView *iconView() const { return m_imageView.data(); }
    ui::Label *indexLabel() const { return m_indexLabel.data(); }
    ui::Label *subLabel() const { return m_subLabel.data(); }
    const std::optional<TodayData> &model() const { return m_model; }
    void setModel(const TodayData &model) { m_model = model; }

private:
    QPointer<ui::ImageView> m_imageView;
    QPointer<ui::Label> m_indexLabel;
    QPointer<ui::Label> m_subLabel;
    std::optional<TodayData> m_model;
};
