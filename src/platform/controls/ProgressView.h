#pragma once

#include "platform/views/View.h"

namespace ui {

// A thin bar filled to progress (0 to 1).
class ProgressView : public View {
    Q_OBJECT
public:
    explicit ProgressView(const QRectF &frame = QRectF());

    QString className() const override { return QStringLiteral("ProgressView"); }

    float progress() const { return m_progress; }
    // Animated changes move the painted fill over 0.25 s; progress() is the new value at once.
    void setProgress(float progress, bool animated = false);
    QColor progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(const QColor &color);
    QColor trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(const QColor &color);

    QSizeF intrinsicContentSize() const override { return QSizeF(NoIntrinsicMetric, 2); }

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    float m_progress { 0 };
    qreal m_shownProgress { 0 };
    QColor m_progressTint { 0x00, 0x7a, 0xff };
    QColor m_trackTint { 0xb7, 0xb7, 0xb7 };
};

} // namespace ui
