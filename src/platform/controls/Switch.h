/*
 * Declares the switch control. Its size answers are fixed whatever frame or fitting size is asked,
 * and tapped() is the only path that sends an event.
 */
#pragma once

#include "platform/controls/Control.h"

namespace ui {

// An on/off switch (51 x 31 points). A tap toggles it and sends ValueChanged.
class Switch : public Control {
    Q_OBJECT
public:
    explicit Switch(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("Switch"); }

    bool isOn() const { return m_on; }
    // Sends no ValueChanged; the change is immediate whatever animated says.
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor &color);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;

protected:
    void tapped() override;
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    bool m_on { false };
    QColor m_onTint { 0x4c, 0xd9, 0x64 };
};

} // namespace ui
