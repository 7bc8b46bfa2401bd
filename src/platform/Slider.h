#pragma once

#include "platform/Control.h"

namespace ui {

// A horizontal slider: dragging the thumb (or pressing on the track) sets the value between
// the minimum and the maximum and sends ValueChanged (continuously while dragging, or once at
// the release when not continuous).
class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("Slider"); }

    qreal value() const { return m_value; }
    void setValue(qreal value, bool animated = false);
    qreal minimumValue() const { return m_minimum; }
    void setMinimumValue(qreal value);
    qreal maximumValue() const { return m_maximum; }
    void setMaximumValue(qreal value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    QColor minimumTrackTintColor() const { return m_minimumTint; }
    void setMinimumTrackTintColor(const QColor &color);
    QColor maximumTrackTintColor() const { return m_maximumTint; }
    void setMaximumTrackTintColor(const QColor &color);

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;

    static constexpr qreal ThumbSize = 28;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    qreal valueAt(qreal x) const;
    void track(const Touch &touch);

    qreal m_value { 0 };
    qreal m_minimum { 0 };
    qreal m_maximum { 1 };
    bool m_continuous { true };
    bool m_changedWhileTracking { false };
    QColor m_minimumTint { 0x00, 0x7a, 0xff };
    QColor m_maximumTint { 0xb7, 0xb7, 0xb7 };
};

} // namespace ui
