#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// One row of the local collect table.
struct CollectModel {
    int model_ColumnType { 0 }; // 0 image set, 1 article
    QString model_ModuleId;
    QString model_DetailId;
    QString model_CollectTime;
    QString model_Title;
    QStringList model_ImageUrlArray;
    QString model_Tuji_Count;
};
