#pragma once

#include "shell/QBCommonViewController.h"

// The base of every content-detail screen: the content id and the module it belongs to, set by
// whoever opens the screen before its view loads.
class DetailCommonViewController : public QBCommonViewController {
    Q_OBJECT
public:
    DetailCommonViewController() = default;

    QString detailIdStr() const { return m_detailIdStr; }
    void setDetailIdStr(const QString &detailIdStr) { m_detailIdStr = detailIdStr; }
    QString moduleId() const { return m_moduleId; }
    void setModuleId(const QString &moduleId) { m_moduleId = moduleId; }

private:
    QString m_detailIdStr;
    QString m_moduleId;
};
