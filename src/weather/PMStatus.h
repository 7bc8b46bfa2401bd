#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"

#include <QtCore/QPointer>

// The header's PM2.5 button: the caption "PM2.5" over the day's air-quality number, on the
// early-warning background.
class PMStatus : public ui::Button {
    Q_OBJECT
public:
    explicit PMStatus(const QRectF &frame);

    QString className() const override { return QStringLiteral("PMStatus"); }

    // Its own caption, used instead of the button's title.
    ui::Label *pmTitleLabel() const { return m_title.data(); }
    ui::Label *pmNumLabel() const { return m_number.data(); }

private:
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_number;
};
