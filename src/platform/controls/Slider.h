#pragma once

#include "platform/controls/Control.h"
#include "platform/images/Image.h"

namespace ui {

// A horizontal slider: dragging the thumb (or pressing on the track) sets the value between
// the minimum and the maximum and sends ValueChanged (continuously while dragging, or once at
// the release when not continuous). Like every control it also sends TouchDown when touched and
// TouchUpInside, TouchUpOutside or TouchCancel when the drag ends.
//
// The track left of the thumb (minimum) and right of it (maximum) and the thumb are drawn from
// images when set (each track image stretched over its part, at its own height, centred), else
// in the tint colours.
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

    Image minimumTrackImage() const { return m_minimumTrackImage; }
    void setMinimumTrackImage(const Image &image);
    Image maximumTrackImage() const { return m_maximumTrackImage; }
    void setMaximumTrackImage(const Image &image);
    Image thumbImage() const { return m_thumbImage; }
    void setThumbImage(const Image &image);

    // No width of its own; the height of the thumb (ThumbSize without an image), at least 31.
    QSizeF intrinsicContentSize() const override;

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;

    static constexpr qreal ThumbSize = 28;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    qreal valueAt(qreal x) const;
    QSizeF thumbSize() const;
    void track(const Touch &touch);

    qreal m_value { 0 };
    qreal m_minimum { 0 };
    qreal m_maximum { 1 };
    bool m_continuous { true };
    bool m_changedWhileTracking { false };
    QColor m_minimumTint { 0x00, 0x7a, 0xff };
    QColor m_maximumTint { 0xb7, 0xb7, 0xb7 };
    Image m_minimumTrackImage;
    Image m_maximumTrackImage;
    Image m_thumbImage;
};

} // namespace ui
