#pragma once

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

// The thin bar under the week strip that says when the forecast was updated; the host sets the
// text.
class WeatherUpdateView : public ui::View {
    Q_OBJECT
public:
    explicit WeatherUpdateView(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherUpdateView"); }

    ui::ImageView *bgView() const { return m_bgView.data(); }
    ui::Label *contentLabel() const { return m_contentLabel.data(); }

private:
    QPointer<ui::ImageView> m_bgView;
    QPointer<ui::Label> m_contentLabel;
};
