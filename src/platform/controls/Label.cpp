#include "platform/controls/Label.h"

#include "platform/text/Font.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QTextOption>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr qreal Unlimited = 1e7;

qreal ceilPoints(qreal value)
{
    // Guards against 20.000000001 becoming 21.
    return std::ceil(value - 1e-6);
}

// The raster engine keeps glyphs up to this many device pixels in its glyph cache and fills the
// outlines of bigger ones on every draw (Qt's QT_MAX_CACHED_GLYPH_SIZE, which may override it).
int largestCachedGlyphPixels()
{
    static const int pixels = [] {
        const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return set > 0 ? set : 64;
    }();
    return pixels;
}

// Rendered text above this many device pixels is drawn directly rather than kept.
constexpr qint64 kLargestRenderedPixels = 1024 * 1024;

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Justified:
        return Qt::AlignJustify;
    case TextAlignment::Left:
    case TextAlignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

// The styled ranges of `content`: its runs' fonts, colours and lines.
QList<QTextLayout::FormatRange> formatRanges(const QString &content, const TextBlock::Style &style)
{
    QList<QTextLayout::FormatRange> formats;
    if (style.strikeThrough) {
        QTextLayout::FormatRange all;
        all.start = 0;
        all.length = int(content.size());
        all.format.setFontStrikeOut(true);
        formats.append(all);
    }
    for (const TextRun &run : style.runs) {
        if (run.start >= content.size() || run.length <= 0)
            continue;
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = std::min<int>(run.length, int(content.size()) - run.start);
        if (run.font)
            range.format.setFont(Font::normalized(*run.font));
        if (run.color.isValid())
            range.format.setForeground(run.color);
        if (run.strikeThrough || style.strikeThrough)
            range.format.setFontStrikeOut(true);
        if (run.underline)
            range.format.setFontUnderline(true);
        formats.append(range);
    }
    return formats;
}

// `content` laid out in lines of `lineWidth`, wrapped as the style says when `limited`.
std::unique_ptr<QTextLayout> buildLayout(const QString &content, const TextBlock::Style &style, bool limited,
                                         qreal lineWidth)
{
    auto layout = std::make_unique<QTextLayout>(content, style.font);
    QTextOption option;
    option.setAlignment(qtAlignment(style.alignment));
    QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (!limited || (style.numberOfLines == 1 && style.lineBreakMode != LineBreakMode::WordWrapping
                     && style.lineBreakMode != LineBreakMode::CharWrapping))
        wrap = QTextOption::NoWrap;
    else if (style.lineBreakMode == LineBreakMode::CharWrapping)
        wrap = QTextOption::WrapAnywhere;
    option.setWrapMode(wrap);
    layout->setTextOption(option);
    layout->setFormats(formatRanges(content, style));
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    int count = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        if (count > 0)
            y += style.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++count;
    }
    layout->endLayout();
    return layout;
}

} // namespace

TextBlock::TextBlock(const QString &text, const Style &style, qreal width) : m_style(style), m_width(width)
{
    layout(text, width);
}

TextBlock::~TextBlock() = default;

void TextBlock::layout(const QString &text, qreal width)
{
    const bool limited = width > 0;
    const qreal lineWidth = limited ? width : Unlimited;
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const int maxLines = m_style.numberOfLines;
    const QFontMetricsF metrics(m_style.font);

    m_layout = buildLayout(shown, m_style, limited, lineWidth);
    m_truncated = false;
    const int total = m_layout->lineCount();
    const bool tooMany = maxLines > 0 && total > maxLines;
    const bool tooWide = !tooMany && limited && maxLines == 1 && total == 1
        && m_layout->lineAt(0).naturalTextWidth() > width + 0.01;
    if ((tooMany || tooWide) && m_style.lineBreakMode != LineBreakMode::Clipping
        && m_style.lineBreakMode != LineBreakMode::WordWrapping
        && m_style.lineBreakMode != LineBreakMode::CharWrapping) {
        // Everything from the last visible line on becomes one elided line.
        const int lastIndex = (tooMany ? maxLines : 1) - 1;
        const int start = m_layout->lineAt(lastIndex).textStart();
        QString rest = shown.mid(start);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        Qt::TextElideMode mode = Qt::ElideRight;
        if (m_style.lineBreakMode == LineBreakMode::TruncatingHead)
            mode = Qt::ElideLeft;
        else if (m_style.lineBreakMode == LineBreakMode::TruncatingMiddle)
            mode = Qt::ElideMiddle;
        shown = shown.left(start) + metrics.elidedText(rest, mode, lineWidth);
        m_layout = buildLayout(shown, m_style, limited, lineWidth);
        m_truncated = true;
    } else if (tooMany || tooWide) {
        m_truncated = true;
    }
    m_shown = shown;
    m_shown.replace(QChar::LineSeparator, QLatin1Char('\n'));

    const int visible = maxLines > 0 ? std::min(maxLines, m_layout->lineCount()) : m_layout->lineCount();
    qreal height = 0;
    qreal contentWidth = 0;
    for (int i = 0; i < visible; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        height = line.y() + line.height();
        contentWidth = std::max(contentWidth, line.naturalTextWidth());
    }
    if (limited)
        contentWidth = std::min(contentWidth, width);
    m_contentWidth = contentWidth;
    m_size = QSizeF(ceilPoints(contentWidth), ceilPoints(height));
}

int TextBlock::lineCount() const
{
    const int total = m_layout->lineCount();
    return m_style.numberOfLines > 0 ? std::min(total, m_style.numberOfLines) : total;
}

void TextBlock::draw(QPainter *painter, const QRectF &rect, const QColor &color) const
{
    const int visible = lineCount();
    if (visible == 0)
        return;
    painter->save();
    painter->setPen(color);
    painter->setClipRect(rect, Qt::IntersectClip);
    const qreal textHeight = m_layout->lineAt(visible - 1).y() + m_layout->lineAt(visible - 1).height();
    // Vertically centred in the bounds, like a label.
    const qreal top = rect.y() + (rect.height() - textHeight) / 2;
    const bool unlimited = m_width <= 0;
    for (int i = 0; i < visible; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        qreal x = rect.x();
        if (unlimited || m_width != rect.width()) {
            // Laid out without the bounds' width: align each line by hand.
            const qreal w = line.naturalTextWidth();
            if (m_style.alignment == TextAlignment::Center)
                x = rect.x() + (rect.width() - w) / 2 - line.x();
            else if (m_style.alignment == TextAlignment::Right)
                x = rect.right() - w - line.x();
        }
        line.draw(painter, QPointF(x, top));
    }
    painter->restore();
}

// What the text was last drawn with, and the drawn pixels once it has been drawn twice so.
struct Label::RenderedText {
    QImage image;
    // The image's top left in device pixels from the bounds' top left.
    QPoint origin;
    QSizeF size;
    QColor color;
    QColor shadowColor;
    QSizeF shadowOffset;
    qreal scale { 0 };
    QPainter::RenderHints hints;
};

Label::Label(const QRectF &frame) : View(frame)
{
    m_style.font = Font::systemFont(17);
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

void Label::changed()
{
    m_rendered.reset();
    m_cached.reset();
    m_cachedWidth = -2;
    m_measured.clear();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setText(const QString &text)
{
    if (text == m_text && m_style.runs.isEmpty())
        return;
    m_text = text;
    m_style.runs.clear();
    changed();
}

void Label::setAttributedText(const QString &text, const QList<TextRun> &runs)
{
    m_text = text;
    m_style.runs = runs;
    changed();
}

void Label::setFont(const QFont &font)
{
    const QFont normalized = Font::normalized(font);
    if (normalized == m_style.font)
        return;
    m_style.font = normalized;
    changed();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const QColor &color)
{
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    if (alignment == m_style.alignment)
        return;
    m_style.alignment = alignment;
    changed();
}

void Label::setNumberOfLines(int lines)
{
    if (std::max(0, lines) == m_style.numberOfLines)
        return;
    m_style.numberOfLines = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    if (mode == m_style.lineBreakMode)
        return;
    m_style.lineBreakMode = mode;
    changed();
}

void Label::setLineSpacing(qreal spacing)
{
    if (spacing == m_style.lineSpacing)
        return;
    m_style.lineSpacing = spacing;
    changed();
}

void Label::setStrikeThrough(bool strike)
{
    if (strike == m_style.strikeThrough)
        return;
    m_style.strikeThrough = strike;
    changed();
}

void Label::setPreferredMaxLayoutWidth(qreal width)
{
    // Setting the same width again (as layouts do on every pass) must not mark the layout:
    // the pass that set it would otherwise never settle.
    if (width == m_preferredMaxLayoutWidth)
        return;
    m_preferredMaxLayoutWidth = width;
    invalidateIntrinsicContentSize();
}

const TextBlock &Label::blockFor(qreal width) const
{
    if (!m_cached || m_cachedWidth != width) {
        m_cached = std::make_unique<TextBlock>(m_text, m_style, width);
        m_cachedWidth = width;
    }
    return *m_cached;
}

QSizeF Label::textSize(qreal width) const
{
    if (m_text.isEmpty())
        return QSizeF(0, 0);
    if (m_cached && m_cachedWidth == width)
        return m_cached->size();
    // The engines ask for the same few widths again and again (fitting and laying out, its own
    // width and the wrap width); laying the text out is the costly part.
    for (const auto &[measuredWidth, size] : m_measured) {
        if (measuredWidth == width)
            return size;
    }
    const QSizeF size = TextBlock(m_text, m_style, width).size();
    if (m_measured.size() >= kMeasuredWidths)
        m_measured.erase(m_measured.begin());
    m_measured.emplace_back(width, size);
    return size;
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    const qreal width = size.width() > 0 && size.width() < Unlimited ? size.width() : 0;
    QSizeF fit = textSize(width);
    // A single line never wraps: it is as wide as its text.
    if (m_style.numberOfLines == 1)
        fit = textSize(0);
    return fit;
}

QSizeF Label::intrinsicContentSize() const
{
    const qreal width = m_style.numberOfLines != 1 ? m_preferredMaxLayoutWidth : 0;
    return textSize(width);
}

bool Label::isTruncated() const
{
    return blockFor(width()).isTruncated();
}

QSizeF Label::measure(const QString &text, const QFont &font, qreal width, int numberOfLines,
                      LineBreakMode mode, qreal lineSpacing)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    TextBlock::Style style;
    style.font = Font::normalized(font);
    style.numberOfLines = numberOfLines;
    style.lineBreakMode = mode;
    style.lineSpacing = lineSpacing;
    return TextBlock(text, style, width).size();
}

void Label::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(const QSizeF &offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::draw(QPainter *painter, const QRectF &rect)
{
    if (m_text.isEmpty())
        return;
    // A label wholly outside what a clipping ancestor shows (a row below a table's bottom, a
    // column scrolled out of its strip) changes no pixel; laying its glyphs out was the larger
    // part of such frames.
    if (painter->hasClipping()) {
        QRectF drawn = rect;
        if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0)
            drawn |= rect.translated(m_shadowOffset.width(), m_shadowOffset.height());
        if (!painter->clipBoundingRect().intersects(drawn))
            return;
    }
    const QColor color = m_highlighted && m_highlightedTextColor.isValid() ? m_highlightedTextColor : m_textColor;
    const TextBlock &block = blockFor(rect.width());
    if (drawsTextAsOutlines(*painter))
        drawRendered(painter, block, rect, color);
    else
        drawBlock(painter, block, rect, color);
}

void Label::drawBlock(QPainter *painter, const TextBlock &block, const QRectF &rect, const QColor &color) const
{
    if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0)
        block.draw(painter, rect.translated(m_shadowOffset.width(), m_shadowOffset.height()), m_shadowColor);
    block.draw(painter, rect, color);
}

bool Label::drawsTextAsOutlines(const QPainter &painter) const
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.viewTransformEnabled()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // Kept only under a plain scale, where the kept pixels are the ones drawing would make.
    const QTransform &world = painter.worldTransform();
    if (world.type() > QTransform::TxScale || world.m11() <= 0 || world.m11() != world.m22())
        return false;
    int pixelSize = m_style.font.pixelSize();
    for (const TextRun &run : m_style.runs) {
        if (run.font)
            pixelSize = std::max(pixelSize, Font::normalized(*run.font).pixelSize());
    }
    return pixelSize * world.m11() >= largestCachedGlyphPixels();
}

void Label::drawRendered(QPainter *painter, const TextBlock &block, const QRectF &rect, const QColor &color)
{
    const QTransform world = painter->worldTransform();
    const qreal scale = world.m11();
    const QColor shadow = m_shadowColor.isValid() && m_shadowColor.alpha() > 0 ? m_shadowColor : QColor();
    const QSizeF shadowOffset = shadow.isValid() ? m_shadowOffset : QSizeF();
    RenderedText *rendered = m_rendered.get();
    const bool same = rendered && rendered->size == rect.size() && rendered->scale == scale && rendered->color == color
        && rendered->shadowColor == shadow && rendered->shadowOffset == shadowOffset
        && rendered->hints == painter->renderHints();
    if (!same) {
        // Text that changes from frame to frame (a count) is never kept: only text drawn a
        // second time as it was is.
        if (!rendered) {
            m_rendered = std::make_unique<RenderedText>();
            rendered = m_rendered.get();
        }
        *rendered = RenderedText { QImage(), QPoint(), rect.size(), color, shadow, shadowOffset, scale, painter->renderHints() };
        drawBlock(painter, block, rect, color);
        return;
    }
    if (rendered->image.isNull()) {
        // The text's own area (the shadow's too), on whole device pixels from the bounds' corner.
        const QRectF local(QPointF(0, 0), rect.size());
        QRectF area = local;
        if (shadow.isValid())
            area |= local.translated(shadowOffset.width(), shadowOffset.height());
        const QPoint topLeft(int(std::floor(area.left() * scale)), int(std::floor(area.top() * scale)));
        const QPoint bottomRight(int(std::ceil(area.right() * scale)), int(std::ceil(area.bottom() * scale)));
        const QSize pixels(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y());
        if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kLargestRenderedPixels) {
            drawBlock(painter, block, rect, color);
            return;
        }
        rendered->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered->image.fill(Qt::transparent);
        QPainter text(&rendered->image);
        text.setRenderHints(painter->renderHints());
        text.translate(-topLeft);
        text.scale(scale, scale);
        drawBlock(&text, block, local, color);
        text.end();
        rendered->origin = topLeft;
    }
    // Drawn on whole device pixels: a label between them (in a moving page) is put on the
    // nearest, less than half a pixel away.
    const QPointF corner = world.map(rect.topLeft());
    const QPoint at(qRound(corner.x()) + rendered->origin.x(), qRound(corner.y()) + rendered->origin.y());
    painter->setWorldTransform(QTransform());
    painter->drawImage(at, rendered->image);
    painter->setWorldTransform(world);
}

} // namespace ui
