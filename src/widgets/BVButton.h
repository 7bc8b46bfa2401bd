#pragma once

#include "platform/controls/Button.h"

#include <functional>

// A button that runs a block when tapped and takes its backgrounds from colours or packaged
// images.
class BVButton : public ui::Button {
    Q_OBJECT
public:
    using ClickAction = std::function<void(BVButton *button)>;

    explicit BVButton(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("BVButton"); }

    // Replaces an earlier action (and whatever else the tap did: a tap is onTouchUpInside).
    void setClickAction(ClickAction action);
    void touchClick();
    void setBackgroundColor(const QColor &normal, const QColor &highlighted);
    void setBackgroundImage(const QString &normalName, const QString &highlightName);

private:
    ClickAction m_clickAction;
};
