/*
 * Implements the form's inclusive coordinate range test and its reset of content, pictures and
 * place.
 */
#include "shell/WXExplosiveModel.h"

bool WXExplosiveModel::isValidCoordinate(const QPointF &coordinate)
{
    return coordinate.x() >= -90 && coordinate.x() <= 90 && coordinate.y() >= -180 && coordinate.y() <= 180;
}

void WXExplosiveModel::cleanUploadInfo()
{
    mdlContent = QString("");
    mdlImages.clear();
    mdlCoordinate = kNoCoordinate;
}
