#pragma once

#include "community/feed/sectionModel.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

// The composer's numbers and choices that need no views: picture sizes, the section panel's
// frames, section names and the post text.
namespace postcompose {

// Pictures are scaled so that their longer side is at most this many points.
inline constexpr double kMaxPictureSide = 1000;

// A picture of `size` points as the composer keeps it: the longer side 1000 when either side is
// over 1000, the proportion kept; otherwise unchanged.
QSizeF scaledPictureSize(const QSizeF &size);
// How a kept picture of `scaled` points is shown: the editor's full width, proportional height.
QSizeF displaySize(double editorWidth, const QSizeF &scaled);

// The section panel on a screen `screenWidth` wide: four buttons to a row, rows 60 points apart,
// a = (W - 200) / 5 (single precision) apart.
QRectF sectionButtonFrame(int index, double screenWidth);
// The name under a section button (a + 45 wide, 14 high, centred 40 points below its centre).
QRectF sectionLabelFrame(int index, double screenWidth);

// The name of the first section with that id; the first section's name when none has it or the
// id is empty; "" without sections.
QString sectionNameById(const QList<sectionModel> &sections, const QString &sectionId);
// The section a post goes to: the chosen one, else the first section's, else "".
QString sectionIdForPost(const QList<sectionModel> &sections, const QString &chosen);

// The post text of the editor's text: its leading line break dropped, each picture (U+FFFC) a
// marker numbered from 0.
QString contentFromEditorText(const QString &editorText);

} // namespace postcompose
