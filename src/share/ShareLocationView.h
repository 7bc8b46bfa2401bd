#pragma once

#include "platform/views/View.h"

#include <QtCore/QPointer>

namespace ui {
class Button;
class Label;
} // namespace ui

// The location row of the compose sheets: the location switch button and the place it found.
class ShareLocationView : public ui::View {
    Q_OBJECT
public:
    explicit ShareLocationView(const QRectF &frame);

    QString className() const override { return QStringLiteral("ShareLocationView"); }

    ui::Button *locationBtn() const { return m_locationBtn; }
    ui::Label *locationLabel() const { return m_locationLabel; }

private:
    QPointer<ui::Button> m_locationBtn;
    QPointer<ui::Label> m_locationLabel;
};
