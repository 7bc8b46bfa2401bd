#include "content/YLLabel.h"

#include "platform/Font.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

YLLabel::YLLabel(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
}

void YLLabel::setText(const QString &text)
{
    m_string = text;
    update();
}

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
    QTextOption option(Qt::AlignJustify);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    const QStringList paragraphs = QString(m_string).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, *m_font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            const double height = line.height();
            // A line that does not fit whole is not drawn, nor anything after it.
            if (y + height > box.height() + 0.001) {
                layout.endLayout();
                return lines;
            }
            lines.append({ QRectF(box.x(), y, box.width(), height), paragraph.mid(line.textStart(), line.textLength()) });
            y += height;
        }
        layout.endLayout();
        y += kParagraphSpacing;
    }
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
    QTextOption option(Qt::AlignJustify);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QRectF box(kSideInset, 0, width() - 2 * kSideInset, height());
    double y = 0;
    int drawn = 0;
    const QStringList paragraphs = QString(m_string).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, *m_font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount() && drawn < m_drawnLines.size(); ++i, ++drawn)
            layout.lineAt(i).draw(painter, QPointF(box.x(), 0));
        if (drawn >= m_drawnLines.size())
            break;
        y += kParagraphSpacing;
    }
    painter->restore();
}
