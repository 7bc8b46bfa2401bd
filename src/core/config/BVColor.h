#pragma once

#include "core/config/BVJsonModel.h"

#include <QtGui/QColor>

// The colour object of the configuration files: {color, alpha, drawable, isRepeat}.
class BVColor : public BVJsonModel {
public:
    void mapJson(const QJsonObject &object) override;

    // The hex colour with alpha exactly as stored: an absent alpha gives 0, a transparent
    // colour. The drawable is not looked at.
    QColor getUIColor() const;

    BV_PROPERTY(QString, aColor, setAColor);
    BV_PROPERTY(QString, color, setColor);
    BV_PROPERTY(double, alpha, setAlpha) { 0 };
    BV_PROPERTY(QString, drawable, setDrawable);
    BV_PROPERTY(bool, isRepeat, setIsRepeat) { false };
};
