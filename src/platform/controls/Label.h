#pragma once

#include "platform/views/View.h"

#include <QtGui/QFont>
#include <QtGui/QTextLayout>

#include <memory>
#include <utility>
#include <vector>

namespace ui {

enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// A styled stretch of a label's text (attributed text).
struct TextRun {
    int start { 0 };
    int length { 0 };
    std::optional<QFont> font;
    QColor color;
    bool strikeThrough { false };
    bool underline { false };
};

// Text laid out with QTextLayout: wrapping, a line limit with truncation, line spacing.
// Measuring and drawing use the same layout, so a height for a width is exact and repeatable.
class TextBlock {
public:
    struct Style {
        QFont font;
        TextAlignment alignment { TextAlignment::Left };
        int numberOfLines { 1 }; // 0: unlimited
        LineBreakMode lineBreakMode { LineBreakMode::TruncatingTail };
        qreal lineSpacing { 0 };
        bool strikeThrough { false };
        QList<TextRun> runs;
    };

    // `width` <= 0: no limit (one line per paragraph).
    TextBlock(const QString &text, const Style &style, qreal width);
    ~TextBlock();

    // The size of the laid-out text, rounded up to whole points.
    QSizeF size() const { return m_size; }
    int lineCount() const;
    // The text as shown (with the ellipsis when truncated).
    QString shownText() const { return m_shown; }
    bool isTruncated() const { return m_truncated; }
    void draw(QPainter *painter, const QRectF &rect, const QColor &color) const;

private:
    void layout(const QString &text, qreal width);
    QString m_shown;
    Style m_style;
    qreal m_width { 0 };
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_size;
    qreal m_contentWidth { 0 };
    bool m_truncated { false };
};

class Label : public View {
    Q_OBJECT
public:
    explicit Label(const QRectF &frame = QRectF());
    ~Label() override;

    QString className() const override { return QStringLiteral("Label"); }
    std::optional<QString> shownText() const override { return m_text; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_style.font; }
    // Point-sized fonts are taken in points (see Font::normalized).
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor &color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // Extra space between lines, in points.
    qreal lineSpacing() const { return m_style.lineSpacing; }
    void setLineSpacing(qreal spacing);
    bool isStrikeThrough() const { return m_style.strikeThrough; }
    void setStrikeThrough(bool strike);
    // A copy of the text in this colour drawn under it, moved by the offset in points; none
    // while the colour is invalid. Coloured runs of attributed text keep their colours.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset);
    // Styled runs over the text (attributed text); cleared by setText().
    QList<TextRun> runs() const { return m_style.runs; }
    void setAttributedText(const QString &text, const QList<TextRun> &runs);
    // The width intrinsicContentSize() wraps at; 0: no wrapping.
    qreal preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(qreal width);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;
    // The text's size at `width` (<= 0: unlimited) with this label's style.
    QSizeF textSize(qreal width) const;
    // Whether the text as laid out in the current bounds is cut short.
    bool isTruncated() const;

    static QSizeF measure(const QString &text, const QFont &font, qreal width, int numberOfLines = 0,
                          LineBreakMode mode = LineBreakMode::WordWrapping, qreal lineSpacing = 0);

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    void changed();
    const TextBlock &blockFor(qreal width) const;
    // Whether `painter` draws this label's text as outlines (glyphs too big for the raster
    // engine's glyph cache), so that keeping the drawn text as a picture pays.
    bool drawsTextAsOutlines(const QPainter &painter) const;
    void drawBlock(QPainter *painter, const TextBlock &block, const QRectF &rect, const QColor &color) const;
    void drawRendered(QPainter *painter, const TextBlock &block, const QRectF &rect, const QColor &color);

    // Large text as last drawn, kept in device pixels while the text, its style, its colours,
    // the bounds' size and the painter's scale stay the same.
    struct RenderedText;
    std::unique_ptr<RenderedText> m_rendered;

    QString m_text;
    TextBlock::Style m_style;
    QColor m_textColor { Qt::black };
    QColor m_highlightedTextColor;
    QColor m_shadowColor;
    QSizeF m_shadowOffset { 0, -1 };
    bool m_highlighted { false };
    qreal m_preferredMaxLayoutWidth { 0 };
    mutable std::unique_ptr<TextBlock> m_cached;
    mutable qreal m_cachedWidth { -2 };
    // Text sizes measured at a few widths since the text or style last changed.
    static constexpr std::size_t kMeasuredWidths = 4;
    mutable std::vector<std::pair<qreal, QSizeF>> m_measured;
};

} // namespace ui
