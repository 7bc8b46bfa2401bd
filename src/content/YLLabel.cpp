#include "content/YLLabel.h"

#include "platform/text/Font.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

YLLabel::YLLabel(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
}

void YLLabel::setText(const QString &text)
{
    m_string = text;
    setNeedsDisplay();
}

namespace {

// Lays `text` out as justified paragraphs `width` wide, each line below the one before and the
// paragraphs `spacing` apart, and hands each line with its paragraph and its top to `visit`, in
// order, until `visit` answers false. Both the layout and the drawing go through here, so the
// drawing shows exactly the lines the layout counted.
template <class Visit>
void forEachLine(const QString &text, const QFont &font, double width, double spacing, Visit visit)
{
    QTextOption option(Qt::AlignJustify);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<double> tops;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            tops.append(y);
            y += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i)
            if (!visit(paragraph, layout.lineAt(i), tops.at(i)))
                return;
        y += spacing;
    }
}

} // namespace

QList<YLLabel::Line> YLLabel::formatString()
{
    if (!m_font)
        m_font = ui::Font::boldSystemFont(12);
    QList<Line> lines;
    if (m_string.isEmpty())
        return lines;
    const QRectF box(kSideInset, 0, width() - 2 * kSideInset, height());
    if (box.width() <= 0 || box.height() <= 0)
        return lines;
    forEachLine(m_string, *m_font, box.width(), kParagraphSpacing, [&](const QString &paragraph, const QTextLine &line, double y) {
        const double height = line.height();
        // A line that does not fit whole is not drawn, nor anything after it.
        if (y + height > box.height() + 0.001)
            return false;
        lines.append({ QRectF(box.x(), y, box.width(), height), paragraph.mid(line.textStart(), line.textLength()) });
        return true;
    });
    return lines;
}

void YLLabel::draw(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect);
    m_drawnLines = formatString();
    m_drawnFont = m_font;
    if (m_drawnLines.isEmpty())
        return;
    painter->save();
    painter->setClipRect(QRectF(0, 0, width(), height()), Qt::IntersectClip);
    painter->setPen(m_textColor.value_or(QColor(Qt::black)));
    const QRectF box(kSideInset, 0, width() - 2 * kSideInset, height());
    int drawn = 0;
    forEachLine(m_string, *m_font, box.width(), kParagraphSpacing, [&](const QString &, const QTextLine &line, double) {
        if (drawn >= m_drawnLines.size())
            return false;
        line.draw(painter, QPointF(box.x(), 0));
        ++drawn;
        return true;
    });
    painter->restore();
}
