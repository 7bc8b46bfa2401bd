#pragma once

#include "platform/views/View.h"

#include <QtCore/QPointer>

class ShareButton;

namespace ui {
class Label;
}

// One platform of the share panel: a rounded button with the platform's icon over its title.
class ShareButtonView : public ui::View {
    Q_OBJECT
public:
    // The mode is the panel's layout mode; it does not change the button.
    ShareButtonView(const QRectF &frame, const QString &title, int mode);

    QString className() const override { return QStringLiteral("ShareButtonView"); }

    ShareButton *shareButton() const { return m_shareButton; }
    ui::Label *shareName() const { return m_shareName; }

    // The packaged icon of a platform title ("sina", "qq", ...); empty for an unknown title.
    static QString imageNameForTitle(const QString &title);

private:
    QPointer<ShareButton> m_shareButton;
    QPointer<ui::Label> m_shareName;
};
