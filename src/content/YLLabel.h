#pragma once

#include "platform/views/View.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

#include <optional>

// A block of plain text drawn as justified paragraphs, 11 points apart, 8 points in from either
// side, from the top down: what does not fit the label's height is not drawn, and the label
// never resizes itself. The font (bold system 12 when none is set by the first drawing) and the
// colour take effect at the next drawing.
class YLLabel : public ui::View {
    Q_OBJECT
public:
    static constexpr double kParagraphSpacing = 11;
    static constexpr double kSideInset = 8;

    explicit YLLabel(const QRectF &frame);
    QString className() const override { return QStringLiteral("YLLabel"); }

    // Replaces the text and asks for a redraw; an absent (null) text draws nothing.
    void setText(const QString &text);
    QString string() const { return m_string; }
    void setString(const QString &text) { m_string = text; }
    std::optional<QFont> font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    std::optional<QColor> textColor() const { return m_textColor; }
    void setTextColor(const QColor &colour) { m_textColor = colour; }

    // One laid-out line as drawn: its rectangle in the label and its text.
    struct Line {
        QRectF rect;
        QString text;
    };
    // Settles the font (bold system 12 when none) and lays the text out as the next drawing will.
    QList<Line> formatString();
    // The lines and font of the last drawing.
    QList<Line> drawnLines() const { return m_drawnLines; }
    std::optional<QFont> drawnFont() const { return m_drawnFont; }

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    QString m_string;
    std::optional<QFont> m_font;
    std::optional<QColor> m_textColor;
    QList<Line> m_drawnLines;
    std::optional<QFont> m_drawnFont;
};
