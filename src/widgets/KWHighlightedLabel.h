#pragma once

#include "platform/controls/Label.h"

// A label whose background colour survives the highlighting of the cell it sits in: only the
// persistent setter changes it.
class KWHighlightedLabel : public ui::Label {
    Q_OBJECT
public:
    explicit KWHighlightedLabel(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("KWHighlightedLabel"); }

    void setPersistentBackgroundColor(const QColor &color);
    // Ignored: the cell and callers cannot change the colour the ordinary way.
    void setBackgroundColor(const QColor &color);
};
