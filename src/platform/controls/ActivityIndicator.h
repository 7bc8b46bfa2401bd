/*
 * Declares the spinning wheel, a view that takes no touches. Its style fixes its size (37 points
 * for WhiteLarge, 20 otherwise) and its starting colour. Its animating flag decides both the
 * rotation and, with hidesWhenStopped, whether it shows.
 */
#pragma once

#include "platform/views/View.h"

namespace ui {

// The spinning wheel: twelve spokes turning while animating; hidden when stopped unless
// hidesWhenStopped is false.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    // Gray draws in the system gray; both white styles draw white and differ only in size.
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White);

    QString className() const override { return QStringLiteral("ActivityIndicator"); }

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    QSizeF naturalSize() const;
    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
};

} // namespace ui
