/*
 * Maps the five keys of a colour object and turns its colour text and alpha into a QColor through
 * UIColorExtend::hexChangeFloat.
 */
#include "core/config/BVColor.h"

#include "core/config/UIColorExtend.h"

void BVColor::mapJson(const QJsonObject &object)
{
    BV_MAP(object, aColor);
    BV_MAP(object, color);
    BV_MAP(object, alpha);
    BV_MAP(object, drawable);
    BV_MAP(object, isRepeat);
}

QColor BVColor::getUIColor() const
{
    return UIColorExtend::hexChangeFloat(m_color, m_alpha);
}
