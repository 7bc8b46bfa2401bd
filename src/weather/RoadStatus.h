#pragma once

#include "platform/controls/Button.h"

// The header's "资讯" button on the early-warning background; its host attaches the action.
class RoadStatus : public ui::Button {
    Q_OBJECT
public:
    explicit RoadStatus(const QRectF &frame);

    QString className() const override { return QStringLiteral("RoadStatus"); }
};
