#pragma once

#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

// One pollutant tile of the air-quality block: its value over its abbreviation and full name.
// The block sets the labels itself.
class WeatherAirInfo : public ui::View {
    Q_OBJECT
public:
    explicit WeatherAirInfo(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherAirInfo"); }

    ui::Label *numLabel() const { return m_numLabel.data(); }
    ui::Label *status() const { return m_status.data(); }
    ui::Label *nameLabel() const { return m_nameLabel.data(); }

private:
    QPointer<ui::Label> m_numLabel;
    QPointer<ui::Label> m_status;
    QPointer<ui::Label> m_nameLabel;
};
