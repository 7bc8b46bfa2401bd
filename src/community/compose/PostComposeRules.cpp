/*
 * Layout and text rules for the post composer that are computed from sizes, indices and section
 * lists alone, without any views.
 */
#include "community/compose/PostComposeRules.h"

#include "community/common/PostText.h"

namespace postcompose {

QSizeF scaledPictureSize(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    // Pictures within 1000 on both sides are kept as they are. Otherwise the longer side becomes
    // 1000: 3000x2000 becomes 1000x666.67, 800x1600 becomes 500x1000, and a square takes the first
    // branch.
    if (w <= kMaxPictureSide && h <= kMaxPictureSide)
        return size;
    if (w >= h)
        return QSizeF(kMaxPictureSide, h * kMaxPictureSide / w);
    return QSizeF(w * kMaxPictureSide / h, kMaxPictureSide);
}

QSizeF displaySize(double editorWidth, const QSizeF &scaled)
{
    // A zero or negative width would divide badly, so it yields a zero-height display.
    if (scaled.width() <= 0)
        return QSizeF(editorWidth, 0);
    return QSizeF(editorWidth, editorWidth * scaled.height() / scaled.width());
}

namespace {

// The gap between section buttons, computed in single precision as the panel always was.
double gap(double screenWidth)
{
    // On a 375-wide screen the gap is (375 - 200) / 5 = 35.
    return double((float(screenWidth) - 200.0f) / 5.0f);
}

} // namespace

QRectF sectionButtonFrame(int index, double screenWidth)
{
    const double a = gap(screenWidth);
    // Index 5 on a 375-wide screen is column 1, row 1: x = 35 + 85 = 120, y = 71.
    return QRectF(a + (index % 4) * (a + 50), (index / 4) * 60 + 11, 50, 50);
}

QRectF sectionLabelFrame(int index, double screenWidth)
{
    const double a = gap(screenWidth);
    const QPointF centre = sectionButtonFrame(index, screenWidth).center() + QPointF(0, 40);
    const QSizeF size(a + 45, 14);
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QString sectionNameById(const QList<sectionModel> &sections, const QString &sectionId)
{
    if (sections.isEmpty())
        return QString("");
    // An empty id skips the search and falls back to the first section's name.
    if (!sectionId.isEmpty()) {
        for (const sectionModel &section : sections) {
            if (section.mdlSectionId == sectionId)
                return section.mdlSectionName;
        }
    }
    return sections.first().mdlSectionName;
}

QString sectionIdForPost(const QList<sectionModel> &sections, const QString &chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    return sections.isEmpty() ? QString("") : sections.first().mdlSectionId;
}

QString contentFromEditorText(const QString &editorText)
{
    // mid(1) drops the editor's first character, the fixed leading line break.
    return PostText::fromEditorText(editorText.mid(1));
}

} // namespace postcompose
