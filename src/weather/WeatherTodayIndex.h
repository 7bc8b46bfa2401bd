#pragma once

#include "weather/TodayData.h"
#include "weather/TodayIndexButton.h"

#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// The life indices of a day under the caption "今日指数": six buttons in two columns, by position
// dressing, car washing, drying, sports, umbrella and ultraviolet.
class WeatherTodayIndex : public ui::View {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 6;

    explicit WeatherTodayIndex(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherTodayIndex"); }

    // Fills the buttons of the first six positions; buttons without an element keep what they
    // showed, and an empty list changes nothing.
    void loadRoadData(const QList<TodayData> &indices);

    ui::Label *nameLabel() const { return m_nameLabel.data(); }
    TodayIndexButton *button(int position) const { return m_buttons[position].data(); }
    TodayIndexButton *dressingIndex() const { return button(0); }
    TodayIndexButton *carWashIndex() const { return button(1); }
    TodayIndexButton *dryingIndex() const { return button(2); }
    TodayIndexButton *sportIndex() const { return button(3); }
    TodayIndexButton *UmbrellaIndex() const { return button(4); }
    TodayIndexButton *UltravioletIndex() const { return button(5); }

    // The package icon of a position.
    static QString localIconName(int position);

private:
    QPointer<ui::Label> m_nameLabel;
    QPointer<TodayIndexButton> m_buttons[kButtonCount];
};
